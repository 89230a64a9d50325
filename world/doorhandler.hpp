#pragma once
#include "engine/anim/animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"

// Opens the door's animation while the player is in the trigger.
class doorhandler : public fd::Behaviour {
 public:
  fd::CompRef<fd::Animator> dooranim;
  void on_trigger_enter(fd::Collider& other) override;
  void on_trigger_exit(fd::Collider& other) override;
  static void reflect(fd::ClassBuilder<doorhandler>& c);
};
