// Who is played now, over the whole day on the real scenes: each time the autopilot is given
// another character (the son, the daughter, the husband, back to the mother), the badge shows
// that character's name, and it is never first shown under the screen's fade.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/autopilot.hpp"
#include "app/day_engine.hpp"
#include "app/options.hpp"
#include "app/session.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui.hpp"

namespace fd::app {
namespace {

TEST(PlayerBadgeDay, ShowsEveryCharacterSteeredDuringTheDayOnceTheFadeIsOver) {
  std::string error;
  auto e = test::headless_day_engine(error);
  ASSERT_TRUE(e) << error;
  Autopilot::Config cfg;
  cfg.print = false;
  Autopilot pilot(*e, cfg);
  e->scenes().load(e->scenes().build().front());

  std::set<std::string> shown;
  std::string under_fade;
  bool was_up = false;
  for (int i = 0; i < 60 * 60 * 60 && !e->app().quit_requested() && !pilot.finished(); ++i) {
    e->frame();
    Object* badge = e->scenes().active_name() == "GamePlay" ? e->find_any("PlayerBadge") : nullptr;
    const bool up = badge && badge->active_in_hierarchy();
    if (up && !was_up) {
      const Object* name = e->find_any("BadgeName");
      const Text* t = name ? name->get_component<Text>() : nullptr;
      ASSERT_TRUE(t) << "the badge has no name text";
      shown.insert(t->text);
      const Object* fade = e->find_any("FadeImage");
      if (fade && fade->active_in_hierarchy() && under_fade.empty())
        under_fade = t->text + " at frame " + std::to_string(i);
    }
    was_up = up;
  }
  ASSERT_TRUE(pilot.succeeded()) << pilot.reason();
  const std::set<std::string> expected = {"Now playing: Harry, your son", "Now playing: Bella, your daughter",
                                          "Now playing: Father, your husband", "Now playing: Mother"};
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(under_fade.empty()) << "shown under the fade: " << under_fade;
}

}  // namespace
}  // namespace fd::app
