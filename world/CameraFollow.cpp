/*
 * Recomputes the position from Player on every update, without damping, and registers the fields
 * for scene files.
 */
#include "world/CameraFollow.hpp"

// The offset is in world axes, so turning Player doesn't swing the camera around it.
void CameraFollow::update() { object().set_position(Player->position() + glm::vec3(Xaxis, Yaxis, Zaxis)); }

void CameraFollow::reflect(fd::ClassBuilder<CameraFollow>& c) {
  c.field("Player", &CameraFollow::Player)
      .field("Xaxis", &CameraFollow::Xaxis)
      .field("Yaxis", &CameraFollow::Yaxis)
      .field("Zaxis", &CameraFollow::Zaxis);
}

FD_REGISTER_COMPONENT(CameraFollow)
