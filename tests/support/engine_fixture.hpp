#pragma once
// A headless engine for tests: memory store, captured log and trace, no echo.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/scene/scene_manager.hpp"

namespace fd::test {

inline EngineConfig quiet_config() {
  EngineConfig c;
  c.echo_log = false;
  c.capture_log = true;
  c.capture_trace = true;
  c.load_tags = false;
  return c;
}

class EngineTest : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(quiet_config());
  Engine& e() { return *engine; }
  int errors() const { return engine->log().count(LogLevel::Error); }
  // Advances until `seconds` of real time have passed (fixed 1/60 s steps).
  void run_seconds(double s) { engine->run_seconds(s); }
};

}  // namespace fd::test
