// The whole menu flow, from the splash to a level and home again, through the buttons.
#include <gtest/gtest.h>

#include "engine/scene/loader.hpp"
#include "menu_test.hpp"

namespace {

using menus_test::GamePlayStandIn;
using menus_test::MenuTest;

TEST_F(MenuTest, SplashMainMenuLevelSelectionGameAndHome) {
  e().scenes().load(0);
  e().frame();
  ASSERT_EQ(e().scenes().active_name(), "Splash");
  fd::ObjRef ads = e().find_object("AdsManager");

  // Splash -> main menu, about ten seconds later; the facade came along.
  double t = RunUntilScene("Main Menu");
  EXPECT_NEAR(t, 10.0, 0.1);
  EXPECT_TRUE(ads);
  EXPECT_EQ(AdsManager::instance.get(), ads->get_component<AdsManager>());

  // First start: privacy, then the menu, the mode selection and the mother mode.
  EXPECT_TRUE(Shown("PrivacyPenal"));
  EXPECT_TRUE(AdOps().empty());
  ASSERT_TRUE(Press("AcceptButton"));
  ASSERT_TRUE(Press("PlayButton"));
  ASSERT_TRUE(Press("MotherButton"));
  EXPECT_TRUE(Shown("LoadingPenal"));
  t = RunUntilScene("Level Selection");
  EXPECT_NEAR(t, 10.0, 0.1);

  // Only level 0 is open on a first start; pick it.
  EXPECT_TRUE(Comp<fd::Button>("Level0").interactable);
  EXPECT_FALSE(Comp<fd::Button>("Level1").interactable);
  ASSERT_TRUE(Press("Level0"));
  t = RunUntilScene("GamePlay");
  EXPECT_NEAR(t, 10.0, 0.1);
  EXPECT_EQ(GamePlayStandIn::level_seen, 0);

  // Home: the menu opens on its menu panel now and asks for the banner.
  e().trace().clear();
  ASSERT_TRUE(e().call_method(Comp<GamePlayStandIn>("GamePlayStandIn"), "Home", 0, "test"));
  e().frame();
  ASSERT_EQ(e().scenes().active_name(), "Main Menu");
  EXPECT_TRUE(Shown("MainMenuPenal"));
  EXPECT_FALSE(Shown("PrivacyPenal"));
  EXPECT_EQ(AdOps(), std::vector<std::string>{"ShowBannerAd"});
  EXPECT_TRUE(ads);

  EXPECT_EQ(e().log().count_containing("Pro :"), 3);  // one per load
  EXPECT_EQ(errors(), 0);
}

TEST_F(MenuTest, FlowAdRequestsInOrder) {
  e().scenes().load(0);
  e().frame();
  RunUntilScene("Main Menu");
  Press("AcceptButton");
  Press("PlayButton");
  Press("MotherButton");
  RunUntilScene("Level Selection");
  Press("Level0");
  RunUntilScene("GamePlay");
  EXPECT_EQ(AdOps(), (std::vector<std::string>{"ShowBannerAd",                              // Accept
                                               "ShowMediationOnLoading", "RemoveBannerAd",  // MotherMode
                                               "ShowNativeBanner", "RemoveNativeBannerAd",  // its load
                                               "ShowBannerAd",                              // level opening
                                               "ShowMediationOnLoading", "RemoveBannerAd",  // LevelsSlect
                                               "ShowNativeBanner", "RemoveNativeBannerAd"}));
}

// The scene files set every reference the menus need; one left out is reported with the
// file and the field, and using it is a logged error, not a crash.
TEST_F(MenuTest, TheSceneFilesSetEveryReference) {
  AddPersistentAds();
  for (const char* scene : {"Splash", "Main Menu", "Level Selection"}) {
    Open(scene);
    for (auto& issue : fd::unset_required_fields(e(), scene)) {
      if (issue.message.rfind("AdsManager.", 0) == 0) continue;  // the facade's own settings are not ours
      ADD_FAILURE() << issue.str();
    }
  }
}

TEST_F(MenuTest, AnUnsetReferenceInTheSceneFileIsNamed) {
  std::string text = menus_test::ReadFixture("main_menu.json");
  std::string from = "\"ExitPenal\": \"exitp\", ";
  ASSERT_NE(text.find(from), std::string::npos);
  text.erase(text.find(from), from.size());
  e().scenes().add_scene_json("Main Menu", text);
  e().store().set_int("Check", 1);
  AddPersistentAds();
  Open("Main Menu");
  auto issues = fd::unset_required_fields(e(), "main_menu.json");
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].str(), "main_menu.json: menu: MainMenuHandler.ExitPenal is not set");
  ASSERT_TRUE(Press("ExitButton"));
  EXPECT_EQ(e().log().count_containing(
                "MainMenuHandler on 'MainMenuHandler': missing reference 'ExitPenal' in exit"),
            1);
  EXPECT_TRUE(Shown("MainMenuPenal"));
}

}  // namespace
