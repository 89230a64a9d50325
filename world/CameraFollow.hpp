#pragma once
// Keeps its object at a fixed world offset from another object; the rotation is left alone.
#include "engine/core/engine.hpp"

class CameraFollow : public fd::Behaviour {
 public:
  fd::ObjRef Player;
  float Xaxis = 0.0f;
  float Yaxis = 0.0f;
  float Zaxis = 0.0f;

  void update() override;
  static void reflect(fd::ClassBuilder<CameraFollow>& c);
};
