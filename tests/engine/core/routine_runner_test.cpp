// Routines: waits of a frame, of game time and of real time; they end with their owner;
// routines started by a routine join after the pass that started them.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/routine.hpp"
#include "support/behaviours.hpp"

namespace fd {
namespace {

using test::Recorder;

class RoutineRunnerTest : public test::RecorderTest {};

Routine counter(int* n) {
  for (;;) {
    ++*n;
    co_await next_frame();
  }
}

Routine waits(std::vector<double>* at, Engine* e) {
  co_await wait_seconds(1.0f);
  at->push_back(e->time().time());
  co_await wait_real_seconds(2.0f);
  at->push_back(e->time().real_time());
}

TEST_F(RoutineRunnerTest, RoutinesWaitAndEndWithTheirOwner) {
  auto& a = make("a");
  int n = 0;
  a.start_routine(counter(&n));
  EXPECT_EQ(n, 1);  // runs to its first wait at once
  e().run_frames(3);
  EXPECT_EQ(n, 4);
  e().destroy(a.object());
  e().run_frames(3);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(e().routines().live_count(e()), 0u);
}

TEST_F(RoutineRunnerTest, RoutineScaledAndRealWaits) {
  auto& a = make("a");
  std::vector<double> at;
  e().time().set_time_scale(0.5f);
  a.start_routine(waits(&at, &e()));
  run_seconds(4.0);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 1.0, 1.0 / 60);
  EXPECT_NEAR(at[1], 4.0, 2.0 / 60);
}

Routine inner(Recorder* r) {
  r->write("inner first");
  co_await wait_seconds(0.0f);  // due at once: still not resumed in the pass that started it
  r->write("inner second");
}

Routine outer(Recorder* r) {
  co_await next_frame();
  r->write("outer");
  r->start_routine(inner(r));
  co_await wait_seconds(0.5f);
  r->write("outer again");
}

// A routine started by a routine runs to its first wait at once and is stepped from the
// next frame on; the routine that started it keeps its own wait.
TEST_F(RoutineRunnerTest, RoutineStartedInARoutineBeginsNextFrame) {
  auto& a = make("a");
  e().frame();
  a.start_routine(outer(&a));
  std::vector<std::vector<std::string>> frames;
  for (int i = 0; i < 2; ++i) {
    calls.clear();
    e().frame();
    frames.push_back(calls);
  }
  EXPECT_EQ(frames[0], (std::vector<std::string>{"outer a", "inner first a"}));
  EXPECT_EQ(frames[1], (std::vector<std::string>{"inner second a"}));
  calls.clear();
  run_seconds(0.5 - 2.0 / 60 - 1.0 / 120);
  EXPECT_TRUE(calls.empty());
  run_seconds(2.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer again a"}));
}

TEST_F(RoutineRunnerTest, RoutineOfABehaviourDestroyedThisFrameIsNotResumed) {
  auto& killer = make("killer");
  auto& victim = make("victim");
  victim.start_routine(victim.steps("step"));  // due in the next frame
  killer.on_update = [this, v = ObjRef(&victim.object())](Recorder&) { e().destroy(v.get()); };
  calls.clear();
  e().frame();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"start killer", "start victim", "disable victim", "destroy victim"}));
  EXPECT_EQ(e().routines().live_count(e()), 0u);
}

}  // namespace
}  // namespace fd
