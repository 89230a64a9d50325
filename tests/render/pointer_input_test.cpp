// What a person's clicks, holds and pause key reach on the game's screen: buttons on release
// over the same button, on-screen sticks while held, the full-screen ad and the consent form
// before anything of the game, and Esc through the pause and resume buttons.
#include "render/pointer_input.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/ui.hpp"
#include "kits/ads/ads_kit.hpp"
#include "kits/input/on_screen_controls.hpp"
#include "render/ads_overlay.hpp"
#include "render/scene_view.hpp"
#include "support/engine_fixture.hpp"

namespace fd::render {
namespace {

class PressLog : public Behaviour {
 public:
  std::vector<std::string> got;
  void play() { got.push_back("play"); }
  void pausebtn() { got.push_back("pausebtn"); }
  void Resume() { got.push_back("Resume"); }
  static void reflect(ClassBuilder<PressLog>& c) {
    c.method("play", &PressLog::play)
        .method("pausebtn", &PressLog::pausebtn)
        .method("Resume", &PressLog::Resume);
  }
};
FD_REGISTER_COMPONENT(PressLog)

class PointerInputTest : public test::EngineTest {
 protected:
  void SetUp() override {
    Object& handler = e().create_object("handler");
    log_ = &handler.add_component<PressLog>();
    canvas_ = &e().create_object("canvas");
    canvas_->add_component<Canvas>();
  }
  // A button of 200 x 100 reference pixels centred at `at`, bound to `method`.
  Button& button(const std::string& method, glm::vec2 at) {
    Object& o = e().create_object(method, canvas_);
    auto& b = o.add_component<Button>();
    b.anchor_min = b.anchor_max = {0, 0};
    b.pos = at;
    b.size = {200, 100};
    UiBinding bind;
    bind.target = &log_->object();
    bind.method = method;
    b.onClick.push_back(bind);
    return b;
  }
  // Lays the screen out as the window does before a press (2x: a 2560 x 1440 window).
  void layout() {
    DrawList list;
    view_.build(e(), 2560, 1440, {}, list);
    ads_.build(e(), view_, {}, list);
  }
  void click(glm::vec2 down_px, glm::vec2 up_px) {
    layout();
    input_.down(e(), view_, ads_, down_px);
    layout();
    input_.up(e(), view_, ads_, up_px);
  }

