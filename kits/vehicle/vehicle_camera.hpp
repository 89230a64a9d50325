#pragma once
#include "engine/core/engine.hpp"

namespace fd::kits {

// The driving camera: stays behind and above the car, turning with it smoothly.
class VehicleCamera : public Behaviour {
 public:
  ObjRef target;
  float distance = 6.5f;
  float height = 2.6f;
  float look_height = 1.0f;
  float position_damping = 6.0f;
  float rotation_damping = 3.0f;

  void on_enable() override { snap_ = true; }
  void late_update() override;
  static void reflect(ClassBuilder<VehicleCamera>& c);

 private:
  bool snap_ = true;
  float yaw_ = 0.0f;
};

}  // namespace fd::kits
