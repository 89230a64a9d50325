/*
 * Spins the object a little further on each update and can restore the rotation saved in start().
 */
#include "world/tyrerotate.hpp"

void tyrerotate::start() { startingRotation = object().local_rotation(); }

void tyrerotate::update() {
  const float deg = rotationSpeed * time().delta_time();
  // Right-multiplying keeps the axis local; 90 over 0.02 s adds 1.8 degrees.
  object().set_local_rotation(object().local_rotation() *
                              glm::angleAxis(glm::radians(deg), glm::vec3(1, 0, 0)));
}

// Before start() runs, this sets identity.
void tyrerotate::ResetRotation() { object().set_local_rotation(startingRotation); }

void tyrerotate::reflect(fd::ClassBuilder<tyrerotate>& c) {
  c.field("rotationSpeed", &tyrerotate::rotationSpeed).method("ResetRotation", &tyrerotate::ResetRotation);
}

FD_REGISTER_COMPONENT(tyrerotate)
