// The menus' screens on the game's real scenes, laid out as the window does at any shape: every
// button a person can reach lies inside the window and clear of the banner's slot (top centre),
// and in a window wider than 16:9 the buttons' card stays at the right edge, as at 16:9.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/ui.hpp"
#include "render/scene_view.hpp"

namespace fd::render {
namespace {

std::string faults_at(Engine& e, int w, int h, bool card_at_right) {
  SceneView view;
  DrawList list;
  view.build(e, w, h, {}, list);
  const float s = view.ui_scale();
  // The banner: 320 x 50 points, 1.5 reference pixels a point, at the top centre.
  const Rect banner{(w - 480.0f * s) * 0.5f, 0.0f, 480.0f * s, 75.0f * s};
  std::ostringstream out;
  int buttons = 0;
  for (const auto& wd : view.reachable_widgets()) {
    const Rect& r = wd.rect;
    const std::string name = wd.object->name();
    ++buttons;
    if (r.x < 0 || r.y < 0 || r.x + r.w > w + 0.5f || r.y + r.h > h + 0.5f)
      out << name << " out of the window; ";
    if (r.x < banner.x + banner.w && banner.x < r.x + r.w && r.y < banner.y + banner.h)
      out << name << " under the banner's slot; ";
    if (card_at_right && r.x < w * 0.5f) out << name << " left of the middle; ";
  }
  if (buttons == 0) out << "nothing to press; ";
  return out.str();
}

TEST(MenuLayout, TheMainMenusPanelsKeepTheirButtonsInReachAtEveryWindowShape) {
  EngineConfig cfg;
  cfg.scenes_dir = FD_SOURCE_SCENES;
  cfg.echo_log = false;
  cfg.capture_log = true;
  Engine e(cfg);
  e.store().set_int("Check", 1);
  ASSERT_TRUE(e.scenes().load("Main Menu"));
  e.frame();
  const struct {
    const char* name;
    int w, h;
    bool wide;
  } windows[] = {{"854x480", 854, 480, false},
                 {"1920x1080", 1920, 1080, false},
                 {"480x854", 480, 854, false},
                 {"2560x600", 2560, 600, true},
                 {"3000x400", 3000, 400, true}};
  for (const char* panel : {"MainMenuPenal", "SettingPenal", "StorePanel", "ExitPenal", "ModeSelection"}) {
    for (const char* p : {"MainMenuPenal", "SettingPenal", "StorePanel", "ExitPenal", "ModeSelection"})
      e.find_any(p)->set_active(std::string(p) == panel);
    for (const auto& w : windows) EXPECT_EQ(faults_at(e, w.w, w.h, w.wide), "") << panel << " at " << w.name;
  }
}

}  // namespace
}  // namespace fd::render
