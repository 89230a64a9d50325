#include "kits/vehicle/vehicle_camera.hpp"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace fd::kits {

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
    yaw_ += d * std::clamp(rotation_damping * dt, 0.0f, 1.0f);
  }
  const glm::vec3 back = quat_from_euler({0.0f, yaw_, 0.0f}) * glm::vec3(0, 0, -distance);
  const glm::vec3 want = car->position() + back + glm::vec3(0.0f, height, 0.0f);
  const glm::vec3 p =
      snap_ ? want : glm::mix(object().position(), want, std::clamp(position_damping * dt, 0.0f, 1.0f));
  snap_ = false;
  object().set_position(p);
  object().look_at(car->position() + glm::vec3(0.0f, look_height, 0.0f));
}

void VehicleCamera::reflect(ClassBuilder<VehicleCamera>& c) {
  c.field("target", &VehicleCamera::target)
      .field("distance", &VehicleCamera::distance, zero_to(1000.0))
      .field("height", &VehicleCamera::height, between(-1000.0, 1000.0))
      .field("look_height", &VehicleCamera::look_height, between(-1000.0, 1000.0))
      .field("position_damping", &VehicleCamera::position_damping, zero_to(1000.0))
      .field("rotation_damping", &VehicleCamera::rotation_damping, zero_to(1000.0));
}

}  // namespace fd::kits

FD_REGISTER_COMPONENT_AS(fd::kits::VehicleCamera, "VehicleCamera")
