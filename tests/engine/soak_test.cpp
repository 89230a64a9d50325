// Scene loads in a loop: every scene change must leave the same number of live objects,
// pending timed calls and routines as the first load of that scene did. (Memory over many
// loads is measured in bench/soak_bench.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

// A busy behaviour: a repeating timed call, a far-off one, and a routine that never ends.
class SoakWorker : public Behaviour {
 public:
  int ticks = 0;
  void awake() override {
    invoke("tick", 0.25f);
    invoke("never", 1000.0f);
    start_routine(cycle());
  }
  void tick() {
    ++ticks;
    invoke("tick", 0.25f);
  }
  void never() {}
  Routine cycle() {
    for (;;) {
      co_await next_frame();
      co_await wait_seconds(0.1f);
      co_await wait_real_seconds(0.05f);
    }
  }
  static void reflect(ClassBuilder<SoakWorker>& c) {
    c.method("tick", &SoakWorker::tick).method("never", &SoakWorker::never);
  }
};
FD_REGISTER_COMPONENT(SoakWorker)

// A scene of `groups` houses, each with workers, hidden workers, a trigger and a label.
std::string soak_scene(int groups) {
  std::string s = R"({"objects": [)";
  for (int g = 0; g < groups; ++g) {
    std::string id = "g" + std::to_string(g);
    if (g) s += ",";
    s += R"({"id": ")" + id + R"(", "position": [)" + std::to_string(g) +
         R"(, 0, 0], "components": [{"type": "SoakWorker"}], "children": [
      {"id": ")" +
         id + R"(/hidden", "active": false, "components": [{"type": "SoakWorker"}]},
      {"id": ")" +
         id + R"(/zone", "components": [{"type": "BoxCollider", "is_trigger": true}, {"type": "SoakWorker"}]},
      {"id": ")" +
         id +
         R"(/mover", "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
      {"id": ")" +
         id + R"(/label", "components": [{"type": "Text", "text": "house"}]}]})";
  }
  return s + "]}";
}

struct Counts {
  std::size_t objects, pending, routines;
  bool operator==(const Counts&) const = default;
};

class Soak : public test::EngineTest {
 protected:
  Counts counts() {
    return {e().object_count(), e().scheduler().pending_count(e()), e().routines().live_count(e())};
  }
  void load(const char* name) {
    e().scenes().load(name);
    e().run_frames(30);  // half a second: ticks, routine waits and trigger checks all run
  }
};

TEST_F(Soak, SceneChangesLeaveNoLiveObjectsCallsOrRoutinesBehind) {
  e().scenes().set_build({"boot", "big", "small"});
  e().scenes().add_scene_json("boot", R"({"objects": [{"id": "keeper", "persistent": true,
      "components": [{"type": "SoakWorker"}], "children": [{"id": "kid", "components": [{"type": "SoakWorker"}]}]}]})");
  e().scenes().add_scene_json("big", soak_scene(60));
  e().scenes().add_scene_json("small", soak_scene(7));
  load("boot");
  ASSERT_EQ(e().log().count(LogLevel::Error), 0) << e().log().lines()[0].text;
  load("big");
  const Counts big = counts();
  load("small");
  const Counts small = counts();
  // The persistent pair plus 5 objects a house; 3 workers a house, each with 2 calls and 1 routine.
  EXPECT_EQ(big, (Counts{2 + 60 * 5, 2 * (2 + 60 * 3), 2 + 60 * 3}));
  EXPECT_EQ(small, (Counts{2 + 7 * 5, 2 * (2 + 7 * 3), 2 + 7 * 3}));
  for (int i = 0; i < 40; ++i) {
    load("big");
    ASSERT_EQ(counts(), big) << "after load " << i << " of big";
    load("small");
    ASSERT_EQ(counts(), small) << "after load " << i << " of small";
  }
  EXPECT_EQ(e().log().count(LogLevel::Error), 0);
  // The persistent workers kept ticking through every load: 4 ticks a second for 1 + 82 * 0.5 s.
  auto* keeper = e().find_object("keeper")->get_component<SoakWorker>();
  EXPECT_GE(keeper->ticks, 4 * 41);
}

}  // namespace
}  // namespace fd
