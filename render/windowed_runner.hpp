#pragma once
// Runs the engine in a window: real clock, drawing, a person's input, sound.
#include <cstdint>
#include <string>
#include <vector>

namespace fd {
class Engine;
}

namespace fd::render {

// A frame written at a moment of the game: `seconds` of game time after the watched object
// `after` is first shown (empty: after the start).
struct TimedShot {
  std::string file;
  std::string after;
  double seconds = 0.0;
};

struct WindowedConfig {
  int width = 1280;
  int height = 720;
  std::string screenshot;        // write the frame here (PNG) ...
  double screenshot_at = -1.0;   // ... at this real time (s), or at the end of `frames`
  std::vector<TimedShot> shots;  // each written once; the run ends after the last (unless `frames`)
  int64_t frames = -1;           // stop after N frames
  bool stats = false;            // print frame-time median and 99th percentile at exit
  bool visible = true;
};

// True when a display can be opened (DISPLAY or WAYLAND_DISPLAY set and reachable).
bool display_available();

// Returns the process exit code: 0 on a normal close, 1 when the window could not open.
int run_windowed(Engine& e, const WindowedConfig& cfg);

}  // namespace fd::render
