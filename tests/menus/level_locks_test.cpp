// A locked level pressed says which level opens it, for a few seconds.
#include "menus/level_locks.hpp"

#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "engine/ui/ui.hpp"
#include "support/engine_fixture.hpp"

namespace {

// Wires a button by hand to the LockedLevel handler and steps the engine's clock to show that the
// message goes up at the press, that a second press restarts its time, and that it then empties.
TEST(LevelLocksTest, ALockedLevelPressedSaysWhichLevelOpensIt) {
  fd::Engine e(fd::test::quiet_config());
  fd::Object& hint = e.create_object("LockedHint");
  auto& text = hint.add_component<fd::Text>();
  fd::Object& lock = e.create_object("lock4");
  auto& button = lock.add_component<fd::Button>();
  fd::Object& locks = e.create_object("LevelLocks");
  auto& click = locks.add_component<fd::AudioSource>();
  auto& l = locks.add_component<LevelLocks>();
  l.hint = &text;
  // The argument 4 is a zero-based index, hence "Level 5" in the message.
  button.onClick.push_back({fd::ObjRef(&locks), "LockedLevel", 4, true});
  e.frame();

  ASSERT_TRUE(e.ui().press(button));
  EXPECT_EQ(text.text, "Level 5 is locked: finish level 4 first.");
  EXPECT_EQ(click.play_count(), 1);
  e.run_seconds(l.show_seconds - 1.0);
  ASSERT_TRUE(e.ui().press(button));  // pressed again: shown for the full time again
  // Half a second short of the second press's limit, yet past the first one's if show_seconds
  // exceeds 1.5.
  e.run_seconds(l.show_seconds - 0.5);
  EXPECT_FALSE(text.text.empty());
  e.run_seconds(1.0);
  EXPECT_TRUE(text.text.empty());
  EXPECT_EQ(LevelLocks::message(1), "Level 2 is locked: finish level 1 first.");
  EXPECT_EQ(e.log().count(fd::LogLevel::Error), 0);
}

}  // namespace
