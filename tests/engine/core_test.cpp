// Objects, lifecycle order, weak references, timed calls and routines.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

// Runs small scenes through the engine and checks the order and number of the callbacks that
// result. Each Recorder callback appends a line to the vector behind this pointer, and the tests
// compare those lines. The pointer must therefore be set before a Recorder can run and stay valid
// until its last callback. CoreTest does this around each of its tests, and the scheduler test at
// the end does it by hand.
std::vector<std::string>* g_calls = nullptr;  // the order callbacks ran in, per test

class Recorder : public Behaviour {
 public:
  std::string label;
  ObjRef other;
  void awake() override { g_calls->push_back("awake " + label); }
  void start() override { g_calls->push_back("start " + label); }
  void on_enable() override { g_calls->push_back("enable " + label); }
  void on_disable() override { g_calls->push_back("disable " + label); }
  void on_destroy() override { g_calls->push_back("destroy " + label); }
  void ring() { g_calls->push_back("ring " + label + " " + std::to_string(time().time())); }
  // Going through a reference whose object is gone ends the callback here, so the second line is
  // written only if the object still exists.
  void touch_other() { other->set_active(false); g_calls->push_back("after touch"); }
  // The names given here are the strings that invoke looks up, and the field name is what the
  // missing reference message quotes.
  static void reflect(ClassBuilder<Recorder>& c) {
    c.field("label", &Recorder::label).field("other", &Recorder::other).method("ring", &Recorder::ring).method("touch_other", &Recorder::touch_other);
  }
};
FD_REGISTER_COMPONENT(Recorder)

class CoreTest : public test::EngineTest {
 protected:
  std::vector<std::string> calls;
  void SetUp() override { g_calls = &calls; }
  void TearDown() override {
    // The engine goes first, while g_calls still points at the vector, so a callback made during
    // its destruction has somewhere to write.
    engine.reset();
    g_calls = nullptr;
  }
  Recorder& make(const std::string& label, bool shown = true) {
    Object& o = e().create_object(label);
    // The flag is set before the component is added, so a hidden Recorder's object is already
    // hidden when the component arrives.
    o.set_active(shown);
    auto& r = o.add_component<Recorder>();
    r.label = label;
    return r;
  }
};

TEST_F(CoreTest, AllCreationCallbacksOfASceneRunBeforeAnyStart) {
  e().scenes().set_build({"s"});
  e().scenes().add_scene("s", [this](Engine&) {
    make("a");
    make("b");
  });
  e().scenes().load("s");
  e().frame();
  // Stops the test here if lines are missing, because the checks below index up to calls[5].
  ASSERT_GE(calls.size(), 6u);
  EXPECT_EQ(calls[0], "awake a");
  EXPECT_EQ(calls[1], "awake b");
  EXPECT_EQ(calls[2], "enable a");
  EXPECT_EQ(calls[3], "enable b");
  EXPECT_EQ(calls[4], "start a");
  EXPECT_EQ(calls[5], "start b");
}

TEST_F(CoreTest, TimedCallRunsOnHiddenObjectAndIsDroppedWithItsBehaviour) {
  auto& hidden = make("h", false);
  auto& gone = make("g");
  hidden.invoke("ring", 1.0f);
  gone.invoke("ring", 1.0f);
  e().destroy(gone.object());
  run_seconds(1.2);
  int rings = 0;
  for (auto& c : calls) rings += c.rfind("ring", 0) == 0;
  EXPECT_EQ(rings, 1);
  EXPECT_NE(std::find_if(calls.begin(), calls.end(), [](auto& c) { return c.rfind("ring h", 0) == 0; }), calls.end());
}

TEST_F(CoreTest, TimedCallsFollowScaledTimeAndTiesKeepOrder) {
  auto& a = make("a");
  auto& b = make("b");
  // At a tenth of the speed, 3 game seconds take 30 real ones: after 29.9 the game clock is near
  // 2.99 and nothing is due, after 30.1 it is near 3.01.
  e().time().set_time_scale(0.1f);
  b.invoke("ring", 3.0f);
  a.invoke("ring", 3.0f);
  run_seconds(29.9);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](auto& c) { return c.rfind("ring", 0) == 0; }), 0);
  run_seconds(0.2);
  std::vector<std::string> rings;
  // Each line ends with the time, so only its first six characters, such as "ring b", are kept; b
  // comes first because it was scheduled first.
  for (auto& c : calls)
    if (c.rfind("ring", 0) == 0) rings.push_back(c.substr(0, 6));
  EXPECT_EQ(rings, (std::vector<std::string>{"ring b", "ring a"}));
}

