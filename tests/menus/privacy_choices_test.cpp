// "Privacy choices" on the real main menu: when the consent form cannot come up, a short note
// under the button says so for a few seconds; when it can, the form shows and no note does.
// A failing ad network says nothing to the player anywhere else (the launch's own consent run).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/ui.hpp"
#include "kits/ads/ads_kit.hpp"
#include "menus/settings_panel.hpp"

namespace {

struct PrivacyCase {
  const char* name;
  std::optional<fd::ads::Profile> ads;  // nullopt: no ads SDK at all
  bool form_shows;
};

class PrivacyChoices : public ::testing::TestWithParam<PrivacyCase> {
 protected:
  void SetUp() override {
    fd::EngineConfig cfg;
    cfg.scenes_dir = FD_SOURCE_SCENES;
    cfg.echo_log = false;
    cfg.capture_log = true;
    e = std::make_unique<fd::Engine>(cfg);
    if (GetParam().ads) {
      auto& kit = fd::ads::install(*e, {*GetParam().ads, 1, true});
      kit.consent().auto_answer = false;
    }
    e->store().set_int("Check", 1);
    ASSERT_TRUE(e->scenes().load("Main Menu"));
    e->run_seconds(2.0);  // the menu's own start, and whatever the ads do meanwhile
  }
  std::string note() {
    fd::Object* o = e->find_any("PrivacyNote");
    auto* t = o ? o->get_component<fd::Text>() : nullptr;
    return t ? t->text : "(no note)";
  }
  bool form_showing() {
    auto* kit = fd::ads::AdsKit::of(*e);
    return kit && kit->consent().form_showing();
  }
  std::unique_ptr<fd::Engine> e;
};

TEST_P(PrivacyChoices, APressShowsTheFormOrSaysItCannotBeShownNow) {
  EXPECT_EQ(note(), "") << "nothing said before the player asks";
  e->find_any("SettingPenal")->set_active(true);
  e->find_any("MainMenuPenal")->set_active(false);
  ASSERT_TRUE(e->ui().press(*e->find_any("PrivacyChoicesButton")->get_component<fd::Button>()));
  e->run_seconds(1.5);  // the flow: update, load, show
  EXPECT_EQ(form_showing(), GetParam().form_shows);
  if (GetParam().form_shows) {
    EXPECT_EQ(note(), "");
    ASSERT_TRUE(fd::ads::AdsKit::of(*e)->consent().choose(true));
    e->run_seconds(1.5);
    EXPECT_EQ(note(), "") << "an answered form is not a failure";
    return;
  }
  EXPECT_EQ(note(), SettingsPanel::kPrivacyNote);
  e->run_seconds(5.0);
  EXPECT_EQ(note(), "") << "the note goes after a few seconds";
  // Asked again, it says so again.
  ASSERT_TRUE(e->ui().press(*e->find_any("PrivacyChoicesButton")->get_component<fd::Button>()));
  e->run_seconds(1.5);
  EXPECT_EQ(note(), SettingsPanel::kPrivacyNote);
}

INSTANTIATE_TEST_SUITE_P(Menus, PrivacyChoices,
                         ::testing::Values(PrivacyCase{"network_fine", fd::ads::Profile::Fill, true},
                                           PrivacyCase{"network_offline", fd::ads::Profile::Offline, false},
                                           PrivacyCase{"ads_sdk_would_not_start", fd::ads::Profile::InitFail,
                                                       true},
                                           PrivacyCase{"no_sdk", std::nullopt, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The panel is gone (the scene changed) before the network answers: nothing is told, nothing
// breaks, no error about it.
TEST(PrivacyChoicesGone, TheAnswerAfterTheMenuIsGoneIsDropped) {
  fd::EngineConfig cfg;
  cfg.scenes_dir = FD_SOURCE_SCENES;
  cfg.echo_log = false;
  cfg.capture_log = true;
  fd::Engine e(cfg);
  fd::ads::install(e, {fd::ads::Profile::Offline, 1, true});
  e.store().set_int("Check", 1);
  ASSERT_TRUE(e.scenes().load("Main Menu"));
  e.run_seconds(1.0);
  e.find_any("SettingPenal")->get_component<SettingsPanel>()->PrivacyChoices();
  ASSERT_TRUE(e.scenes().load("Level Selection"));
  e.run_seconds(2.0);
  EXPECT_EQ(e.find_any("PrivacyNote"), nullptr);
}

}  // namespace
