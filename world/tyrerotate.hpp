#pragma once
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"

// Turns the wheel about its own x axis at a rate in degrees per second of game time.
class tyrerotate : public fd::Behaviour {
 public:
  float rotationSpeed = 0.0f;
  void start() override;
  void update() override;
  void ResetRotation();
  static void reflect(fd::ClassBuilder<tyrerotate>& c);

 private:
  glm::quat startingRotation{1, 0, 0, 0};
};
