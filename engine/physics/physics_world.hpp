#pragma once
// A small physics world on Bullet with ids instead of pointers. It knows nothing of
// objects or components: the engine's collider components drive it (engine/physics/colliders.*).
//
// Trigger overlaps are kept here: after each step the set of overlapping (trigger, other)
// pairs is recomputed from the broadphase and confirmed with an exact-shape test, and the
// differences against the previous step come out as enter/leave events. Nothing is
// reported during the step itself.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace fd::phys {

enum class ShapeKind { Box, Sphere, Capsule };
enum class Motion { Static, Kinematic, Dynamic };

struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 half_extents{0.5f};  // Box
  float radius = 0.5f;           // Sphere, Capsule
  float height = 2.0f;           // Capsule: total height along local Y, caps included
  glm::vec3 center{0.0f};        // offset from the body's origin, in body space
};

struct BodyDesc {
  ShapeDesc shape;
  glm::vec3 scale{1.0f};  // the owning object's world scale, applied to the shape
  bool trigger = false;
  Motion motion = Motion::Static;
  float mass = 1.0f;  // Dynamic only
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  bool enabled = true;
  uint64_t user = 0;  // the caller's own tag for this body
};

// Generational id: zero is none; a removed body's id never becomes valid again.
struct BodyId {
  uint32_t index = 0;
  uint32_t gen = 0;
  explicit operator bool() const { return gen != 0; }
  bool operator==(const BodyId&) const = default;
};

// One event per touching pair. When both bodies are triggers, a static one is `trigger`
// (the zone), else the lower id; the listener tells both sides.
struct TriggerEvent {
  BodyId trigger;
  BodyId other;
  bool entered;  // false: left
};

struct RayHit {
  BodyId body;
  glm::vec3 point;
  glm::vec3 normal;
  float fraction;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  BodyId add(const BodyDesc& desc);
  // Removing a body drops its overlaps silently: no leave event follows.
  void remove(BodyId id);
  bool valid(BodyId id) const;
  uint64_t user(BodyId id) const;

  // A disabled body neither collides nor overlaps; disabling drops its overlaps silently.
  void set_enabled(BodyId id, bool enabled);
  bool enabled(BodyId id) const;
  void set_pose(BodyId id, const glm::vec3& position, const glm::quat& rotation);
  glm::vec3 position(BodyId id) const;
  glm::quat rotation(BodyId id) const;
  void set_motion(BodyId id, Motion motion);
  Motion motion(BodyId id) const;
  void set_linear_velocity(BodyId id, const glm::vec3& v);
  glm::vec3 linear_velocity(BodyId id) const;
  void set_angular_velocity(BodyId id, const glm::vec3& v);
  glm::vec3 angular_velocity(BodyId id) const;
  void set_gravity(const glm::vec3& g);

  // Advances dynamic bodies by dt and recomputes trigger overlaps. Changing bodies from
  // inside a step is refused (it cannot happen on the one main thread, but is asserted).
  void step(float dt);
  // Enter/leave events of the last step, in a stable order.
  const std::vector<TriggerEvent>& events() const;

  // Closest non-trigger hit on the segment from..to, skipping `ignore`.
  std::optional<RayHit> raycast(const glm::vec3& from, const glm::vec3& to, BodyId ignore = {}) const;
  // Sweeps a capsule (upright, total height `height`) from..to against non-trigger bodies;
  // returns the first hit. For character movement.
  std::optional<RayHit> sweep_capsule(float radius, float height, const glm::vec3& from, const glm::vec3& to,
                                      BodyId ignore = {}) const;

  std::size_t body_count() const;

  // For kits that need Bullet itself (the vehicle). Game code never includes Bullet.
  struct Impl;
  Impl& impl();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace fd::phys
