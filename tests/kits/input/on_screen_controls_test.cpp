// Held on-screen controls write the input layer while held and shown, and only on change.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"
#include "kits/input/on_screen_controls.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

using kits::OnScreenInput;

class OnScreenControlsTest : public test::EngineTest {
 protected:
  Object* canvas = nullptr;
  void SetUp() override {
    canvas = &e().create_object("RccCanvas");
    canvas->add_component<Canvas>();
  }
  // A 100x100 control whose top-left corner is at (x, y) in reference pixels.
  Object& control(const std::string& name, float x, float y) {
    Object& o = e().create_object(name, canvas);
    auto& img = o.add_component<Image>();
    img.anchor_min = img.anchor_max = {0, 0};
    img.pivot = {0, 0};
    img.pos = {x, y};
    img.size = {100, 100};
    return o;
  }
  kits::HoldButton& button(const std::string& name, float x, float y, const std::string& axis, float v) {
    auto& b = control(name, x, y).add_component<kits::HoldButton>();
    b.axis = axis;
    b.value = v;
    return b;
  }
  OnScreenInput& screen() { return OnScreenInput::of(e()); }
  float axis(const char* n) const { return engine->input().axis(n); }
};

TEST_F(OnScreenControlsTest, APedalHeldByAPointerSetsItsAxisUntilLetGo) {
  button("accel", 1100, 500, "throttle", 1.0f);
  screen().pointer_down(1, {1150, 550});
  e().frame();
  EXPECT_EQ(axis("throttle"), 1.0f);
  screen().pointer_move(1, {1300, 100});  // sliding off keeps the hold
  e().frame();
  EXPECT_EQ(axis("throttle"), 1.0f);
  screen().pointer_up(1);
  e().frame();
  EXPECT_EQ(axis("throttle"), 0.0f);
  screen().pointer_down(2, {10, 10});  // nothing there
  e().frame();
  EXPECT_EQ(axis("throttle"), 0.0f);
}

TEST_F(OnScreenControlsTest, ButtonsOnOneAxisAddUpAndBrakeButtonsHoldTheirButton) {
  Object& left = button("left", 0, 500, "steer", -1.0f).object();
  Object& right = button("right", 120, 500, "steer", 1.0f).object();
  auto& brake = control("brake", 1100, 300).add_component<kits::HoldButton>();
  brake.button = "brake";
  screen().hold(left);
  e().frame();
  EXPECT_EQ(axis("steer"), -1.0f);
  screen().hold(right);
  screen().hold(brake.object());
  e().frame();
  EXPECT_EQ(axis("steer"), 0.0f);
  EXPECT_TRUE(e().input().button("brake"));
  screen().release(left);
  screen().release(brake.object());
  e().frame();
  EXPECT_EQ(axis("steer"), 1.0f);
  EXPECT_FALSE(e().input().button("brake"));
}

// The steered character changed (the input let go of everything): a finger still on the
// pedal holds nothing until it touches again.
TEST_F(OnScreenControlsTest, AfterEverythingIsLetGoAFingerStillDownHoldsNothing) {
  button("accel", 1100, 500, "throttle", 1.0f);
  screen().pointer_down(1, {1150, 550});
  e().frame();
  ASSERT_EQ(axis("throttle"), 1.0f);
  e().input().release_all();
  EXPECT_EQ(axis("throttle"), 0.0f);
  screen().pointer_move(1, {1160, 560});
  e().run_frames(3);
  EXPECT_EQ(axis("throttle"), 0.0f);
  screen().pointer_up(1);
  screen().pointer_down(1, {1150, 550});
  e().frame();
  EXPECT_EQ(axis("throttle"), 1.0f);
}

TEST_F(OnScreenControlsTest, HidingTheControlsLetsGoAndHiddenOnesCannotBePressed) {
  button("accel", 1100, 500, "throttle", 1.0f);
  screen().pointer_down(1, {1150, 550});
  e().frame();
  canvas->set_active(false);
  e().frame();
  EXPECT_EQ(axis("throttle"), 0.0f);
  canvas->set_active(true);
  e().frame();
  EXPECT_EQ(axis("throttle"), 0.0f);  // the old hold does not come back
  canvas->set_active(false);
  screen().pointer_down(3, {1150, 550});
  e().frame();
  EXPECT_EQ(axis("throttle"), 0.0f);
}

TEST_F(OnScreenControlsTest, OtherDevicesKeepTheAxisWhileNoControlChanges) {
  Object& accel = button("accel", 1100, 500, "throttle", 1.0f).object();
  e().frame();
  e().input().set_axis("throttle", 0.5f);  // a key or a program
  e().run_frames(3);
  EXPECT_EQ(axis("throttle"), 0.5f);
  screen().hold(accel);
  e().frame();
  screen().release(accel);
  e().frame();
  EXPECT_EQ(axis("throttle"), 0.0f);
  // A destroyed control that was held lets go too.
  screen().hold(accel);
  e().frame();
  e().destroy(accel);
  e().run_frames(2);
  EXPECT_EQ(axis("throttle"), 0.0f);
}

TEST_F(OnScreenControlsTest, TheStickGivesTheOffsetFromItsCentre) {
  Object& pad = control("stick", 100, 500);  // centre (150, 550), reach 50
  pad.add_component<kits::TouchStick>();
  screen().pointer_down(1, {150, 550});
  e().frame();
  EXPECT_EQ(axis("move_x"), 0.0f);
  screen().pointer_move(1, {175, 525});  // right and up
  e().frame();
  EXPECT_NEAR(axis("move_x"), 0.5f, 1e-5f);
  EXPECT_NEAR(axis("move_y"), 0.5f, 1e-5f);
  screen().pointer_move(1, {150, 650});  // far down: length 1
  e().frame();
  EXPECT_NEAR(axis("move_y"), -1.0f, 1e-5f);
  screen().pointer_up(1);
  e().frame();
  EXPECT_EQ(axis("move_x"), 0.0f);
  EXPECT_EQ(axis("move_y"), 0.0f);
}

}  // namespace
}  // namespace fd
