#include "app/session.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <chrono>
#include <filesystem>

#include "app/autopilot.hpp"
#include "app/identity.hpp"
#include "app/stop_signals.hpp"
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

namespace {
// Whether `a` and `b` name the same file (also through links, or before either exists).
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
  auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return !ca.empty() && ca == cb;
}

// The trace truncates its file: it must never be one of the settings store's files.
bool trace_would_hit_the_store(const Options& opt, std::string& error) {
#ifdef __EMSCRIPTEN__
  (void)opt;
  (void)error;
  return false;
#else
  if (opt.trace_file.empty()) return false;
  const std::string dir = opt.data_dir.empty() ? default_data_dir(identity::name) : opt.data_dir;
  for (const char* f :
       {"settings.db", "settings.db-journal", "settings.db-wal", "settings.db-shm", "settings.lock"}) {
    const std::filesystem::path store_file = std::filesystem::path(dir) / f;
    if (same_file(opt.trace_file, store_file)) {
      error = "--trace " + opt.trace_file + " is the settings store's file " + store_file.string() +
              "; writing the trace there would destroy the saved progress: give another file";
      return true;
    }
  }
  return false;
#endif
}
}  // namespace

std::unique_ptr<Engine> make_engine(const Options& opt, std::string& error) {
  if (trace_would_hit_the_store(opt, error)) return nullptr;
  EngineConfig cfg;
  cfg.scenes_dir = opt.scenes_dir;
  cfg.assets_dir = opt.assets_dir;
  // --quiet hides the info lines; errors always show.
  cfg.echo_info = !opt.quiet;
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
      e->notice(
          "Your progress cannot be saved (the settings file cannot be used). Play on: it is kept until the "
          "game closes.");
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
    for (const Shot& s : opt.shots) wc.shots.push_back({s.file, s.after, s.seconds});
    wc.frames = opt.frames;
    wc.stats = opt.stats;
    return render::run_windowed(e, wc);
  }
#endif
  if (!opt.screenshot.empty() || !opt.shots.empty())
    e.log().error("--screenshot and --shot need a window; no display here");
  return run_headless(e, opt);
}

int run_headless(Engine& e, const Options& opt) {
  int64_t frames = 0;  // 64 bits: an endless headless run passes 2^31 frames in hours
  while (!e.app().quit_requested()) {
    if (opt.frames >= 0 && frames >= opt.frames) break;
    e.frame();
    ++frames;
    yield_now_and_then();
  }
  return 0;
}

namespace {
// The autopilot starts from an empty data folder unless one is given; the folder goes with
// the run, however the run ends.
class TempDataDir {
 public:
  TempDataDir() {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::string tmpl = (base / (std::string(identity::name) + "-autoplay-XXXXXX")).string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDataDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A scene of the build with no file: told at the start, not when the player gets there.
bool build_scenes_present(Engine& e, const Options& opt) {
  bool ok = true;
  for (const auto& name : e.scenes().build()) {
    const std::string file = opt.scenes_dir + "/" + name + ".json";
    std::error_code ec;
    auto st = std::filesystem::status(file, ec);
    const char* why = nullptr;
    if (!std::filesystem::exists(st))
      why = "there is no such file";
    else if (!std::filesystem::is_regular_file(st))
      why = "it is not a regular file";
    if (why) {
      std::fprintf(stderr, "%s: the build list names scene '%s' but %s: %s\n", identity::name, name.c_str(),
                   file.c_str(), why);
      ok = false;
    }
  }
  return ok;
}

// The trace's last lines reached its file: else the run failed, whatever else it did.
int finish_trace(Engine& e, int rc) {
  if (!e.trace().close()) {
    std::fprintf(stderr, "%s: the trace %s was not written whole: %s\n", identity::name,
                 e.trace().path().c_str(), e.trace().write_error().c_str());
    if (rc == 0) rc = 1;
  }
  return rc;
}
}  // namespace

int run_session(const Options& given) {
  Options opt = given;
  std::unique_ptr<TempDataDir> temp;
  if (opt.autoplay && opt.data_dir.empty() && !opt.memory_store) {
    temp = std::make_unique<TempDataDir>();
    opt.data_dir = temp->path();
    if (temp->path().empty()) opt.memory_store = true;
  }
  std::string error;
  auto e = make_engine(opt, error);
  if (!e) {
    std::fprintf(stderr, "%s: %s\n", identity::name, error.c_str());
    return 2;
  }
  std::string first = opt.scene;
  if (first.empty()) {
    if (e->scenes().build().empty()) {
      std::fprintf(stderr, "%s: the build list has no scenes (%s/build.json)\n", identity::name,
                   opt.scenes_dir.c_str());
      return finish_trace(*e, 1);
    }
    first = e->scenes().build().front();
  }
  if (!build_scenes_present(*e, opt)) return finish_trace(*e, 1);
  // The first scene is checked now: a broken one ends the run with its errors (logged on
  // stderr, --quiet or not) instead of a game that waits forever on nothing.
  if (!e->scenes().load(first)) return finish_trace(*e, 1);
  if (!e->scenes().prepare(first)) {
    std::fprintf(stderr, "%s: the first scene '%s' cannot be loaded (errors above)\n", identity::name,
                 first.c_str());
    return finish_trace(*e, 1);
  }

  install_stop_signals();
  Engine* eng = e.get();
  e->add_frame_hook([eng] {
    if (int sig = stop_signal()) eng->app().quit_on_signal(signal_name(sig));
  });

  int rc = 0;
  if (!opt.autoplay) {
    rc = run_loop(*e, opt);
  } else {
    Autopilot::Config cfg;
    cfg.only_level = opt.autoplay_level;
    cfg.linger_seconds = opt.autoplay_linger;
    Autopilot pilot(*e, cfg);
    auto t0 = std::chrono::steady_clock::now();
    run_loop(*e, opt);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    pilot.print_summary(wall);
    // Stopped by --frames, a signal or a quit from inside the game before the day was done.
    if (!pilot.finished() && !stop_signal())
      std::fprintf(stderr, "%s: the autoplay did not finish\n", identity::name);
    rc = pilot.succeeded() ? 0 : 1;
  }
  if (int sig = stop_signal()) {
    // The quit record is the trace's last line, after the frame it stopped and the summary;
    // then the store closes with the engine.
    e->app().end_signal_quit();
    rc = finish_trace(*e, 128 + sig);
    std::fprintf(stderr, "%s: stopped by %s\n", identity::name, signal_name(sig));
  } else {
    rc = finish_trace(*e, rc);
  }
  std::fflush(stdout);
  e.reset();
  return rc;
}

}  // namespace fd::app
