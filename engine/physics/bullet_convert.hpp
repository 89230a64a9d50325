#pragma once
// Conversions between GLM and Bullet, for the physics world and the kits that talk to
// Bullet directly (the vehicle). A rotation handed to Bullet is always a unit quaternion: a
// zero, non-finite or denormal quaternion (a scene file's [0, 0, 0, 0], a NaN from a
// division) becomes the identity rather than a NaN that would spread through the solver.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace fd::phys {

inline btVector3 to_bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

inline btQuaternion to_bt(const glm::quat& q) {
  btQuaternion r(q.x, q.y, q.z, q.w);
  const btScalar len = r.length();
  if (!(len > btScalar(1e-6)) || !std::isfinite(len)) return btQuaternion::getIdentity();
  return r / len;
}
inline glm::quat to_glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

inline bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace fd::phys
