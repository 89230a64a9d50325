#pragma once
// Keeps its object (and the object's children) alive across scene loads.
#include "engine/core/engine.hpp"

class DontDestroy : public fd::Behaviour {
 public:
  void start() override { engine().dont_destroy_on_load(object()); }
};
