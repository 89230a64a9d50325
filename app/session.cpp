#include "app/session.hpp"

#include <cstdio>
#include <cstdlib>

#include "engine/scene/scene_manager.hpp"

namespace fd::app {

SessionHooks& session_hooks() {
  static SessionHooks h;
  return h;
}

std::unique_ptr<Engine> make_engine(const Options& opt, std::string& error) {
  EngineConfig cfg;
  if (!opt.scenes_dir.empty()) cfg.scenes_dir = opt.scenes_dir;
  cfg.echo_log = !opt.quiet;
  auto e = std::make_unique<Engine>(cfg);
  if (!opt.trace_file.empty() && !e->trace().open(opt.trace_file, &error)) return nullptr;
  if (opt.memory_store) {
    e->set_store(make_memory_store());
  } else {
    std::string dir = opt.data_dir.empty() ? default_data_dir() : opt.data_dir;
    std::string why;
    auto store = open_sqlite_store(dir, &why);
    if (!store) {
      // The game still runs, on defaults; the old file is left as it was.
      e->log().error("settings store unavailable (" + why + "); playing on defaults without saving");
      e->set_store(make_memory_store());
    } else {
      e->set_store(std::move(store));
    }
  }
  for (auto& h : session_hooks().on_engine) h(*e, opt);
  return e;
}

int run_headless(Engine& e, const Options& opt) {
  int frames = 0;
  while (!e.app().quit_requested()) {
    if (opt.frames >= 0 && frames >= opt.frames) break;
    e.frame();
    ++frames;
  }
  return 0;
}

int run_session(const Options& opt) {
  std::string error;
  auto e = make_engine(opt, error);
  if (!e) {
    std::fprintf(stderr, "familyday: %s\n", error.c_str());
    return 2;
  }
  std::string first = opt.scene;
  if (first.empty()) {
    if (e->scenes().build().empty()) {
      std::fprintf(stderr, "familyday: the build list has no scenes\n");
      return 1;
    }
    first = e->scenes().build().front();
  }
  if (!e->scenes().load(first)) return 1;
  return run_headless(*e, opt);
}

}  // namespace fd::app
