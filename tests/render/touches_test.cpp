// Fingers on a touch screen, each its own pointer: a pedal held by one finger and a steering
// button by another act together, lifting one lets go of that one only, and a finger that
// went down on a button presses it when it comes up there, as a mouse click does.
#include "render/web_touch.hpp"

#include <gtest/gtest.h>

#include "engine/ui/ui.hpp"
#include "kits/input/on_screen_controls.hpp"
#include "render/ads_overlay.hpp"
#include "render/scene_view.hpp"
#include "support/engine_fixture.hpp"

namespace fd::render {
namespace {

class TapLog : public Behaviour {
 public:
  int taps = 0;
  void horn() { ++taps; }
  static void reflect(ClassBuilder<TapLog>& c) { c.method("horn", &TapLog::horn); }
};
FD_REGISTER_COMPONENT(TapLog)

class TouchesTest : public test::EngineTest {
 protected:
  void SetUp() override {
    canvas_ = &e().create_object("canvas");
    canvas_->add_component<Canvas>();
    // Window pixels at 2x (2560 x 1440): the pedal at 2000..2400 x 1000..1400, the steering
    // button at 100..500 x 1000..1400, the horn button at 1100..1500 x 100..300.
    hold("pedal", {1100, 600}, "accel", 1.0f);
    hold("left", {150, 600}, "steer", -1.0f);
    Object& handler = e().create_object("handler");
    log_ = &handler.add_component<TapLog>();
    Object& o = e().create_object("horn", canvas_);
    auto& b = o.add_component<Button>();
    b.anchor_min = b.anchor_max = {0, 0};
    b.pos = {650, 100};
    b.size = {200, 100};
    UiBinding bind;
    bind.target = &handler;
    bind.method = "horn";
    b.onClick.push_back(bind);
    e().frame();
  }
  void hold(const std::string& name, glm::vec2 at, const std::string& axis, float value) {
    Object& o = e().create_object(name, canvas_);
    auto& img = o.add_component<Image>();
    img.anchor_min = img.anchor_max = {0, 0};
    img.pos = at;
    img.size = {200, 200};
    auto& hb = o.add_component<kits::HoldButton>();
    hb.axis = axis;
    hb.value = value;
  }
  void pump(std::initializer_list<TouchEvent> events) {
    for (const TouchEvent& t : events) Touches::queue(t);
    touches_.pump(e(), view_, ads_, [this] {
      DrawList list;
      view_.build(e(), 2560, 1440, {}, list);
      ads_.build(e(), view_, {}, list);
    });
    e().frame();
  }

  Object* canvas_ = nullptr;
  TapLog* log_ = nullptr;
  SceneView view_;
  AdsOverlay ads_;
  Touches touches_;
};

TEST_F(TouchesTest, TwoFingersHoldTwoControlsAtOnceAndLetGoOneByOne) {
  pump({{7, TouchPhase::Down, {2200, 1200}}, {9, TouchPhase::Down, {300, 1200}}});
  EXPECT_EQ(e().input().axis("accel"), 1.0f);
  EXPECT_EQ(e().input().axis("steer"), -1.0f);
  EXPECT_TRUE(touches_.any_down());

  pump({{9, TouchPhase::Up, {300, 1200}}});
  EXPECT_EQ(e().input().axis("accel"), 1.0f) << "lifting the steering finger let go of the pedal";
  EXPECT_EQ(e().input().axis("steer"), 0.0f);

  pump({{7, TouchPhase::Up, {2200, 1200}}});
  EXPECT_EQ(e().input().axis("accel"), 0.0f);
  EXPECT_FALSE(touches_.any_down());
}

TEST_F(TouchesTest, AFingerPressesAButtonWhenItComesUpOnItWhileAnotherHoldsThePedal) {
  pump({{1, TouchPhase::Down, {2200, 1200}}, {2, TouchPhase::Down, {1300, 200}}});
  EXPECT_EQ(log_->taps, 0) << "pressed on the way down";
  pump({{2, TouchPhase::Move, {1320, 210}}, {2, TouchPhase::Up, {1320, 210}}});
  EXPECT_EQ(log_->taps, 1);
  EXPECT_EQ(e().input().axis("accel"), 1.0f);
  // Moves and ends of a finger never seen going down change nothing.
  pump({{5, TouchPhase::Move, {1300, 200}}, {5, TouchPhase::Up, {1300, 200}}});
  EXPECT_EQ(log_->taps, 1);
}

// A double tap is two touches: the second, right after the first, presses nothing the first
// one's press brought up under it; a tap of its own later does.
TEST_F(TouchesTest, TheSecondTapOfADoubleTapPressesNothingNew) {
  Object* horn = e().find_any("horn");
  ASSERT_NE(horn, nullptr);
  horn->set_active(false);
  // The first tap presses a button elsewhere, and with it the horn comes up.
  Object& other = e().create_object("other", canvas_);
  auto& b = other.add_component<Button>();
  b.anchor_min = b.anchor_max = {0, 0};
  b.pos = {650, 400};
  b.size = {200, 100};
  e().frame();
  pump({{4, TouchPhase::Down, {1300, 800}}, {4, TouchPhase::Up, {1300, 800}}});
  horn->set_active(true);
  e().frame();
  pump({{5, TouchPhase::Down, {1300, 200}}, {5, TouchPhase::Up, {1300, 200}}});
  EXPECT_EQ(log_->taps, 0) << "the second tap pressed the horn that came up under it";
  e().run_seconds(PointerInput::kSettleSeconds);
  pump({{6, TouchPhase::Down, {1300, 200}}, {6, TouchPhase::Up, {1300, 200}}});
  EXPECT_EQ(log_->taps, 1);
}

}  // namespace
}  // namespace fd::render
