#pragma once
// One run of the game: the engine with its store, trace and first scene, driven
// headless or in a window.
#include <memory>

#include "app/options.hpp"
#include "engine/core/engine.hpp"

namespace fd::app {

// Makes the engine the options ask for (store, trace, log); false with a message when
// something the user named cannot be used (an unwritable trace file).
std::unique_ptr<Engine> make_engine(const Options& opt, std::string& error);

// Hooks that later layers fill in (ads stand-ins, the autopilot, the windowed runner).
struct SessionHooks {
  // Called once the engine exists, before the first scene loads.
  std::vector<std::function<void(Engine&, const Options&)>> on_engine;
};
SessionHooks& session_hooks();

int run_session(const Options& opt);
int run_headless(Engine& e, const Options& opt);

}  // namespace fd::app
