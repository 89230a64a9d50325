// The level's own panels on the game's real scene, as the window lays them out: paused or done,
// the player's character (in the middle of the follow camera's picture) stays in sight at
// every window shape, no opaque part of a panel over her, while the panel's buttons stay
// reachable inside the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/core/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui.hpp"
#include "gameplay/GamePlayHandler.hpp"
#include "kits/ads/ads_kit.hpp"
#include "render/pointer_input.hpp"
#include "render/scene_view.hpp"

namespace fd::render {
namespace {

class LevelPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineConfig cfg;
    cfg.scenes_dir = FD_SOURCE_SCENES;
    cfg.echo_log = false;
    cfg.capture_log = true;
    e = std::make_unique<Engine>(cfg);
    ads::install(*e, {ads::Profile::NoFill, 1, true});  // no interstitial over the panel
    ASSERT_TRUE(e->scenes().load("GamePlay"));
    e->run_seconds(4.0);  // the level's opening fade is over, the mother walks
    player = e->find_object("player1");
    ASSERT_NE(player, nullptr);
  }
  // Where the middle of the player's body is on a w x h window, from the camera that draws.
  static glm::vec2 on_screen(const DrawList& l, glm::vec3 p, int w, int h) {
    const Camera& c = l.camera;
    const glm::vec3 fwd = c.rotation * glm::vec3(0, 0, c.plus_z_forward ? 1 : -1);
    const glm::vec3 right = c.rotation * glm::vec3(1, 0, 0), up = c.rotation * glm::vec3(0, 1, 0);
    const glm::vec3 d = p - c.position;
    const float z = std::max(glm::dot(d, fwd), 0.01f);
    const float th = std::tan(glm::radians(c.fov_deg) * 0.5f), aspect = static_cast<float>(w) / h;
    const glm::vec2 ndc{glm::dot(d, right) / (z * th * aspect), glm::dot(d, up) / (z * th)};
    return {(ndc.x + 1.0f) * 0.5f * w, (1.0f - ndc.y) * 0.5f * h};
  }
  // What covers the points of the player's body on screen: each opaque-looking item of the UI.
  std::string covering(int w, int h) {
    SceneView view;
    DrawList list;
    view.build(*e, w, h, {}, list);
    std::ostringstream faults;
    for (float up : {0.9f, 1.5f}) {
      const glm::vec2 p = on_screen(list, player->position() + glm::vec3(0, up, 0), w, h);
      if (p.x < 0 || p.y < 0 || p.x > w || p.y > h)
        faults << "the player is off the screen at " << up << " m; ";
      for (const UiItem& item : list.ui) {
        const auto* r = std::get_if<UiRect>(&item);
        if (!r || r->colour.a < 0.5f) continue;
        const Rect& b = r->rect;
        if (p.x >= b.x && p.y >= b.y && p.x < b.x + b.w && p.y < b.y + b.h)
          faults << "a rect at (" << b.x << ", " << b.y << ") " << b.w << "x" << b.h << " of alpha "
                 << r->colour.a << " over her at " << up << " m; ";
      }
    }
    // The panel's buttons are all there to press, inside the window.
    int buttons = 0;
    for (const auto& wd : view.reachable_widgets()) {
      const auto* b = wd.object->get_component<Button>();
      if (!b || wd.object->name() == "PauseButton") continue;
      ++buttons;
      if (wd.rect.x < 0 || wd.rect.y < 0 || wd.rect.x + wd.rect.w > w || wd.rect.y + wd.rect.h > h)
        faults << wd.object->name() << " reaches out of the window; ";
    }
    if (buttons < 3) faults << "only " << buttons << " of the panel's buttons can be reached; ";
    return faults.str();
  }

  std::unique_ptr<Engine> e;
  Object* player = nullptr;
};

const struct Window {
  const char* name;
  int w, h;
} kWindows[] = {{"854x480", 854, 480},
                {"1920x1080", 1920, 1080},
                {"a phone upright 480x854", 480, 854},
                {"very wide 2560x600", 2560, 600},
                {"small 640x360", 640, 360}};

TEST_F(LevelPanels, PausedThePlayerStaysInSight) {
  Button* pause = e->find_object("PauseButton")->get_component<Button>();
  ASSERT_TRUE(e->ui().press(*pause));
  e->frame();
  ASSERT_TRUE(e->find_object("pausepnl"));
  for (const Window& w : kWindows) EXPECT_EQ(covering(w.w, w.h), "") << w.name;
}

TEST_F(LevelPanels, DoneThePlayerStaysInSight) {
  GamePlayHandler::instance->Complete();
  e->frame();
  ASSERT_TRUE(e->find_object("CompletePanel"));
  for (const Window& w : kWindows) EXPECT_EQ(covering(w.w, w.h), "") << w.name;
}

// During the fade after a cutscene the level goes on: the pause button takes a click and Esc.
TEST_F(LevelPanels, TheFadeLetsThePauseButtonBePressed) {
  Object* fade = e->find_any("FadeImage");
  ASSERT_NE(fade, nullptr);
  fade->set_active(true);
  SceneView view;
  DrawList list;
  view.build(*e, 854, 480, {}, list);
  Object* pause = e->find_object("PauseButton");
  Rect r;
  ASSERT_TRUE(view.rect_of(*pause, r));
  EXPECT_EQ(view.button_at({r.x + r.w * 0.5f, r.y + r.h * 0.5f}), pause->get_component<Button>());
  EXPECT_EQ(press_pause_key(*e, &view), pause->get_component<Button>());
  EXPECT_TRUE(e->find_object("pausepnl"));
}

// The way marker's edge arrow and its distance go wherever the next spot lies, the badge of a
// new character among them: the badge is drawn over them so that its name stays readable.
TEST_F(LevelPanels, TheNewCharactersBadgeIsDrawnOverTheWayMarker) {
  Object* badge = e->find_any("PlayerBadge");
  ASSERT_NE(badge, nullptr);
  badge->set_active(true);
  for (const char* name : {"WayMarker", "WayDistance"}) {
    SCOPED_TRACE(name);
    Object* marker = e->find_any(name);
    ASSERT_NE(marker, nullptr);
    marker->set_active(true);
    SceneView view;
    DrawList list;
    view.build(*e, 1280, 720, {}, list);
    Rect b, m;
    ASSERT_TRUE(view.rect_of(*badge, b));
    // The marker moved onto the badge, as the edge arrow stands when the spot is up and left.
    auto* el = marker->get_component<UiElement>();
    el->pos = {b.x + 40.0f, b.y + 30.0f};
    view.build(*e, 1280, 720, {}, list);
    ASSERT_TRUE(view.rect_of(*marker, m));
    const glm::vec2 both{std::max(b.x, m.x) + 2.0f, std::max(b.y, m.y) + 2.0f};
    ASSERT_TRUE(both.x < std::min(b.x + b.w, m.x + m.w) && both.y < std::min(b.y + b.h, m.y + m.h));
    const Object* top = view.element_at(both);
    for (; top && top != badge && top != marker; top = top->parent()) {}
    EXPECT_EQ(top, badge);
    marker->set_active(false);
  }
}

}  // namespace
}  // namespace fd::render
