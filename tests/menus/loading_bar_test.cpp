// The progress-bar load shared by the splash, the main menu and the level selection.
#include <gtest/gtest.h>

#include "menu_test.hpp"
#include "menus/loading_bar.hpp"

namespace {

using menus_test::GamePlayStandIn;
using menus_test::MenuTest;

struct F0Case {
  float value;
  const char* text;
};

TEST(LoadingText, F0RoundsHalvesAwayFromZero) {
  // Banker's rounding would give 2 for 2.5 and 12 for 12.5; printf's %.0f does the same.
  for (F0Case c : {F0Case{0.0f, "0"}, F0Case{0.1667f, "0"}, F0Case{0.4999f, "0"}, F0Case{0.5f, "1"},
                   F0Case{1.5f, "2"}, F0Case{2.5f, "3"}, F0Case{12.5f, "13"}, F0Case{99.5f, "100"},
                   F0Case{100.0f, "100"}, F0Case{-0.4f, "0"}, F0Case{-2.5f, "-3"}}) {
    EXPECT_EQ(menus::FormatF0(c.value), c.text) << "value " << c.value;
  }
  // The bar's own product: 0.125 x 100 is exactly 12.5 in float.
  EXPECT_EQ(menus::FormatF0(0.125f * 100.0f), "13");
}

TEST(LoadingText, FormatsAndDefaultNumbers) {
  EXPECT_EQ(menus::FormatWith("<size=20>{0}%</size>", "42"), "<size=20>42%</size>");
  EXPECT_EQ(menus::FormatWith("<size=20>{0}</size>", "7"), "<size=20>7</size>");
  EXPECT_EQ(menus::FormatWith("no slot", "7"), "no slot");
  EXPECT_EQ(menus::DefaultNumberText(0.0f), "0");
  EXPECT_EQ(menus::DefaultNumberText(0.9f), "0.9");
  EXPECT_EQ(menus::DefaultNumberText(0.45f), "0.45");
}

TEST_F(MenuTest, FirstTextComesOneFrameAfterTheStart) {
  Open("Splash");
  EXPECT_EQ(Comp<fd::Text>("SplashText").text, "");
  EXPECT_EQ(e().log().count_containing("Pro :"), 0);
  EXPECT_EQ(Comp<SplashScreen>("Splash").current_load(), nullptr);
  e().frame();
  EXPECT_EQ(Comp<fd::Text>("SplashText").text, "<size=20>0%</size>");
  EXPECT_EQ(e().log().count_containing("Pro :0"), 1);
  ASSERT_NE(Comp<SplashScreen>("Splash").current_load(), nullptr);
  EXPECT_FALSE(Comp<SplashScreen>("Splash").current_load()->allowSceneActivation);
  EXPECT_GT(Comp<fd::Slider>("SplashBar").value(), 0.0f);
}

// However fast the scene is ready, the bar takes ten seconds of game time to fill and
// the switch comes only then.
class LoadSpeed : public MenuTest, public ::testing::WithParamInterface<double> {};

TEST_P(LoadSpeed, TheBarTakesTenSecondsWhateverTheLoad) {
  e().scenes().async_load_seconds = GetParam();
  Open("Splash");
  double taken = RunUntilScene("Main Menu");
  ASSERT_EQ(e().scenes().active_name(), "Main Menu");
  EXPECT_GE(taken, 10.0);
  EXPECT_LE(taken, 10.1);
  // The text counted every whole percentage from 0 to 100, in order, each with its sign.
  std::vector<std::string> expected;
  for (int i = 0; i <= 100; ++i) expected.push_back("<size=20>" + std::to_string(i) + "%</size>");
  EXPECT_EQ(TextsOf("SplashText"), expected);
  EXPECT_EQ(e().log().count_containing("Pro :"), 1);
  EXPECT_EQ(errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Menus, LoadSpeed, ::testing::Values(0.05, 1.0, 9.5), [](const auto& tc) {
  return "ready_after_" + std::to_string(int(tc.param * 100)) + "cs";
});

TEST_F(MenuTest, SlowLoadHoldsTheFullBarUntilItReachesNinety) {
  e().scenes().async_load_seconds = 15.0;
  Open("Splash");
  e().run_seconds(12.0);
  EXPECT_EQ(e().scenes().active_name(), "Splash");
  EXPECT_EQ(Comp<fd::Slider>("SplashBar").value(), 1.0f);
  EXPECT_EQ(Comp<fd::Text>("SplashText").text, "<size=20>100%</size>");
  EXPECT_FALSE(Comp<SplashScreen>("Splash").current_load()->allowSceneActivation);
  double taken = 12.0 + RunUntilScene("Main Menu");
  EXPECT_GE(taken, 15.0);
  EXPECT_LE(taken, 15.1);
  EXPECT_EQ(e().log().count_containing("Pro :"), 1);
}

TEST_F(MenuTest, TheBarMovesWithTheTimeScale) {
  e().time().set_time_scale(0.5f);
  Open("Splash");
  e().run_seconds(15.0);
  EXPECT_EQ(e().scenes().active_name(), "Splash");
  EXPECT_NEAR(Comp<fd::Slider>("SplashBar").value(), 0.75f, 0.002f);
  EXPECT_EQ(Comp<fd::Text>("SplashText").text, "<size=20>75%</size>");
}

TEST_F(MenuTest, TheSplashMakesNoFacadeCall) {
  Open("Splash");
  RunUntilScene("Main Menu");
  EXPECT_EQ(AdOps(), std::vector<std::string>{});  // no "Check" yet: the menu asks for nothing either
}

// The level selection's load: the bare number, and the medium-rectangle banner hidden on
// every frame from the allowance to the switch. The switch is held back here for a few
// frames (as a slow device activates a scene over several frames) by taking the allowance
// away again before the scene manager sees it.
TEST_F(MenuTest, ExtraCallIsRepeatedOnEveryFrameAfterTheAllowance) {
  AddPersistentAds();
  e().store().set_int("Unlock", 9);
  Open("Level Selection");
  ASSERT_TRUE(Press("Level4"));
  LevelHandler& handler = Comp<LevelHandler>("LevelHandler");
  int held = 0;
  e().add_frame_hook([&] {
    auto& op = handler.current_load();
    if (op && op->allowSceneActivation && held < 5) {
      op->allowSceneActivation = false;
      ++held;
    }
  });
  RunUntilScene("GamePlay");
  ASSERT_EQ(e().scenes().active_name(), "GamePlay");
  EXPECT_EQ(held, 5);
  std::vector<uint64_t> frames;
  for (auto& ev : e().trace().events_of("ad"))
    if (ev["op"] == "RemoveNativeBannerAd") frames.push_back(ev["frame"].get<uint64_t>());
  ASSERT_EQ(frames.size(), 6u);  // the first allowance and the five frames it was held
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], frames[i - 1] + 1);
  std::vector<std::string> texts = TextsOf("LevelText");
  ASSERT_EQ(texts.size(), 101u);
  EXPECT_EQ(texts.front(), "<size=20>0</size>");
  EXPECT_EQ(texts[50], "<size=20>50</size>");
  EXPECT_EQ(texts.back(), "<size=20>100</size>");
  EXPECT_EQ(GamePlayStandIn::level_seen, 4);
}

