#pragma once
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"

// A traffic car that stops and honks while the player is in front of it.
class moveawaytrafic : public fd::Behaviour {
 public:
  fd::ObjRef traficCar;
  fd::CompRef<fd::AudioSource> hornsound;
  void on_trigger_enter(fd::Collider& other) override;
  void on_trigger_exit(fd::Collider& other) override;
  static void reflect(fd::ClassBuilder<moveawaytrafic>& c);
};
