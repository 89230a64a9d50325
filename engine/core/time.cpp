/*
 * Advances game time and real time from one real delta per frame, and measures such deltas with a
 * steady clock.
 */
#include "engine/core/time.hpp"

#include <algorithm>
#include <chrono>

namespace fd {

void Time::set_time_scale(float s) {
  s = std::max(0.0f, s);
  scale_ = s;
  if (on_scale_changed) on_scale_changed(s);
}

void Time::advance(double real_dt) {
  ++frame_;
  unscaled_delta_ = static_cast<float>(real_dt);
  delta_ = static_cast<float>(real_dt * scale_);
  real_time_ += real_dt;
  time_ += real_dt * scale_;
}

static double now_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

RealClock::RealClock() : last_(now_seconds()) {}

double RealClock::next_frame_seconds() {
  double now = now_seconds();
  // After a 2 s stall this returns 0.1; the other 1.9 s are dropped, because last_ still moves to
  // now.
  double dt = std::clamp(now - last_, 0.0, 0.1);
  last_ = now;
  return dt;
}

}  // namespace fd
