#include "app/options.hpp"

#include "engine/core/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace fd::app {

namespace {
template <class I>
bool to_int(const std::string& s, I& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}
// A plain finite decimal number: no "nan", "inf", hex or spaces.
bool to_double(const std::string& s, double& out) { return parse_decimal(s, out); }

// WHEN=FILE, WHEN being SECONDS or NAME+SECONDS (the last '+' ends the name).
bool parse_shot(const std::string& v, Shot& out) {
  const auto eq = v.find('=');
  if (eq == std::string::npos || eq + 1 >= v.size()) return false;
  const std::string when = v.substr(0, eq);
  out.file = v.substr(eq + 1);
  std::string secs = when;
  if (const auto plus = when.rfind('+'); plus != std::string::npos) {
    out.after = when.substr(0, plus);
    if (out.after.empty()) return false;
    secs = when.substr(plus + 1);
  }
  return to_double(secs, out.seconds) && out.seconds >= 0.0 && out.seconds <= 1.0e6;
}
}  // namespace

std::string usage() {
  return R"(familyday: a mother's family day in ten levels

usage: familyday [options]
  --help                 this text
  --version              the version
  --headless             no window: fixed 1/60 s steps, as fast as the CPU allows
  --frames N             stop after N frames
  --data-dir DIR         where the settings store lives (default: $XDG_DATA_HOME/familyday)
  --memory-store         keep settings in memory only
  --trace FILE           write a JSON Lines trace of the run
  --scene NAME           start in scene NAME instead of the splash
  --scenes DIR           read scene files from DIR (default: $FAMILYDAY_SCENES, else the
                         scenes folder beside the executable or in ../share/familyday)
  --validate             check every scene of the build and exit
  --dump-day FILE        write the day's tasks, tags and component classes as JSON to
                         FILE ("-": standard output) and exit; the scene tools read it
  --autoplay             a program plays the whole day through a player's inputs
  --autoplay-level N     the autopilot plays level N only (opened for the run if locked)
  --autoplay-linger SECONDS  the autopilot leaves the level-complete panel up that long (up
                         to 30 s of real time) before it goes on, for a look at the panel
  --ads PROFILE          ad stand-ins: fill, nofill, flaky, init-fail, offline (default fill)
  --seed N               seed for the ad stand-ins' randomness
  --screenshot FILE.png  write the frame at --at SECONDS (or at the end of --frames)
  --at SECONDS           when to take the screenshot (game start = 0, real time)
  --shot WHEN=FILE.png   write the frame at WHEN: SECONDS of game time from the start, or
                         NAME+SECONDS after the watched object NAME is first shown (a level
                         group, a cutscene, a guide path); repeatable, the run ends after the
                         last one unless --frames says otherwise
  --stats                print the work of a frame (median, 99th percentile) and the fps at exit
  --size WxH             window size (default 1280x720)
  --quiet                no info lines on stderr (errors still show)
  --trace-poses SECONDS  also trace where the shown "Player" objects are, every SECONDS of
                         real time, flushing each line (for tools that play by keyboard)
)";
}

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A flag's value never starts with "--": that is the next flag, and the value is missing.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto int_value = [&](auto& out, long long min) {
      std::string v;
      if (!value(v)) return false;
      if (!to_int(v, out) || static_cast<long long>(out) < min) {
        error = a + " needs a whole number" + (min > 0 ? " from " + std::to_string(min) : "") + ", not '" +
                v + "'";
        return false;
      }
      return true;
    };
    // Seconds: a finite number from `min` (above it when `above`) to `max`.
    auto seconds_value = [&](double& out, double min, bool above, double max) {
      std::string v;
      if (!value(v)) return false;
      if (!to_double(v, out) || (above ? out <= min : out < min) || out > max) {
        char range[96];
        std::snprintf(range, sizeof range, "%s %g to %g", above ? "above" : "from", min, max);
        error = a + " needs seconds " + range + ", not '" + v + "'";
        return false;
      }
      return true;
    };
    if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--version")
      o.version = true;
    else if (a == "--headless")
      o.headless = true;
    else if (a == "--frames") {
      if (!int_value(o.frames, 0)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(o.data_dir)) return std::nullopt;
    } else if (a == "--memory-store")
      o.memory_store = true;
    else if (a == "--trace") {
      if (!value(o.trace_file)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--scenes") {
      if (!value(o.scenes_dir)) return std::nullopt;
    } else if (a == "--validate")
      o.validate = true;
    else if (a == "--dump-day") {
      if (!value(o.dump_day)) return std::nullopt;
    } else if (a == "--autoplay")
      o.autoplay = true;
    else if (a == "--autoplay-level") {
      if (!int_value(o.autoplay_level, 0)) return std::nullopt;
      if (o.autoplay_level > 9) {
        error = "--autoplay-level takes a level from 0 to 9";
        return std::nullopt;
      }
      o.autoplay = true;
    } else if (a == "--autoplay-linger") {
      if (!seconds_value(o.autoplay_linger, 0.0, false, 30.0)) return std::nullopt;
    } else if (a == "--ads") {
      if (!value(o.ads_profile)) return std::nullopt;
      const std::string& p = o.ads_profile;
      if (p != "fill" && p != "nofill" && p != "flaky" && p != "init-fail" && p != "offline") {
        error = "--ads takes fill, nofill, flaky, init-fail or offline, not '" + p + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!int_value(o.seed, 0)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--at") {
      if (!seconds_value(o.screenshot_at, 0.0, false, 1.0e6)) return std::nullopt;
    } else if (a == "--shot") {
      std::string v;
      if (!value(v)) return std::nullopt;
      if (!parse_shot(v, o.shots.emplace_back())) {
        error = "--shot takes SECONDS=FILE.png or NAME+SECONDS=FILE.png (seconds from 0 to 1e+06), not '" +
                v + "'";
        return std::nullopt;
      }
    } else if (a == "--stats")
      o.stats = true;
    else if (a == "--quiet")
      o.quiet = true;
    else if (a == "--trace-poses") {
      if (!seconds_value(o.trace_poses, 0.0, true, 3600.0)) return std::nullopt;
    } else if (a == "--size") {
      std::string v;
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      if (x == std::string::npos || !to_int(v.substr(0, x), o.width) || !to_int(v.substr(x + 1), o.height) ||
          o.width < 64 || o.height < 64 || o.width > kMaxWindowSide || o.height > kMaxWindowSide) {
        error = "--size takes WIDTHxHEIGHT, each from 64 to " + std::to_string(kMaxWindowSide) + ", not '" +
                v + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // Flags that contradict each other are refused, not resolved behind the user's back.
  struct Conflict {
    bool both;
    const char* message;
  };
  const Conflict conflicts[] = {
      {o.validate && o.autoplay,
       "--validate checks the scenes and exits; it does not play (drop --autoplay)"},
      {o.validate && !o.dump_day.empty(), "--validate and --dump-day each do one thing and exit; give one"},
      {!o.dump_day.empty() && o.autoplay, "--dump-day writes the day table and exits; it does not play"},
      {o.memory_store && !o.data_dir.empty(),
       "--memory-store keeps no data folder; --data-dir names one: give one"},
      {o.headless && !o.screenshot.empty(), "--screenshot needs the window; --headless has none"},
      {o.headless && !o.shots.empty(), "--shot needs the window; --headless has none"},
      {!o.shots.empty() && !o.screenshot.empty(),
       "--screenshot and --shot both take pictures: give one of them"},
      {o.screenshot_at >= 0.0 && o.screenshot.empty(),
       "--at says when to take the --screenshot; give --screenshot"},
      {o.trace_poses > 0.0 && o.trace_file.empty(), "--trace-poses writes into the trace; give --trace FILE"},
      {o.autoplay_linger > 0.0 && !o.autoplay,
       "--autoplay-linger says how long the autopilot waits; give --autoplay or --autoplay-level"},
  };
  for (const auto& c : conflicts)
    if (c.both) {
      error = c.message;
      return std::nullopt;
    }
  return o;
}

}  // namespace fd::app
