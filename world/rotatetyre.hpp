#pragma once
#include "engine/core/engine.hpp"

// Turns the wheel 10 degrees every frame while its car's `avoidtrafic` lets it drive.
class rotatetyre : public fd::Behaviour {
 public:
  fd::ObjRef mycar;
  void update() override;
  static void reflect(fd::ClassBuilder<rotatetyre>& c);

 private:
  bool reported_ = false;
};
