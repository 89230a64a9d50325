/*
 * Places a camera behind and above a car, easing its yaw and position toward the car's. place()
 * computes the wanted spot, clear_of_walls() shortens it along the line of sight, and the result
 * becomes the start of the next frame's easing. A snap skips the easing after enabling or a jump
 * of the car.
 */
#include "kits/vehicle/vehicle_camera.hpp"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/physics/colliders.hpp"

namespace fd::kits {

glm::vec3 VehicleCamera::clear_of_walls(const Object& car, const glm::vec3& eye) const {
  // Along the line from the point the camera looks at, starting clear of the car itself
  // (its chassis is a body of its own that the ray would hit from inside).
  const glm::vec3 look = car.position() + glm::vec3(0.0f, look_height, 0.0f);
  const float len = glm::distance(look, eye);
  // The eye lies within the clearance, so no stretch is left to test.
  if (len <= car_clearance + 1e-3f) return eye;
  const glm::vec3 dir = (eye - look) / len;
  phys::BodyId self{};
  if (const auto* col = car.get_component<Collider>()) self = col->body();
  const auto hit = engine().physics().world().raycast(look + dir * car_clearance, eye, self);
  if (!hit) return eye;
  // The fraction covers only the ray past the clearance: with len 6.5, clearance 2.5 and fraction
  // 0.5 the wall is at 4.5, and a margin of 0.3 puts the camera at 4.2.
  const float at = car_clearance + hit->fraction * (len - car_clearance);
  return look + dir * std::max(car_clearance, at - wall_margin);
}

void VehicleCamera::on_enable() {
  snap_ = true;
  place();
}

void VehicleCamera::late_update() { place(); }

void VehicleCamera::place() {
  Object* car = target.get();
  if (!car) return;
  const float dt = time().delta_time();
  const float car_yaw = car->euler_angles().y;
  // A car put somewhere else (parked at home, at a shop) is not followed there smoothly.
  if (glm::distance(car->position(), last_car_) > 3.0f) snap_ = true;
  last_car_ = car->position();
  if (snap_) {
    yaw_ = car_yaw;
  } else {
    float d = std::fmod(car_yaw - yaw_ + 540.0f, 360.0f) - 180.0f;
    // The clamp keeps a long frame from overshooting the car's yaw.
    yaw_ += d * std::clamp(rotation_damping * dt, 0.0f, 1.0f);
  }
  const glm::vec3 back = quat_from_euler({0.0f, yaw_, 0.0f}) * glm::vec3(0, 0, -distance);
  const glm::vec3 want = car->position() + back + glm::vec3(0.0f, height, 0.0f);
  const glm::vec3 p =
      snap_ ? want : glm::mix(object().position(), want, std::clamp(position_damping * dt, 0.0f, 1.0f));
  snap_ = false;
  // The pulled-in position is stored, so the camera eases out from there once the wall is gone.
  object().set_position(clear_of_walls(*car, p));
  object().look_at(car->position() + glm::vec3(0.0f, look_height, 0.0f));
}

void VehicleCamera::reflect(ClassBuilder<VehicleCamera>& c) {
  c.field("target", &VehicleCamera::target)
      .field("distance", &VehicleCamera::distance, zero_to(1000.0))
      .field("height", &VehicleCamera::height, between(-1000.0, 1000.0))
      .field("look_height", &VehicleCamera::look_height, between(-1000.0, 1000.0))
      .field("position_damping", &VehicleCamera::position_damping, zero_to(1000.0))
      .field("rotation_damping", &VehicleCamera::rotation_damping, zero_to(1000.0))
      .field("wall_margin", &VehicleCamera::wall_margin, zero_to(100.0))
      .field("car_clearance", &VehicleCamera::car_clearance, zero_to(100.0));
}

}  // namespace fd::kits

FD_REGISTER_COMPONENT_AS(fd::kits::VehicleCamera, "VehicleCamera")
