// Menus by keyboard and gamepad: focus over what a person can reach, Enter presses, Esc the
// panel's back button, sliders by Left and Right; in a level the arrows stay with the player.
#include "render/menu_focus.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui.hpp"
#include "kits/input/on_screen_controls.hpp"
#include "render/scene_view.hpp"
#include "support/engine_fixture.hpp"

namespace fd::render {
namespace {

// Records button presses in call order, so one list shows both which buttons fired and in what
// sequence. A button reaches these methods by name through its onClick entry, so each name used
// there has to be registered in reflect.
class FocusLog : public Behaviour {
 public:
  std::vector<std::string> got;
  void play() { got.push_back("play"); }
  void settings() { got.push_back("settings"); }
  void back() { got.push_back("back"); }
  void pausebtn() { got.push_back("pausebtn"); }
  void under() { got.push_back("under"); }
  static void reflect(ClassBuilder<FocusLog>& c) {
    c.method("play", &FocusLog::play)
        .method("settings", &FocusLog::settings)
        .method("back", &FocusLog::back)
        .method("pausebtn", &FocusLog::pausebtn)
        .method("under", &FocusLog::under);
  }
};
FD_REGISTER_COMPONENT(FocusLog)

class MenuFocusTest : public test::EngineTest {
 protected:
  void SetUp() override {
    log_ = &e().create_object("handler").add_component<FocusLog>();
    canvas_ = &e().create_object("canvas");
    canvas_->add_component<Canvas>();
  }
  // The one string serves as the object's name, which focused() returns, and as the FocusLog
  // method the click calls. Both anchors sit at the canvas's top left, so `at` counts right and
  // down from there.
  Button& button(const std::string& method, glm::vec2 at, Object* parent = nullptr) {
    Object& o = e().create_object(method, parent ? parent : canvas_);
    auto& b = o.add_component<Button>();
    b.anchor_min = b.anchor_max = {0, 0};
    b.pos = at;
    b.size = {200, 80};
    b.onClick.push_back({ObjRef(&log_->object()), method, 0, false});
    return b;
  }
  // Lays the screen out anew before each key, since the focus works from what the view last built;
  // a control added or disabled between two calls therefore counts at the next key. No frame is
  // run, so the log checks rely on the click being called within handle().
  bool keys(MenuKeys k) {
    DrawList list;
    view_.build(e(), 1280, 720, {}, list);
    return focus_.handle(e(), view_, k);
  }
  // An empty name means that nothing has the focus.
  std::string focused() {
    Object* o = focus_.focused(e());
    return o ? o->name() : "";
  }
  static MenuKeys tab() { return {.next = true}; }
  static MenuKeys enter() { return {.press = true}; }