  PressLog* log_ = nullptr;
  Object* canvas_ = nullptr;
  SceneView view_;
  AdsOverlay ads_;
  PointerInput input_;
};

TEST_F(PointerInputTest, AButtonIsPressedWhenThePointerComesUpOnIt) {
  button("play", {300, 300});  // window pixels 400..800 x 500..700
  layout();
  input_.down(e(), view_, ads_, {600, 600});
  EXPECT_TRUE(log_->got.empty()) << "pressed on the way down";
  layout();
  input_.up(e(), view_, ads_, {700, 650});
  EXPECT_EQ(log_->got, (std::vector<std::string>{"play"}));

  click({600, 600}, {1500, 1000});  // slid off before letting go
  click({1500, 1000}, {600, 600});  // went down elsewhere
  EXPECT_EQ(log_->got.size(), 1u);
}

// A double click on a button that swaps the panel: the second click lands on whatever the new
// panel has in the same place and must not press it (the store's OK under the menu's Store).
TEST_F(PointerInputTest, TheSecondClickOfADoubleClickPressesNothingNew) {
  Button& store = button("play", {300, 300});
  Button& ok = button("pausebtn", {300, 300});
  ok.object().set_active(false);
  auto swap = [&] {  // what the first press does: the next panel comes up in its place
    store.object().set_active(false);
    ok.object().set_active(true);
  };
  click({600, 600}, {600, 600});
  swap();
  e().frame();  // the second click, a few frames later
  click({600, 600}, {600, 600});
  EXPECT_EQ(log_->got, (std::vector<std::string>{"play"}));
  e().run_seconds(PointerInput::kSettleSeconds);
  click({600, 600}, {600, 600});  // a click of its own
  EXPECT_EQ(log_->got, (std::vector<std::string>{"play", "pausebtn"}));
  // The same button twice in a row is pressed twice.
  click({600, 600}, {600, 600});
  EXPECT_EQ(log_->got, (std::vector<std::string>{"play", "pausebtn", "pausebtn"}));
}

TEST_F(PointerInputTest, AStickFollowsThePointerWhileHeldAndLetsGoOnRelease) {
  Object& o = e().create_object("stick", canvas_);
  auto& img = o.add_component<Image>();
  img.anchor_min = img.anchor_max = {0, 1};
  img.pos = {150, -150};
  img.size = {200, 200};  // window pixels 100..500 x 940..1340, centre (300, 1140)
  o.add_component<kits::TouchStick>();
  e().frame();
  layout();
  input_.down(e(), view_, ads_, {499.9f, 1140});  // full right
  e().frame();
  EXPECT_NEAR(e().input().axis("move_x"), 1.0f, 1e-3f);
  EXPECT_NEAR(e().input().axis("move_y"), 0.0f, 1e-4f);
  input_.move(e(), view_, {300, 1040});  // half up
  e().frame();
  EXPECT_NEAR(e().input().axis("move_x"), 0.0f, 1e-4f);
  EXPECT_NEAR(e().input().axis("move_y"), 0.5f, 1e-4f);
  layout();
  input_.up(e(), view_, ads_, {300, 1040});
  e().frame();
  EXPECT_FALSE(input_.holding_control());
  EXPECT_EQ(e().input().axis("move_y"), 0.0f);
}

TEST_F(PointerInputTest, AFullScreenAdTakesEveryPressAndItsCloseButtonClosesIt) {
  auto& kit = ads::install(e(), {ads::Profile::Fill, 1, true});
  button("play", {640, 360});  // under the ad, window centre
  ASSERT_TRUE(kit.open_full_screen({"primary", ads::Format::Interstitial, "unit", "Test Ad", 0.0}, nullptr));
  click({1280, 720}, {1280, 720});
  EXPECT_TRUE(log_->got.empty());
  ASSERT_NE(kit.full_screen(), nullptr);

  // The close button sits in the top right corner.
  click({2560 - 48 - 64, 48 + 64}, {2560 - 48 - 64, 48 + 64});
  EXPECT_EQ(kit.full_screen(), nullptr);
  EXPECT_TRUE(log_->got.empty());
  // Right after the close, a click (a double click's second half) presses nothing under it;
  // once the screen has settled the game below takes presses again.
  click({2560 - 48 - 64, 48 + 64}, {2560 - 48 - 64, 48 + 64});
  click({1280, 720}, {1280, 720});
  EXPECT_TRUE(log_->got.empty());
  e().run_seconds(PointerInput::kSettleSeconds);
  click({1280, 720}, {1280, 720});
  EXPECT_EQ(log_->got, (std::vector<std::string>{"play"}));
}

TEST_F(PointerInputTest, TheConsentFormIsAnsweredByItsButtons) {
  auto& kit = ads::install(e(), {ads::Profile::Fill, 1, true});
  auto& consent = kit.consent();
  consent.auto_answer = false;
  consent.set_form_available(true);
  ads::ConsentRequestParameters req;
  req.consent_debug_settings.debug_geography = ads::DebugGeography::EEA;
  consent.update(req, nullptr);
  e().run_seconds(1.0);
  std::shared_ptr<ads::ConsentForm> form;
  consent.load_form([&](std::shared_ptr<ads::ConsentForm> f, std::optional<ads::FormError>) { form = f; });
  e().run_seconds(1.0);
  ASSERT_TRUE(form);
  form->show(nullptr);
  e().run_seconds(0.5);
  ASSERT_TRUE(consent.form_showing());

  button("play", {640, 360});
  click({100, 100}, {100, 100});  // outside the form: nothing
  EXPECT_TRUE(consent.form_showing());
  // The form's right-hand button (consent): right of the centre, near the bottom of the form.
  click({1280 + 300, 720 + 250}, {1280 + 300, 720 + 250});
  EXPECT_FALSE(consent.form_showing());
  EXPECT_EQ(consent.choice(), std::optional<bool>(true));
  EXPECT_TRUE(log_->got.empty());
}

TEST_F(PointerInputTest, ThePauseKeyResumesWhenThePanelIsUpAndPausesOtherwise) {
  EXPECT_EQ(press_pause_key(e()), nullptr);  // no such buttons on this screen
  Button& pause = button("pausebtn", {1200, 50});
  Button& resume = button("Resume", {640, 360});
  resume.object().set_active(false);
  EXPECT_EQ(press_pause_key(e()), &pause);
  resume.object().set_active(true);
  EXPECT_EQ(press_pause_key(e()), &resume);
  resume.interactable = false;
  EXPECT_EQ(press_pause_key(e()), &pause);
  EXPECT_EQ(log_->got, (std::vector<std::string>{"pausebtn", "Resume", "pausebtn"}));

  // With the screen's layout: the level-complete panel over everything leaves the pause
  // button shown but out of reach, and Esc pauses nothing behind it.
  log_->got.clear();
  Object& done = e().create_object("CompletePanel");
  done.add_component<Canvas>().sort_order = 40;
  auto& cover = e().create_object("cover", &done).add_component<Image>();
  cover.anchor_min = {0, 0};
  cover.anchor_max = {1, 1};
  layout();
  EXPECT_EQ(press_pause_key(e(), &view_), nullptr);
  done.set_active(false);
  layout();
  EXPECT_EQ(press_pause_key(e(), &view_), &pause);
  EXPECT_EQ(log_->got, (std::vector<std::string>{"pausebtn"}));
}

// The settings panel's controls by pointer: a slider takes the value under the pointer from
// the press through the drag to the release (its bindings with it); a toggle flips when the
// pointer comes up on it, not when it slides off.
TEST_F(PointerInputTest, SlidersFollowThePointerAndTogglesFlipOnRelease) {
  Object& so = e().create_object("volume", canvas_);
  auto& slider = so.add_component<Slider>();
  slider.anchor_min = slider.anchor_max = {0, 0};
  slider.pivot = {0, 0};
  slider.pos = {100, 100};  // window pixels 200..1000 x 200..260
  slider.size = {400, 30};
  Object& to = e().create_object("mute", canvas_);
  auto& toggle = to.add_component<Toggle>();
  toggle.anchor_min = toggle.anchor_max = {0, 0};
  toggle.pos = {300, 400};  // window pixels 540..660 x 740..860
  toggle.size = {60, 60};

  layout();
  input_.down(e(), view_, ads_, {400, 230});
  EXPECT_NEAR(slider.value(), 0.25f, 1e-3f);
  input_.move(e(), view_, {800, 230});
  EXPECT_NEAR(slider.value(), 0.75f, 1e-3f);
  input_.move(e(), view_, {1600, 600});  // past its end, off the bar: still held, clamped
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
  layout();
  input_.up(e(), view_, ads_, {300, 230});
  EXPECT_NEAR(slider.value(), 0.125f, 1e-3f);
  input_.move(e(), view_, {900, 230});  // let go: no longer follows
  EXPECT_NEAR(slider.value(), 0.125f, 1e-3f);

  click({600, 800}, {610, 810});
  EXPECT_TRUE(toggle.isOn);
  click({600, 800}, {1500, 1200});
  EXPECT_TRUE(toggle.isOn) << "slid off before letting go";
  click({600, 800}, {600, 800});
  EXPECT_FALSE(toggle.isOn);
  toggle.interactable = false;
  click({600, 800}, {600, 800});
  EXPECT_FALSE(toggle.isOn);
}

}  // namespace
}  // namespace fd::render
