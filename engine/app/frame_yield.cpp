/*
 * Lets the page run between frames: one wait follows the display, the other yields once 50 ms have
 * passed; both are empty outside Emscripten.
 */
#include "engine/app/frame_yield.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <chrono>

// clang-format off
EM_ASYNC_JS(void, fd_wait_animation_frame, (), {
  await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});
// clang-format on

namespace fd {

void yield_for_display() { fd_wait_animation_frame(); }

void yield_now_and_then() {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last = Clock::now();
  const auto now = Clock::now();
  if (now - last < std::chrono::milliseconds(50)) return;
  emscripten_sleep(0);
  // Read again, so time spent in the page is not counted.
  last = Clock::now();
}

}  // namespace fd

#else

namespace fd {
void yield_for_display() {}
void yield_now_and_then() {}
}  // namespace fd

#endif