  FocusLog* log_ = nullptr;
  Object* canvas_ = nullptr;
  SceneView view_;
  // Kept between keys() calls, as moves start from the control focused last; each test gets a
  // fresh one with no focus shown.
  MenuFocus focus_;
};

TEST_F(MenuFocusTest, TabAndArrowsMoveTheFocusAndEnterPresses) {
  // play    settings
  //         back (cancel)
  button("play", {300, 200});
  button("settings", {900, 200});
  button("back", {900, 500}).cancel = true;

  EXPECT_TRUE(keys(enter()));  // the first key only shows the focus
  EXPECT_EQ(focused(), "play");
  EXPECT_TRUE(log_->got.empty());
  keys(tab());
  EXPECT_EQ(focused(), "settings");
  keys({.down = true});
  EXPECT_EQ(focused(), "back");
  keys({.up = true});
  EXPECT_EQ(focused(), "settings");
  keys({.left = true});
  EXPECT_EQ(focused(), "play");
  keys({.left = true});  // nothing further left: stays
  EXPECT_EQ(focused(), "play");
  // Going back from the first control wraps round to the last.
  keys({.previous = true});
  EXPECT_EQ(focused(), "back");
  keys(enter());
  // Tab wraps forward from back to play, so Space presses play. With the Enter before it the log
  // reads back, play; the very first Enter left no entry.
  keys(tab());
  keys({.space = true});
  EXPECT_EQ(log_->got, (std::vector<std::string>{"back", "play"}));
}

TEST_F(MenuFocusTest, EscPressesTheReachableBackButtonElsePauses) {
  Button& pause = button("pausebtn", {1200, 50});
  // Esc needs no focus shown first: with no cancel button on the screen it goes straight to the
  // pause button.
  EXPECT_TRUE(keys({.back = true}));
  Button& back = button("back", {640, 400});
  back.cancel = true;
  keys({.back = true});
  keys({.pad_back = true});
  // A disabled cancel button no longer counts as reachable, so the fourth key falls through to
  // pause again.
  back.interactable = false;
  keys({.back = true});
  EXPECT_EQ(log_->got, (std::vector<std::string>{"pausebtn", "back", "back", "pausebtn"}));
  (void)pause;
}

TEST_F(MenuFocusTest, ControlsUnderAPanelAreNotReachable) {
  button("under", {640, 360});
  Object& panel = e().create_object("panel", canvas_);
  auto& img = panel.add_component<Image>();
  // Anchors at opposite corners with no extra size stretch the panel over the whole canvas.
  // Created after the first button, it lies on top of it.
  img.anchor_min = {0, 0};
  img.anchor_max = {1, 1};
  img.size = {0, 0};
  Button& play = button("play", {640, 600});
  // As a child of the panel the button is drawn over it and stays reachable.
  play.object().set_parent(&panel, false);
  keys(tab());
  EXPECT_EQ(focused(), "play");
  keys(tab());
  EXPECT_EQ(focused(), "play") << "the covered button is skipped";
  keys(enter());
  EXPECT_EQ(log_->got, (std::vector<std::string>{"play"}));
}

TEST_F(MenuFocusTest, SlidersMoveByTenthsAndTogglesFlip) {
  Object& so = e().create_object("music", canvas_);
  auto& slider = so.add_component<Slider>();
  slider.anchor_min = slider.anchor_max = {0, 0};
  slider.pos = {640, 200};
  slider.size = {400, 30};
  slider.set_value(0.5f);
  Object& to = e().create_object("mute", canvas_);
  auto& toggle = to.add_component<Toggle>();
  toggle.anchor_min = toggle.anchor_max = {0, 0};
  toggle.pos = {640, 400};
  toggle.size = {60, 60};

  keys(tab());
  ASSERT_EQ(focused(), "music");
  // On a slider Left and Right change the value instead of moving the focus: 0.5 goes to 0.7 in
  // two steps, then back to 0.6. Up and Down still leave it.
  keys({.right = true});
  keys({.right = true});
  EXPECT_NEAR(slider.value(), 0.7f, 1e-5f);
  keys({.left = true});
  EXPECT_NEAR(slider.value(), 0.6f, 1e-5f);
  keys({.down = true});
  EXPECT_EQ(focused(), "mute");
  keys(enter());
  EXPECT_TRUE(toggle.isOn);
  keys(enter());
  EXPECT_FALSE(toggle.isOn);
}

// The ring stands a gap out from the control and is as round as the control's own face at
// that distance: a round button, a square toggle's box, a bar (square).
TEST_F(MenuFocusTest, TheFocusRingFollowsTheControlsOwnCorners) {
  button("play", {100, 100});
  Object& so = e().create_object("music", canvas_);
  auto& slider = so.add_component<Slider>();
  slider.anchor_min = slider.anchor_max = {0, 0};
  slider.pos = {640, 200};
  slider.size = {400, 30};
  Object& to = e().create_object("mute", canvas_);
  auto& toggle = to.add_component<Toggle>();
  toggle.anchor_min = toggle.anchor_max = {0, 0};
  toggle.pos = {640, 400};
  toggle.size = {60, 60};
  keys(tab());
  // The names stand in the order Tab visits them, as the Tab at the loop's end leads to the next
  // one.
  for (const char* name : {"play", "music", "mute"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(focused(), name);
    DrawList list;
    view_.build(e(), 1280, 720, {}, list);
    // The face the view drew for the control: the first rect over its whole rectangle.
    Rect at{};
    ASSERT_TRUE(view_.rect_of(*focus_.focused(e()), at));
    // Stays 0 if no rect matches, which fails the check for the two rounded controls below.
    float face_corner = 0.0f;
    // Only x and width are compared, to half a pixel. The search stops at the first match because
    // later items are drawn over the face.
    for (const UiItem& item : list.ui)
      if (const auto* r = std::get_if<UiRect>(&item);
          r && std::abs(r->rect.x - at.x) < 0.5f && std::abs(r->rect.w - at.w) < 0.5f) {
        face_corner = r->corner_radius;
        break;
      }
    const std::size_t before = list.ui.size();
    focus_.decorate(view_, list);
    ASSERT_EQ(list.ui.size(), before + 1);
    const auto& ring = std::get<UiRect>(list.ui.back());
    const float gap = at.x - ring.rect.x;
    EXPECT_GT(gap, 0.0f);
    EXPECT_EQ(ring.colour.a, 0.0f) << "a ring, not a block";
    EXPECT_GT(ring.border_width, 0.0f);
    if (std::string(name) == "music") {
      EXPECT_EQ(ring.corner_radius, 0.0f);
    } else {
      EXPECT_GT(face_corner, 0.0f);
      // Corners that share a centre grow by the distance between them: a face corner of 12 with a
      // gap of 4 needs a ring corner of 16. The square bar above is the exception and keeps 0.
      EXPECT_NEAR(ring.corner_radius, face_corner + gap, 0.01f);
    }
    keys(tab());
  }
}

// In a level (an on-screen stick in reach) the arrows and Space move the player, not the
// focus, and Enter presses only a control tabbed to; the gamepad's B is the handbrake there.
TEST_F(MenuFocusTest, InALevelTheArrowsStayWithThePlayer) {
  Object& stick = e().create_object("stick", canvas_);
  auto& img = stick.add_component<Image>();
  img.anchor_min = img.anchor_max = {0, 1};
  img.pos = {150, -150};
  img.size = {200, 200};
  stick.add_component<kits::TouchStick>();
  button("pausebtn", {1200, 50});
  // False tells the caller the key was not used, leaving it to the player.
  EXPECT_FALSE(keys({.right = true}));
  EXPECT_FALSE(keys({.space = true}));
  // Unlike in a menu, Enter with nothing focused does not even show the focus.
  EXPECT_FALSE(keys(enter()));
  EXPECT_FALSE(keys({.pad_back = true}));
  EXPECT_TRUE(log_->got.empty());
  // The first Tab lands on the pause button: the stick is no stop for the focus.
  keys(tab());
  EXPECT_EQ(focused(), "pausebtn");
  keys(enter());
  EXPECT_EQ(log_->got, (std::vector<std::string>{"pausebtn"}));
}

}  // namespace
}  // namespace fd::render
