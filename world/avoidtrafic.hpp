#pragma once
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"

// A traffic car that stops while the player is in front of it, sounding the scene's one
// object named "horn"; `walk` tells the wheels to turn.
class avoidtrafic : public fd::Behaviour {
 public:
  fd::ObjRef horn;
  fd::ObjRef car;
  bool walk = false;
  void start() override;
  void on_trigger_enter(fd::Collider& other) override;
  void on_trigger_exit(fd::Collider& other) override;
  void stop1();
  void play1();
  static void reflect(fd::ClassBuilder<avoidtrafic>& c);
};
