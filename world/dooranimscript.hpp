#pragma once
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"

// Hides the door while anything is in the trigger; the first to leave shows it again.
class dooranimscript : public fd::Behaviour {
 public:
  fd::ObjRef door;
  void on_trigger_enter(fd::Collider& other) override;
  void on_trigger_exit(fd::Collider& other) override;
  static void reflect(fd::ClassBuilder<dooranimscript>& c);
};