TEST_F(CoreTest, UnknownMethodNameIsAnErrorNotACrash) {
  auto& a = make("a");
  a.invoke("nosuch", 0.5f);
  // The error is counted as soon as the call is scheduled, before its half second has passed.
  EXPECT_EQ(errors(), 1);
  run_seconds(1);
}

TEST_F(CoreTest, MissingReferenceEndsOnlyThatCallback) {
  auto& a = make("a");
  auto& b = make("b");
  a.other = &b.object();
  e().destroy(b.object());
  e().frame();  // b is gone now
  a.invoke("touch_other", 0.0f);
  e().frame();
  e().frame();
  EXPECT_EQ(errors(), 1);
  EXPECT_EQ(e().log().count_containing("missing reference 'other' in touch_other"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "after touch"), 0);
}

Routine counter(int* n) {
  for (;;) {
    // Counts before waiting, so the start gives 1 and three frames bring it to 4.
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

TEST_F(CoreTest, RoutinesWaitAndEndWithTheirOwner) {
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

TEST_F(CoreTest, RoutineScaledAndRealWaits) {
  auto& a = make("a");
  std::vector<double> at;
  // At half speed the 1 s game wait takes 2 real seconds, and the 2 s real wait ignores the scale,
  // so the second entry is near 2 + 2 = 4 on the real clock.
  e().time().set_time_scale(0.5f);
  a.start_routine(waits(&at, &e()));
  run_seconds(4.0);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 1.0, 1.0 / 60);
  EXPECT_NEAR(at[1], 4.0, 2.0 / 60);
}

TEST_F(CoreTest, HandlesGoStaleAfterDestruction) {
  Object& o = e().create_object("x");
  ObjRef r = &o;
  EXPECT_TRUE(r);
  e().destroy(o);
  EXPECT_TRUE(r);  // destruction is deferred to the end of the frame
  e().frame();
  EXPECT_FALSE(r);
  Object& again = e().create_object("y");  // may reuse the slot
  EXPECT_FALSE(r);
  EXPECT_NE(r.get(), &again);
}

TEST_F(CoreTest, HierarchyShownFlagsAndEnableCallbacks) {
  auto& parent = make("p");
  auto& child = make("c");
  child.object().set_parent(&parent.object());
  calls.clear();
  parent.object().set_active(false);
  EXPECT_FALSE(child.object().active_in_hierarchy());
  // The child's own flag is untouched by the parent, which is why showing the parent again is
  // enough to bring it back.
  EXPECT_TRUE(child.object().active_self());
  EXPECT_EQ(calls, (std::vector<std::string>{"disable p", "disable c"}));
  parent.object().set_active(true);
  EXPECT_TRUE(child.object().active_in_hierarchy());
  EXPECT_EQ(e().find_object("c"), &child.object());
  parent.object().set_active(false);
  EXPECT_EQ(e().find_object("c"), nullptr);
  EXPECT_EQ(e().find_any("c"), &child.object());
}

TEST_F(CoreTest, TransformsComposeThroughParents) {
  Object& p = e().create_object("p");
  Object& c = e().create_object("c", &p);
  p.set_position({10, 0, 0});
  p.set_euler_angles({0, 90, 0});
  c.set_local_position({0, 0, 1});
  EXPECT_NEAR(c.position().x, 11.0f, 1e-4);
  EXPECT_NEAR(c.position().z, 0.0f, 1e-4);
  c.set_position({0, 0, 0});
  EXPECT_NEAR(c.position().x, 0.0f, 1e-4);
  EXPECT_NEAR(p.euler_angles().y, 90.0f, 1e-3);
  EXPECT_EQ(p.child(0), &c);
  EXPECT_EQ(p.child(1), nullptr);
}

}  // namespace
}  // namespace fd

namespace fd {
namespace {

// No fixture here, so the test sets g_calls itself. Each round's frame finishes off its object,
// leaving no Recorder when the pointer is cleared.
TEST(Scheduler, CallsOfDestroyedBehavioursDoNotPileUp) {
  Engine e(test::quiet_config());
  std::vector<std::string> calls;
  g_calls = &calls;
  for (int round = 0; round < 10; ++round) {
    Object& o = e.create_object("o");
    auto& r = o.add_component<Recorder>();
    for (int i = 0; i < 500; ++i) r.invoke("ring", 1000.0f);  // far in the future
    e.destroy(o);
    e.frame();
  }
  EXPECT_EQ(e.scheduler().pending_count(e), 0u);
  // Ten rounds schedule 5000 calls in all, so staying under 2548 shows that entries of destroyed
  // behaviours are removed along the way, long before they fall due.
  EXPECT_LT(e.scheduler().size(), 2048u + 500u);
  g_calls = nullptr;
}

}  // namespace
}  // namespace fd
