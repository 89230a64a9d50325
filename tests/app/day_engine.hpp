#pragma once
// The game as the whole-day tests play it: headless, quiet, a fresh in-memory store and the
// source tree's scenes.
#include <memory>
#include <string>

#include "app/options.hpp"
#include "app/session.hpp"

namespace fd::app::test {

inline std::unique_ptr<Engine> headless_day_engine(std::string& error) {
  Options opt;
  opt.headless = true;
  opt.memory_store = true;
  opt.quiet = true;
  opt.scenes_dir = FD_SOURCE_SCENES;
  return make_engine(opt, error);
}

}  // namespace fd::app::test
