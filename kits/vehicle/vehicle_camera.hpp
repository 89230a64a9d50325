#pragma once
#include <glm/glm.hpp>

#include "engine/core/engine.hpp"

namespace fd::kits {

// The driving camera: stays behind and above the car, turning with it smoothly. A wall
// between the car and that place (the garage behind the parked car, a house at a corner)
// brings the camera in front of it, toward the car, so the car stays in sight; it eases back
// out once the way is clear.
class VehicleCamera : public Behaviour {
 public:
  ObjRef target;
  float distance = 6.5f;
  float height = 2.6f;
  float look_height = 1.0f;
  float position_damping = 6.0f;
  float rotation_damping = 3.0f;
  float wall_margin = 0.3f;    // metres kept between the camera and a wall it was pulled in front of
  float car_clearance = 2.5f;  // metres from the car's centre the wall check starts, past its body

  // Shown (the player gets into the car): behind the car at once, so that the frame that
  // shows it already draws the car, not the spot where the camera was left.
  void on_enable() override;
  void late_update() override;
  static void reflect(ClassBuilder<VehicleCamera>& c);

 private:
  void place();
  glm::vec3 clear_of_walls(const Object& car, const glm::vec3& eye) const;
  bool snap_ = true;
  float yaw_ = 0.0f;
  glm::vec3 last_car_{0.0f};  // where the car was at the last placement
};

}  // namespace fd::kits
