#pragma once
// The follow camera: a damped chase behind the object tagged "Player", and two extra modes
// that put the camera at one of a list of fixed points (plain, or first person with orbit).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"

class PlayerCamerascript : public fd::Behaviour {
 public:
  enum class CameraMode { Chase = 0, Fixed = 1, FirstPerson = 2 };

  CameraMode cameraMode = CameraMode::Chase;

 private:
  fd::CompRef<fd::Rigidbody> rigid;

 public:
  fd::ObjRef target;

  // Chase
  float distance = 5.0f;
  float height = 1.5f;
  float lookAtHeight = 0.5f;
  float heightDamping = 5.0f;
  float rotationDamping = 2.5f;
  float distanceZoomSpeed = 5.0f;    // 1 to 10
  float distanceMultiplier = 0.05f;  // 0.01 to 0.1
  bool distanceBasedOnVelocity = true;

 private:
  float currentDistance = 0.0f;
  float wantedRotationAngle = 0.0f;
  float wantedHeight = 0.0f;
  float currentRotationAngle = 45.0f;
  float currentHeight = 0.0f;
  glm::quat currentRotation{1, 0, 0, 0};
  glm::vec3 lookAtVector{0.0f};
  glm::vec3 wantedPosition{0.0f};

 public:
  glm::vec3 velocityDir{0.0f};
  bool lookLeft = false;
  bool lookRight = false;
  bool lookBack = false;

  // First person
  float xSpeed = 100.0f;
  float ySpeed = 100.0f;
  float yMinLimit = -20.0f;
  float yMaxLimit = 30.0f;
  float xMinLimit = -60.0f;
  float xMaxLimit = 60.0f;

 private:
  float x = 0.0f;
  float y = 0.0f;
  bool canOrbit = false;

 public:
  bool allowOrbit = true;
  bool autoSnapRotation = true;
  float orbitX = 0.0f;
  float orbitY = 0.0f;

 private:
  float autoSnapTimer = 0.0f;
  std::vector<fd::ObjRef> fixedCamPosition;
  int index = -1;

 public:
  void start() override;
  void update() override;
  void late_update() override;
  void SwitchCameras();

  // Read access for tests and tools.
  int current_index() const { return index; }
  float current_distance() const { return currentDistance; }
  float wanted_rotation_angle() const { return wantedRotationAngle; }
  float orbit_x() const { return x; }
  float orbit_y() const { return y; }
  float auto_snap_timer() const { return autoSnapTimer; }
  fd::Rigidbody* target_rigidbody() const { return rigid.get(); }
  std::vector<fd::ObjRef>& fixed_points() { return fixedCamPosition; }

  static float ClampAngle(float angle, float min, float max);
  static void reflect(fd::ClassBuilder<PlayerCamerascript>& c);

 private:
  void ChaseCamera();
  void FixedCamera();
  void FirstPersonCamera();
  // The fixed point at `index`, or null with one error line while it stays out of the list.
  fd::Object* fixed_point();

  fd::ObjectId reported_no_rigid_{};  // the target already reported as having no rigid body
  bool reported_bad_index_ = false;
};

inline std::span<const char* const> fd_enum_names(PlayerCamerascript::CameraMode) {
  static const char* const n[] = {"Chase", "Fixed", "FirstPerson"};
  return n;
}
