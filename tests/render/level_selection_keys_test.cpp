// The level selection by keyboard on the game's real scene: locked tiles take the focus like
// open ones, and Enter on one says why it is locked, as a click does, without starting it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "engine/core/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/ui.hpp"
#include "render/menu_focus.hpp"
#include "render/scene_view.hpp"

namespace fd::render {
namespace {

class LevelSelectionKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineConfig cfg;
    cfg.scenes_dir = FD_SOURCE_SCENES;
    cfg.echo_log = false;
    cfg.capture_log = true;
    e = std::make_unique<Engine>(cfg);
  }
  void open(int unlock) {
    e->store().set_int("Unlock", unlock);
    ASSERT_TRUE(e->scenes().load("Level Selection"));
    e->frame();
  }
  bool keys(MenuKeys k, int w = 1280, int h = 720) {
    DrawList list;
    view.build(*e, w, h, {}, list);
    const bool did = focus.handle(*e, view, k);
    e->frame();
    return did;
  }
  std::string focused() {
    Object* o = focus.focused(*e);
    return o ? o->name() : "";
  }
  std::string hint() {
    Object* o = e->find_any("LockedHint");
    auto* t = o ? o->get_component<Text>() : nullptr;
    return t ? t->text : "(no hint)";
  }
  std::unique_ptr<Engine> e;
  SceneView view;
  MenuFocus focus;
};

// Tab goes over every tile, locked or open, in reading order; Enter on an open one starts
// it, on a locked one says which level opens it and starts nothing.
TEST_F(LevelSelectionKeys, LockedTilesTakeTheFocusAndEnterSaysWhyTheyAreLocked) {
  const struct {
    const char* name;
    int unlock;  // levels 0..unlock are open
    int tabs;    // Tab presses from the first tile
    std::string hint;
    bool starts;
  } cases[] = {
      {"the first locked tile", 0, 1, "Level 2 is locked: finish level 1 first.", false},
      {"a locked tile on the second row", 2, 7, "Level 8 is locked: finish level 7 first.", false},
      {"the last tile", 8, 9, "Level 10 is locked: finish level 9 first.", false},
      {"an open tile", 2, 2, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e->store().delete_key("Levels");
    focus = MenuFocus{};
    open(c.unlock);
    keys({.next = true});  // shows the ring on the first tile
    EXPECT_EQ(focused(), "level0btn");
    for (int i = 0; i < c.tabs; ++i) keys({.next = true});
    EXPECT_EQ(focused(), c.starts ? "level" + std::to_string(c.tabs) + "btn" : std::string("lock"));
    EXPECT_TRUE(keys({.press = true}));
    EXPECT_EQ(hint(), c.hint);
    EXPECT_EQ(e->store().has_key("Levels"), c.starts);
    EXPECT_EQ(e->find_any("LoadinGPenal")->active_self(), c.starts);
  }
}

// Every locked tile is reached by the arrows too, from anywhere on the grid.
TEST_F(LevelSelectionKeys, TheArrowsReachEveryTile) {
  open(0);
  keys({.next = true});
  auto at = [&] {
    Object* o = focus.focused(*e);
    return o ? std::pair{o->id().index, o->id().gen} : std::pair{0u, 0u};
  };
  std::set<decltype(at())> ids{at()};
  for (int i = 0; i < 4; ++i) ids.insert((keys({.right = true}), at()));
  ids.insert((keys({.down = true}), at()));
  for (int i = 0; i < 4; ++i) ids.insert((keys({.left = true}), at()));
  EXPECT_EQ(ids.size(), 10u) << "all ten tiles, the nine locked ones among them";
}

}  // namespace
}  // namespace fd::render
