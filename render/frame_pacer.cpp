/*
 * Works out start times from a deadline kept between calls; the waiting is left to the caller.
 */
#include "render/frame_pacer.hpp"

namespace fd::render {

FramePacer::Clock::time_point FramePacer::next_start(Clock::time_point now, int rate) {
  if (rate <= 0) {
    started_ = false;
    return now;
  }
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  if (!started_) {
    started_ = true;
    deadline_ = now;
  } else {
    // Counted from the last deadline, not from `now`, so small delays don't add up.
    deadline_ += period;
    if (deadline_ + period < now) deadline_ = now;  // far behind: no burst to catch up
  }
  return deadline_ > now ? deadline_ : now;
}

}  // namespace fd::render
