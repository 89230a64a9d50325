#pragma once
// Paces a window's frames to a target rate. Where the buffer swap waits for the display
// (vsync), the deadline has mostly passed already when the frame's work ends; where it does
// not (a virtual X server, a driver without vsync) the rest of the frame's time is slept
// away. A frame that ran late by more than a whole period starts the schedule anew rather
// than being caught up with a burst of short frames.
#include <chrono>

namespace fd::render {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // When the next frame may start, for the frame whose work ended at `now`; `now` itself
  // when `rate` (frames per second) is 0 or less.
  Clock::time_point next_start(Clock::time_point now, int rate);

 private:
  Clock::time_point deadline_{};
  bool started_ = false;
};

}  // namespace fd::render
