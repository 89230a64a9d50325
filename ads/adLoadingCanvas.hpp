#pragma once
// On the ad loading overlay: hides the overlay 3 s of real time after it was shown.
#include "engine/core/engine.hpp"
#include "engine/core/routine.hpp"

class adLoadingCanvas : public fd::Behaviour {
 public:
  void on_enable() override;
  void on_disable() override;
  static void reflect(fd::ClassBuilder<adLoadingCanvas>&) {}

 private:
  fd::Routine disableObject();
};
