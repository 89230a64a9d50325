#pragma once
// The command line of the familyday executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fd::app {

// A picture taken at a moment of the game: `seconds` of game time after the watched object
// `after` is first shown, or after the start when `after` is empty.
struct Shot {
  std::string file;
  std::string after;
  double seconds = 0.0;
};

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  int64_t frames = -1;  // stop after N frames (-1: until quit or the autoplay ends)
  std::string data_dir;
  bool memory_store = false;
  std::string trace_file;
  std::string scene;       // start in this scene instead of the first of the build
  std::string scenes_dir;  // --scenes; run_main fills it in from the lookup otherwise
  std::string assets_dir;  // beside the scenes
  bool validate = false;
  std::string dump_day;  // write the day table as JSON to this file ("-": stdout) and exit
  bool autoplay = false;
  int autoplay_level = -1;
  double autoplay_linger = 0.0;  // real seconds the autopilot leaves the level-complete panel up
  std::string ads_profile = "fill";
  unsigned seed = 1;
  std::string screenshot;
  double screenshot_at = -1.0;
  std::vector<Shot> shots;  // --shot, in the order given
  bool stats = false;
  int width = 1280;
  int height = 720;
  bool quiet = false;
  double trace_poses = 0.0;  // seconds between pose lines in the trace (0: none)
};

// The largest window --size takes on each side (GL implementations stop at 16384).
inline constexpr int kMaxWindowSide = 16384;

// Parses argv; on a bad flag, a flag without its value (the next flag is never taken as
// one), a value out of bounds or flags that contradict each other, returns nullopt with a
// message in `error`.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace fd::app
