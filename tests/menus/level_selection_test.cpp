// The level selection: which levels are open, picking one, going back, the stray scene.
#include <gtest/gtest.h>

#include <optional>

#include "menu_test.hpp"

namespace {

using menus_test::GamePlayStandIn;
using menus_test::MenuTest;

// Opens the Level Selection scene over a prepared store and checks which of its ten levels can be
// pressed, what a press stores, which ad calls it makes and which scene follows. The stored Unlock
// value goes in before OpenLevels, because the scene settles its buttons and locks while opening.
// Tests that judge a single press clear the trace after opening, so that the banner call made by
// the opening is not counted with it.
class LevelSelection : public MenuTest {
 protected:
  void OpenLevels() {
    AddPersistentAds();
    Open("Level Selection");
  }
  int Clicks() { return Comp<fd::AudioSource>("LevelHandler").play_count(); }
  bool Interactable(int i) { return Comp<fd::Button>("Level" + std::to_string(i)).interactable; }
  bool Locked(int i) { return Shown("Lock" + std::to_string(i)); }
};

struct UnlockCase {
  const char* name;
  // No value leaves the key out of the store, which is a different case from a stored 0.
  std::optional<int> stored;
  int open;  // levels 0..open-1 are open
};

class Unlocking : public LevelSelection, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlocking, OpensLevelsUpToTheStoredOne) {
  if (GetParam().stored) e().store().set_int("Unlock", *GetParam().stored);
  OpenLevels();
  for (int i = 0; i < 10; ++i) {
    // With 3 stored, open is 4: levels 0 to 3 can be pressed and have no lock, levels 4 to 9 are
    // the reverse.
    bool open = i < GetParam().open;
    EXPECT_EQ(Interactable(i), open) << "level " << i;
    EXPECT_EQ(Locked(i), !open) << "level " << i;
  }
  EXPECT_EQ(AdOps(), std::vector<std::string>{"ShowBannerAd"});
  EXPECT_EQ(errors(), 0);
}

