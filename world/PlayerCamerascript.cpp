/*
 * Places the camera in two steps: update() finds and keeps the target, then late_update() runs the
 * one mode that is selected. Chase eases yaw, height and distance from the camera's present pose
 * towards the target's; the other modes copy a pose from the list entry at `index`, where -1 means
 * none. SwitchCameras() steps that index. When a mode lacks what it needs, it logs once and leaves
 * the camera alone.
 */
#include "world/PlayerCamerascript.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/visual.hpp"

namespace {

// Clamping `t` keeps a long frame from overshooting: damping 5 with a 0.5 s frame gives 2.5, which
// lands on `b`.
float interpolate(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// The shorter way round: the difference is brought into -180..180 first.
float interpolateAngle(float a, float b, float t) {
  // From 350 to 10 the difference is -340, then 20, so the angle rises towards 370 instead of
  // sweeping back. The result itself isn't wrapped.
  float d = std::fmod(b - a, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return a + d * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void PlayerCamerascript::start() {
  index = -1;
  if (auto* cam = object().get_component<fd::Camera>()) cam->depth = -1;
}

void PlayerCamerascript::update() {
  // While a target is held the search costs nothing.
  if (target.get()) return;
  // Tried again each frame until a tagged object exists.
  fd::Object* player = engine().find_with_tag("Player");
  if (!player) return;
  target = player;
  // The body is looked up only when the search sets the target, and may be null.
  rigid = player->get_component<fd::Rigidbody>();
}

void PlayerCamerascript::late_update() {
  // Without a target no mode runs, not even the two that never read it.
  if (!target.get()) return;
  switch (cameraMode) {
    case CameraMode::Chase: ChaseCamera(); break;
    case CameraMode::Fixed: FixedCamera(); break;
    case CameraMode::FirstPerson: FirstPersonCamera(); break;
  }
}

// The numbered steps depend on their order: the pose is read from the camera, eased, and only then
// written back.
void PlayerCamerascript::ChaseCamera() {
  fd::Object& t = *target;
  fd::Rigidbody* body = rigid.get();
  if (!body) {
    // A target preset in the scene, or one without a rigid body: the speed is unknown, so the
    // camera holds still rather than guessing. Said once per target.
    if (reported_no_rigid_ != t.id()) {
      reported_no_rigid_ = t.id();
      log_error("target '" + t.name() + "' has no rigid body; the chase camera stays where it is");
    }
    return;
  }
  reported_no_rigid_ = {};
  fd::Object& cam = object();
  const float dt = time().delta_time();
  const glm::vec3 tp = t.position();
  const float targetYaw = t.euler_angles().y;

  wantedHeight = tp.y + height;                                               // 1
  currentHeight = cam.position().y;                                           // 2
  currentRotationAngle = cam.euler_angles().y;                                // 3
  // While a look flag is held the wanted angle keeps the value step 10 stored in the previous
  // call, so a look begins one frame late and ends at once.
  if (!lookLeft && !lookRight && !lookBack) wantedRotationAngle = targetYaw;  // 4
  currentRotationAngle = interpolateAngle(currentRotationAngle, wantedRotationAngle,
                                          dt * rotationDamping);                 // 5
  currentHeight = interpolate(currentHeight, wantedHeight, heightDamping * dt);  // 6
  const glm::vec3 velocity = body->velocity();
  float wantedDistance = distance;  // 7
  // At speed 20 with the default values the wanted distance is 5 + 20 * 0.05 = 6.
  if (distanceBasedOnVelocity) wantedDistance += glm::length(velocity) * distanceMultiplier;
  currentDistance = interpolate(currentDistance, wantedDistance, distanceZoomSpeed * dt);
  currentRotation = fd::quat_from_euler({0.0f, currentRotationAngle, 0.0f});  // 8
  velocityDir = glm::inverse(t.rotation()) * velocity;                        // 9
  // With several flags set the last one wins: back over right over left.
  if (lookLeft) wantedRotationAngle = targetYaw - 90.0f;                      // 10
  if (lookRight) wantedRotationAngle = targetYaw + 90.0f;
  if (lookBack) wantedRotationAngle = targetYaw + 180.0f;
  // Starts right above or below the target at the eased height, then backs off along the yaw
  // alone, so the horizontal gap is exactly currentDistance.
  wantedPosition = glm::vec3(tp.x, currentHeight, tp.z);  // 11
  cam.set_position(wantedPosition);
  cam.set_position(cam.position() - (currentRotation * glm::vec3(0, 0, 1)) * currentDistance);  // 12
  cam.look_at(tp + glm::vec3(0.0f, lookAtHeight, 0.0f), glm::vec3(0, 1, 0));                    // 13
}

// An empty reference in the list counts as missing, just like an index outside it. A good point
// clears the flag, so the next miss is logged again.
fd::Object* PlayerCamerascript::fixed_point() {
  fd::Object* p = nullptr;
  if (index >= 0 && static_cast<std::size_t>(index) < fixedCamPosition.size())
    p = fixedCamPosition[index].get();
  if (p) {
    reported_bad_index_ = false;
    return p;
  }
  if (!reported_bad_index_) {
    reported_bad_index_ = true;
    log_error("no fixed camera point at index " + std::to_string(index) + " of " +
              std::to_string(fixedCamPosition.size()) + "; the camera stays where it is");
  }
  return nullptr;
}

void PlayerCamerascript::FixedCamera() {
  fd::Object* p = fixed_point();
  if (!p) return;
  object().set_position(p->position());
  object().set_rotation(p->rotation());
}

void PlayerCamerascript::FirstPersonCamera() {
  fd::Object* p = fixed_point();
  if (!p) return;
  const float dt = time().delta_time();
  if (allowOrbit) {  // 1
    x += orbitX * xSpeed * dt;
    y -= orbitY * ySpeed * dt;
  }
  // Any input restarts the wait, even with allowOrbit off. After a full second without input both
  // angles ease back to zero.
  if (orbitX != 0.0f || orbitY != 0.0f) {  // 2
    autoSnapTimer = 0.0f;
  } else {
    autoSnapTimer += dt;
    if (autoSnapTimer >= 1.0f && autoSnapRotation) {
      x = interpolate(x, 0.0f, dt * 2.5f);
      y = interpolate(y, 0.0f, dt * 2.5f);
    }
  }
  // Clamping the stored angles, not just the result, means input past a limit isn't saved up and
  // turning back takes effect at once.
  y = ClampAngle(y, yMinLimit, yMaxLimit);  // 3
  x = ClampAngle(x, xMinLimit, xMaxLimit);
  const glm::quat orbit = fd::quat_from_euler({y, x, 0.0f});  // 4
  object().set_position(p->position());                       // 5
  // Multiplied on the right, so the orbit turns about the point's own axes.
  object().set_rotation(p->rotation() * orbit);
}

// With two points the index goes 0, 1, then back to -1 with Chase selected. An empty list selects
// Chase on the first call. Otherwise cameraMode is left as it is.
void PlayerCamerascript::SwitchCameras() {
  index += 1;
  if (index >= static_cast<int>(fixedCamPosition.size())) {
    cameraMode = CameraMode::Chase;
    index = -1;
  }
}

// Takes off at most one turn before clamping: 370 becomes 10, but 800 becomes 440 and ends at
// `max`. `min` must not exceed `max`.
float PlayerCamerascript::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, max);
}

void PlayerCamerascript::reflect(fd::ClassBuilder<PlayerCamerascript>& c) {
  c.field("cameraMode", &PlayerCamerascript::cameraMode)
      .field("target", &PlayerCamerascript::target, fd::Optional)
      .field("distance", &PlayerCamerascript::distance)
      .field("height", &PlayerCamerascript::height)
      .field("lookAtHeight", &PlayerCamerascript::lookAtHeight)
      .field("heightDamping", &PlayerCamerascript::heightDamping)
      .field("rotationDamping", &PlayerCamerascript::rotationDamping)
      .field("distanceZoomSpeed", &PlayerCamerascript::distanceZoomSpeed)
      .field("distanceMultiplier", &PlayerCamerascript::distanceMultiplier)
      .field("distanceBasedOnVelocity", &PlayerCamerascript::distanceBasedOnVelocity)
      .field("xSpeed", &PlayerCamerascript::xSpeed)
      .field("ySpeed", &PlayerCamerascript::ySpeed)
      .field("yMinLimit", &PlayerCamerascript::yMinLimit)
      .field("yMaxLimit", &PlayerCamerascript::yMaxLimit)
      .field("xMinLimit", &PlayerCamerascript::xMinLimit)
      .field("xMaxLimit", &PlayerCamerascript::xMaxLimit)
      .field("allowOrbit", &PlayerCamerascript::allowOrbit)
      .field("autoSnapRotation", &PlayerCamerascript::autoSnapRotation)
      // Nothing in the game adds fixed points; a scene may list them here.
      .field("fixedCamPosition", &PlayerCamerascript::fixedCamPosition, fd::Optional)
      .method("SwitchCameras", &PlayerCamerascript::SwitchCameras);
}

FD_REGISTER_COMPONENT(PlayerCamerascript)