TEST_F(MenuTest, AMissingBarIsLoggedAndTheGameGoesOn) {
  e().scenes().set_build({"Broken", "Main Menu"});
  e().scenes().add_scene("Broken", [](fd::Engine& en) {
    fd::Object& o = en.create_object("Splash");
    auto& s = o.add_component<SplashScreen>();
    s.SceneLoadName = "Main Menu";
  });
  Open("Broken");
  e().run_frames(5);
  EXPECT_EQ(
      e().log().count_containing("SplashScreen on 'Splash': missing reference 'loadingSlider' in routine"),
      1);
  EXPECT_EQ(e().scenes().active_name(), "Broken");
}

// A bar must run from 0 to 1, or it never reads exactly 1 and the load is never let in.
TEST_F(MenuTest, ABarWithAnotherRangeIsReported) {
  e().scenes().add_scene("Odd", [](fd::Engine& en) {
    auto& bar = en.create_object("Bar").add_component<fd::Slider>();
    bar.maxValue = 100.0f;
    auto& text = en.create_object("Text").add_component<fd::Text>();
    auto& s = en.create_object("Splash").add_component<SplashScreen>();
    s.loadingSlider = &bar;
    s.loadingText = &text;
    s.SceneLoadName = "Main Menu";
  });
  e().scenes().set_build({"Odd", "Main Menu"});
  Open("Odd");
  EXPECT_EQ(e().log().count_containing(
                "SplashScreen on 'Splash': loadingSlider must range from 0 to 1, it ranges from 0 to 100"),
            1);
}

TEST_F(MenuTest, ATargetOutsideTheBuildIsRefusedOnce) {
  e().scenes().add_scene("Lost", [](fd::Engine& en) {
    fd::Object& o = en.create_object("Splash");
    auto& bar = en.create_object("Bar").add_component<fd::Slider>();
    auto& text = en.create_object("Text").add_component<fd::Text>();
    auto& s = o.add_component<SplashScreen>();
    s.loadingSlider = &bar;
    s.loadingText = &text;
    s.SceneLoadName = "Nowhere";
  });
  e().scenes().set_build({"Lost"});
  Open("Lost");
  e().run_frames(30);
  EXPECT_EQ(e().log().count_containing("Scene 'Nowhere' couldn't be loaded"), 1);
  EXPECT_EQ(e().scenes().active_name(), "Lost");
  EXPECT_EQ(errors(), 1);
}

}  // namespace