// The stored number is the highest open index, so the count is that number plus one, held between
// 1 and 10: 3 gives 4, and both 9 and 10 give 10. At 2147483647 the plus one would overflow an int
// if it came before the limit.
INSTANTIATE_TEST_SUITE_P(
    Menus, Unlocking,
    ::testing::Values(UnlockCase{"absent", std::nullopt, 1}, UnlockCase{"three", 3, 4},
                      UnlockCase{"nine", 9, 10}, UnlockCase{"ten", 10, 10},
                      UnlockCase{"far_beyond", 2147483647, 10},
                      // Never written by the game: level 0 stays open rather than locking every level.
                      UnlockCase{"minus_one", -1, 1}, UnlockCase{"very_negative", -2147483647 - 1, 1}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(LevelSelection, ALockedLevelCannotBePicked) {
  OpenLevels();
  // With no Unlock stored only level 0 is open, so the press on level 5 is refused and its handler
  // never stores, clicks or hides anything.
  EXPECT_FALSE(Press("Level5"));
  EXPECT_FALSE(e().store().has_key("Levels"));
  EXPECT_TRUE(Shown("LevelSelection"));
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(LevelSelection, PickingLevelSevenStoresItBeforeTheLoadStarts) {
  e().store().set_int("Unlock", 7);
  OpenLevels();
  e().trace().clear();
  ASSERT_TRUE(Press("Level7"));
  // Stored at once; the load itself starts only on the next frame.
  EXPECT_EQ(e().store().get_int("Levels"), 7);
  EXPECT_EQ(Comp<LevelHandler>("LevelHandler").current_load(), nullptr);
  auto writes = e().trace().events_of("store");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0]["key"], "Levels");
  EXPECT_EQ(writes[0]["value"], 7);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_FALSE(Shown("LevelSelection"));
  EXPECT_TRUE(Shown("LoadinGPenal"));
  EXPECT_EQ(AdOps(),
            (std::vector<std::string>{"ShowMediationOnLoading", "RemoveBannerAd", "ShowNativeBanner"}));

  e().frame();
  ASSERT_NE(Comp<LevelHandler>("LevelHandler").current_load(), nullptr);
  EXPECT_EQ(Comp<fd::Text>("LevelText").text, "<size=20>0</size>");
  // The bar fills in ten seconds, so five of them read 50. This screen's text has no percent sign.
  e().run_seconds(5.0);
  EXPECT_EQ(Comp<fd::Text>("LevelText").text, "<size=20>50</size>");

  double taken = RunUntilScene("GamePlay");
  // Five seconds of the ten have already run, which leaves about five more and a few frames.
  EXPECT_LE(taken, 5.2);
  EXPECT_EQ(GamePlayStandIn::level_seen, 7);
  EXPECT_EQ(AdCount("RemoveNativeBannerAd"), 1);
  EXPECT_EQ(e().log().count_containing("Pro :"), 1);
}

TEST_F(LevelSelection, BackGoesToTheMainMenuWithoutAnAdCall) {
  OpenLevels();
  e().trace().clear();
  ASSERT_TRUE(Press("BackButton"));
  // Counted before the frame that switches to the main menu, while this scene's LevelHandler is
  // still there to ask.
  EXPECT_EQ(Clicks(), 1);
  e().frame();
  EXPECT_EQ(e().scenes().active_name(), "Main Menu");
  e().run_frames(5);
  EXPECT_EQ(AdOps(), std::vector<std::string>{});  // "Check" not stored: the menu asks for nothing
}

TEST_F(LevelSelection, PlaygameIsRefusedAndTheScreenStays) {
  OpenLevels();
  e().trace().clear();
  // The press itself succeeds; it is the load that is refused, with one error and no change to the
  // screen.
  ASSERT_TRUE(Press("PlayGameButton"));
  e().run_frames(3);
  EXPECT_EQ(e().scenes().active_name(), "Level Selection");
  EXPECT_EQ(e().log().count_containing("Scene 'LevelHandler.scene' couldn't be loaded"), 1);
  EXPECT_EQ(errors(), 1);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(AdOps(), std::vector<std::string>{});
  EXPECT_TRUE(Shown("LevelSelection"));
}

// Arrays of different lengths (a scene mistake): reported, and only entries both arrays
// have are opened; nothing is read past either end.
TEST_F(LevelSelection, MismatchedArraysAreReportedNotOverrun) {
  // Ten would open all the levels, so B2 and B3 stay shut only because the lock array ends at two
  // entries.
  e().store().set_int("Unlock", 10);
  OpenLevels();
  e().scenes().add_scene("Short", [](fd::Engine& en) {
    std::vector<fd::Object*> locks, buttons;
    for (int i = 0; i < 4; ++i) {
      buttons.push_back(&en.create_object("B" + std::to_string(i)));
      buttons.back()->add_component<fd::Button>();
      if (i < 2) locks.push_back(&en.create_object("L" + std::to_string(i)));
    }
    fd::Object& h = en.create_object("LevelHandler");
    auto& lh = h.add_component<LevelHandler>();
    for (auto* l : locks) lh.unlock.emplace_back(l);
    for (auto* b : buttons) lh.LevelButtons.emplace_back(b);
  });
  e().scenes().set_build({"Short"});
  Open("Short");
  EXPECT_EQ(e().log().count_containing("unlock has 2 entries but LevelButtons has 4"), 1);
  EXPECT_TRUE(Comp<fd::Button>("B0").interactable);
  EXPECT_TRUE(Comp<fd::Button>("B1").interactable);
  EXPECT_FALSE(Comp<fd::Button>("B2").interactable);
  EXPECT_FALSE(Comp<fd::Button>("B3").interactable);
  EXPECT_FALSE(Shown("L0"));
  EXPECT_FALSE(Shown("L1"));
}

}  // namespace
