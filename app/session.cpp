#include "app/session.hpp"

#include <cstdio>
#include <cmath>
#include <cstdlib>

#include <chrono>
#include <filesystem>

#include "app/autopilot.hpp"
#include "app/identity.hpp"
#ifdef FD_WINDOWED
#include "render/windowed_runner.hpp"
#endif
#include "engine/app/frame_yield.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/data_dir_lock.hpp"

namespace fd::app {

SessionHooks& session_hooks() {
  static SessionHooks h;
  return h;
}

std::unique_ptr<Engine> make_engine(const Options& opt, std::string& error) {
  EngineConfig cfg;
  cfg.scenes_dir = opt.scenes_dir;
  cfg.assets_dir = opt.assets_dir;
  cfg.echo_log = !opt.quiet;
  auto e = std::make_unique<Engine>(cfg);
  e->app().application_identifier = identity::app_id;
  if (!opt.trace_file.empty() && !e->trace().open(opt.trace_file, &error)) return nullptr;
  if (opt.memory_store) {
    e->set_store(make_memory_store());
  } else {
#ifdef __EMSCRIPTEN__
    e->set_store(make_browser_store(identity::name));
#else
    std::string dir = opt.data_dir.empty() ? default_data_dir(identity::name) : opt.data_dir;
    std::string why;
    auto store = open_sqlite_store(dir, &why);
    if (!store) {
      // The game still runs, on defaults; the old file is left as it was.
      e->log().error("settings store unavailable (" + why + "); playing on defaults without saving");
      e->set_store(make_memory_store());
      e->notice("Your progress cannot be saved (the settings file cannot be used). Play on: it is kept until the game closes.");
    } else {
      // One game per data folder, for as long as this one runs.
      bool in_use = false;
      auto lock = DataDirLock::take(dir, identity::name, &why, &in_use);
      if (in_use) {
        error = why;
        return nullptr;
      }
      if (!lock) e->log().error(why + " (playing on without the lock)");
      if (lock) e->add_service(std::move(lock));
      e->set_store(std::move(store));
    }
#endif
  }
  // One level asked for: open it for this run if the player has not yet (nothing is stored
  // for that; playing it stores what playing it stores).
  if (opt.autoplay && opt.autoplay_level > 0 && e->store().get_int("Unlock") < opt.autoplay_level)
    e->run_store().hold("Unlock", opt.autoplay_level);
  if (opt.trace_poses > 0 && !opt.trace_file.empty()) {
    e->trace().set_flush_each_line(true);
    Engine* eng = e.get();
    auto next = std::make_shared<double>(0.0);
    double every = opt.trace_poses;
    e->add_frame_hook([eng, next, every] {
      if (eng->time().real_time() < *next) return;
      *next = eng->time().real_time() + every;
      for (Object* o : eng->find_all_with_tag("Player")) {
        glm::vec3 p = o->position();
        glm::vec3 f = o->forward();
        eng->trace().emit("pose", {{"object", o->name()},
                                   {"x", p.x},
                                   {"y", p.y},
                                   {"z", p.z},
                                   {"yaw", glm::degrees(std::atan2(f.x, f.z))}});
      }
    });
  }
  for (auto& h : session_hooks().on_engine) h(*e, opt);
  return e;
}

// Windowed unless asked for headless or no display is there.
static int run_loop(Engine& e, const Options& opt) {
#ifdef FD_WINDOWED
  if (!opt.headless && render::display_available()) {
    render::WindowedConfig wc;
    wc.width = opt.width;
    wc.height = opt.height;
    wc.screenshot = opt.screenshot;
    wc.screenshot_at = opt.screenshot_at;
    wc.frames = opt.frames;
    wc.stats = opt.stats;
    return render::run_windowed(e, wc);
  }
#endif
  if (!opt.screenshot.empty()) e.log().error("--screenshot needs a window; no display here");
  return run_headless(e, opt);
}

int run_headless(Engine& e, const Options& opt) {
  int frames = 0;
  while (!e.app().quit_requested()) {
    if (opt.frames >= 0 && frames >= opt.frames) break;
    e.frame();
    ++frames;
    yield_now_and_then();
  }
  return 0;
}

namespace {
// The autopilot starts from an empty data folder unless one is given.
std::string make_temp_data_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(identity::name) + "-autoplay-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) return {};
  return tmpl;
}
}  // namespace

int run_session(const Options& given) {
  Options opt = given;
  std::string temp_dir;
  if (opt.autoplay && opt.data_dir.empty() && !opt.memory_store) {
    temp_dir = make_temp_data_dir();
    opt.data_dir = temp_dir;
    if (temp_dir.empty()) opt.memory_store = true;
  }
  std::string error;
  auto e = make_engine(opt, error);
  if (!e) {
    std::fprintf(stderr, "familyday: %s\n", error.c_str());
    return 2;
  }
  std::string first = opt.scene;
  if (first.empty()) {
    if (e->scenes().build().empty()) {
      std::fprintf(stderr, "%s: the build list has no scenes (%s/build.json)\n", identity::name, opt.scenes_dir.c_str());
      return 1;
    }
    first = e->scenes().build().front();
  }
  if (!e->scenes().load(first)) return 1;
  if (!opt.autoplay) return run_loop(*e, opt);

  bool ok = false;
  {
    Autopilot::Config cfg;
    cfg.only_level = opt.autoplay_level;
    Autopilot pilot(*e, cfg);
    auto t0 = std::chrono::steady_clock::now();
    run_loop(*e, opt);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    pilot.print_summary(wall);
    // Stopped by --frames or a quit from inside the game before the day was done.
    if (!pilot.finished()) std::fprintf(stderr, "familyday: the autoplay did not finish\n");
    ok = pilot.succeeded();
  }
  std::fflush(stdout);
  e.reset();
  if (!temp_dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temp_dir, ec);
  }
  return ok ? 0 : 1;
}

}  // namespace fd::app
