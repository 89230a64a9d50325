#pragma once
// Game time (scaled by the global time scale) and real time, advanced once a frame.
#include <cstdint>
#include <functional>

namespace fd {

class Time {
 public:
  // Scaled seconds since the engine started.
  double time() const { return time_; }
  // Real seconds since the engine started (headless: frames x fixed step).
  double real_time() const { return real_time_; }
  float delta_time() const { return delta_; }
  float unscaled_delta_time() const { return unscaled_delta_; }
  float time_scale() const { return scale_; }
  void set_time_scale(float s);
  uint64_t frame() const { return frame_; }

  // Called by the engine at the top of each frame with the real time that passed.
  void advance(double real_dt);

  std::function<void(float)> on_scale_changed;

 private:
  double time_ = 0.0;
  double real_time_ = 0.0;
  float delta_ = 0.0f;
  float unscaled_delta_ = 0.0f;
  float scale_ = 1.0f;
  uint64_t frame_ = 0;
};

// Where the real frame time comes from. Headless: a fixed step that never sleeps.
class Clock {
 public:
  virtual ~Clock() = default;
  // Real seconds since the previous call (the first call returns the first frame's step).
  virtual double next_frame_seconds() = 0;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(double step = 1.0 / 60.0) : step_(step) {}
  double next_frame_seconds() override { return step_; }
  void set_step(double s) { step_ = s; }

 private:
  double step_;
};

// The wall clock for windowed mode, with a cap so a stall does not become one huge step.
class RealClock final : public Clock {
 public:
  RealClock();
  double next_frame_seconds() override;

 private:
  double last_;
};

}  // namespace fd
