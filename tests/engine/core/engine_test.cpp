// The frame and the lifecycle: creation before start, the order of one frame's phases,
// guarded callbacks, deferred destruction.
#include "engine/core/engine.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/physics/colliders.hpp"
#include "engine/scene/scene_manager.hpp"
#include "support/behaviours.hpp"

namespace fd {
namespace {

using test::Recorder;

class EngineCore : public test::RecorderTest {};

TEST_F(EngineCore, AllCreationCallbacksOfASceneRunBeforeAnyStart) {
  e().scenes().set_build({"s"});
  e().scenes().add_scene("s", [this](Engine&) {
    make("a");
    make("b");
  });
  e().scenes().load("s");
  e().frame();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"awake a", "awake b", "enable a", "enable b", "start a", "start b"}));
}

// One frame with something in every phase: each writes its line, and the lines come in the
// frame's numbered order (engine.hpp): start of new behaviours, triggers after the physics
// step, per-frame updates, due timed calls, routine steps, after-update callbacks, drawing,
// and last the objects destroyed during the frame.
TEST_F(EngineCore, OneFrameRunsItsPhasesInOrder) {
  Object& walker = e().create_object("walker");
  walker.set_position({-10, 0, 0});
  walker.add_component<Rigidbody>().isKinematic = true;
  walker.add_component<CapsuleCollider>();
  Recorder& spot = make("spot");
  auto& box = spot.object().add_component<BoxCollider>();
  box.is_trigger = true;
  box.size = {2, 2, 2};
  Recorder& a = make("a");
  Recorder& gone = make("gone");
  e().frame();

  make("fresh");  // awake and enable now, start in the next frame
  a.log_frames = true;
  walker.set_position({0, 0, 0});
  a.invoke("ring", 0.0f);
  a.start_routine(a.steps("step"));  // first wait: the next frame
  e().destroy(gone.object());
  e().on_draw = [this] { calls.push_back("draw"); };
  calls.clear();
  e().frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"start fresh", "enter spot", "update a", "ring a", "step a",
                                             "late_update a", "draw", "disable gone", "destroy gone"}));
}

TEST_F(EngineCore, MissingReferenceEndsOnlyThatCallback) {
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

// Component::log_error names the component, its object and the callback the engine runs,
// whichever way the code got there: an update, a call from inside
// another component's callback (the outer callback is the one that runs), and nothing at
// all outside every callback.
TEST_F(EngineCore, LogErrorNamesTheCallbackThatRuns) {
  auto& a = make("a");
  auto& b = make("b");
  e().frame();
  a.on_update = [&b](Recorder& self) {
    self.log_error("first");
    b.log_error("second");
  };
  e().frame();
  a.on_update = nullptr;
  b.on_update = [](Recorder& self) { self.log_error("third"); };
  e().frame();
  b.on_update = nullptr;
  a.log_error("fourth");  // a test calling in, no callback runs
  std::vector<std::string> lines;
  for (auto& l : e().log().lines())
    if (l.level == LogLevel::Error) lines.push_back(l.text);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Recorder on 'a': first in update", "Recorder on 'b': second in update",
                                      "Recorder on 'b': third in update", "Recorder on 'a': fourth"}));
  EXPECT_STREQ(e().current_callback(), "");
}

TEST_F(EngineCore, TheCallbackNameIsRestoredAfterANestedGuardedCallAndAnError) {
  auto& a = make("a");
  std::vector<std::string> seen;
  e().guarded(a, "outer", [&] {
    seen.push_back(e().current_callback());
    e().guarded(a, "inner", [&] {
      seen.push_back(e().current_callback());
      throw std::runtime_error("boom");
    });
    seen.push_back(e().current_callback());
  });
  seen.push_back(e().current_callback());
  EXPECT_EQ(seen, (std::vector<std::string>{"outer", "inner", "outer", ""}));
  EXPECT_EQ(e().log().count_containing("Recorder on 'a': boom in inner"), 1);
}

TEST_F(EngineCore, DestructionWaitsForTheEndOfTheFrame) {
  auto& a = make("a");
  auto& b = make("b");
  b.log_frames = true;
  e().frame();
  a.on_update = [this, v = ObjRef(&b.object())](Recorder&) { e().destroy(v.get()); };
  calls.clear();
  e().frame();  // a runs before b: b is marked, skips its update, goes at the end
  EXPECT_EQ(calls, (std::vector<std::string>{"disable b", "destroy b"}));
  EXPECT_EQ(e().find_any("b"), nullptr);
}

// A signal is noticed by a frame hook at the start of a frame; the frame still runs to its
// end and may trace more, so the quit record is written once the loop is left and stays the
// trace's last line. A quit the game asked for first is not turned into a signal's.
TEST_F(EngineCore, SignalQuitIsTracedAfterTheFrameItStopped) {
  struct Case {
    bool game_quit_first;
    const char* want_last;
  };
  for (const Case c : {Case{false, "SIGTERM"}, Case{true, ""}}) {
    engine = std::make_unique<Engine>(test::quiet_config());
    Engine& eng = e();
    eng.trace().set_capture(true);
    eng.add_frame_hook([&eng, c] {
      if (c.game_quit_first) eng.app().quit();
      eng.app().quit_on_signal("SIGTERM");
    });
    eng.add_frame_hook([&eng] { eng.trace().emit("later in the frame"); });
    eng.frame();
    eng.app().end_signal_quit();
    eng.app().end_signal_quit();  // once only
    const auto& ev = eng.trace().events();
    ASSERT_FALSE(ev.empty());
    SCOPED_TRACE(c.game_quit_first ? "game quit first" : "signal only");
    EXPECT_EQ(eng.trace().events_of("quit").size(), 1u);
    if (*c.want_last) {
      EXPECT_EQ(ev.back().value("ev", ""), "quit");
      EXPECT_EQ(ev.back().value("signal", ""), c.want_last);
    } else {
      EXPECT_FALSE(eng.trace().events_of("quit").front().contains("signal"));
    }
  }
}

}  // namespace
}  // namespace fd
