#pragma once
// Behaviours the tests share. A Recorder writes one line for each engine callback it gets
// ("awake a", "start a", "update a", "ring a", "enter a walker", "destroy a", ...) into the
// list that Recorder::sink points at, so a test can read the order things ran in.
// `RecorderTest` points the sink at its own `calls` for each test.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/routine.hpp"
#include "support/engine_fixture.hpp"

namespace fd::test {

class Recorder : public Behaviour {
 public:
  static inline std::vector<std::string>* sink = nullptr;

  std::string label;
  ObjRef other;
  bool log_frames = false;                   // also write "update" and "late_update" lines
  bool destroy_on_enter = false;             // destroys its own object when a trigger is entered
  std::function<void(Recorder&)> on_update;  // a test's own step in update()
  int again_left = 0;                        // how many more times again() schedules itself

  int enters = 0;
  int leaves = 0;
  int rings = 0;
  std::string last_entered;  // the object of the last collider that entered

  void write(const std::string& what);

  void awake() override { write("awake"); }
  void start() override { write("start"); }
  void on_enable() override { write("enable"); }
  void on_disable() override { write("disable"); }
  void on_destroy() override { write("destroy"); }
  void update() override;
  void late_update() override;
  void on_trigger_enter(Collider& other) override;
  void on_trigger_exit(Collider& other) override;

  // Called by name.
  void ring();         // "ring a"
  void touch_other();  // hides `other`, then "after touch" (not reached when `other` is missing)
  void again();        // "again a", and calls itself again with no delay while again_left > 0

  // A routine that writes "<name> a" after each wait: a frame, then `seconds` of game time.
  Routine steps(std::string name, float seconds = 0.0f);

  static void reflect(ClassBuilder<Recorder>& c);
};

class RecorderTest : public EngineTest {
 protected:
  std::vector<std::string> calls;
  void SetUp() override { Recorder::sink = &calls; }
  void TearDown() override {
    engine.reset();  // destroy callbacks still write here
    Recorder::sink = nullptr;
  }
  Recorder& make(const std::string& label, bool shown = true) {
    Object& o = e().create_object(label);
    o.set_active(shown);
    auto& r = o.add_component<Recorder>();
    r.label = label;
    return r;
  }
  int count_starting(const std::string& prefix) const {
    int n = 0;
    for (auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

}  // namespace fd::test
