// Timed calls by name: scaled time, ties in order of scheduling, hidden objects, destroyed
// behaviours, and calls scheduled while the calls of a frame run.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "support/behaviours.hpp"

namespace fd {
namespace {

using test::Recorder;

class SchedulerTest : public test::RecorderTest {};

TEST_F(SchedulerTest, TimedCallRunsOnHiddenObjectAndIsDroppedWithItsBehaviour) {
  auto& hidden = make("h", false);
  auto& gone = make("g");
  hidden.invoke("ring", 1.0f);
  gone.invoke("ring", 1.0f);
  e().destroy(gone.object());
  run_seconds(1.2);
  EXPECT_EQ(count_starting("ring"), 1);
  EXPECT_EQ(hidden.rings, 1);
}

TEST_F(SchedulerTest, TimedCallsFollowScaledTimeAndTiesKeepOrder) {
  auto& a = make("a");
  auto& b = make("b");
  e().time().set_time_scale(0.1f);
  b.invoke("ring", 3.0f);
  a.invoke("ring", 3.0f);
  run_seconds(29.9);
  EXPECT_EQ(count_starting("ring"), 0);
  run_seconds(0.2);
  std::vector<std::string> rings;
  for (auto& c : calls)
    if (c.rfind("ring", 0) == 0) rings.push_back(c);
  EXPECT_EQ(rings, (std::vector<std::string>{"ring b", "ring a"}));
}

TEST_F(SchedulerTest, UnknownMethodNameIsAnErrorNotACrash) {
  auto& a = make("a");
  a.invoke("nosuch", 0.5f);
  EXPECT_EQ(errors(), 1);
  run_seconds(1);
}

// A call made with no delay from inside a timed call waits for the next frame: the pass
// runs only what was scheduled before it began (a self-scheduling call cannot spin).
TEST_F(SchedulerTest, ZeroDelayCallFromATimedCallRunsNextFrame) {
  auto& a = make("a");
  a.again_left = 3;
  a.invoke("again", 0.0f);
  std::vector<int> per_frame;
  for (int i = 0; i < 5; ++i) {
    calls.clear();
    e().frame();
    per_frame.push_back(count_starting("again"));
  }
  EXPECT_EQ(per_frame, (std::vector<int>{1, 1, 1, 1, 0}));
}

// Destroyed during the frame, before the frame's timed calls: the behaviour still exists
// until the end of the frame, but its calls are never made.
TEST_F(SchedulerTest, CallOfABehaviourDestroyedThisFrameNeverRuns) {
  auto& killer = make("killer");
  auto& victim = make("victim");
  e().frame();
  killer.on_update = [this, v = ObjRef(&victim.object())](Recorder&) { e().destroy(v.get()); };
  victim.invoke("ring", 0.0f);
  calls.clear();
  e().frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"disable victim", "destroy victim"}));
  run_seconds(0.5);
  EXPECT_EQ(count_starting("ring"), 0);
}

TEST_F(SchedulerTest, CallsOfDestroyedBehavioursDoNotPileUp) {
  for (int round = 0; round < 10; ++round) {
    auto& r = make("o");
    for (int i = 0; i < 500; ++i) r.invoke("ring", 1000.0f);  // far in the future
    e().destroy(r.object());
    e().frame();
  }
  EXPECT_EQ(e().scheduler().pending_count(e()), 0u);
  EXPECT_LT(e().scheduler().size(), 2048u + 500u);
}

}  // namespace
}  // namespace fd
