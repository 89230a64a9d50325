// The main menu: privacy acceptance, panel switches, ads, outside links, quitting.
#include <gtest/gtest.h>

#include <set>

#include "menu_test.hpp"

namespace {

using menus_test::MenuTest;

// Drives the main menu through button presses and through handlers called by name, then compares
// the panels shown, the ad calls traced and what reached the store, the audio or the opened links.
// The store is filled before the scene opens, because opening reads Check, the volumes and the
// mute: a Check of exactly 1 leads to the menu panel and a banner call, anything else to the
// privacy panel. Tests that judge one later step clear the trace after opening to drop that banner
// call.
const std::vector<std::string> kPanels = {"ExitPenal",  "MainMenuPenal", "PrivacyPenal", "LoadingPenal",
                                          "StorePanel", "SettingPenal",  "ModeSelection"};

class MainMenu : public MenuTest {
 protected:
  void OpenMenu() {
    AddPersistentAds();
    Open("Main Menu");
  }
  MainMenuHandler& Handler() { return Comp<MainMenuHandler>("MainMenuHandler"); }
  int Clicks() { return Comp<fd::AudioSource>("MainMenuHandler").play_count(); }
  // Looks only at the names in kPanels, so a new panel has to be added there before a test can
  // notice it wrongly shown.
  std::set<std::string> ShownPanels() {
    std::set<std::string> out;
    for (auto& p : kPanels)
      if (Shown(p)) out.insert(p);
    return out;
  }
  void ShowOnly(const std::set<std::string>& panels) {
    // Sets the listed panels directly and runs no handler, so it makes no click and no ad call.
    for (auto& p : kPanels) Obj(p).set_active(panels.count(p) > 0);
  }
  // A failed ASSERT_TRUE leaves only this function, not the test that called it, so the checks
  // after a Call still run. It also needs the function to return void.
  void Call(const std::string& handler) { ASSERT_TRUE(e().call_method(Handler(), handler, 0, "test")); }
};

TEST_F(MainMenu, FirstStartShowsThePrivacyPanelAndAsksForNoBanner) {
  OpenMenu();
  EXPECT_EQ(ShownPanels(), std::set<std::string>{"PrivacyPenal"});
  EXPECT_EQ(AdOps(), std::vector<std::string>{});
  EXPECT_EQ(e().app().sleep_timeout, -1);
  EXPECT_EQ(errors(), 0);
}

TEST_F(MainMenu, AcceptStoresOneAndAsksForTheBanner) {
  OpenMenu();
  ASSERT_TRUE(Press("AcceptButton"));
  EXPECT_EQ(e().store().get_int("Check"), 1);
  auto writes = e().trace().events_of("store");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0]["key"], "Check");
  EXPECT_EQ(writes[0]["value"], 1);
  EXPECT_EQ(ShownPanels(), std::set<std::string>{"MainMenuPenal"});
  // No clearing is needed first: opening without a stored Check makes no ad call, so this one
  // comes from Accept.
  EXPECT_EQ(AdOps(), std::vector<std::string>{"ShowBannerAd"});
  EXPECT_EQ(Clicks(), 1);

  // Back to the privacy panel and accepting again stores and asks again.
  ASSERT_TRUE(Press("PrivacyButton"));
  EXPECT_EQ(ShownPanels(), std::set<std::string>{"PrivacyPenal"});
  ASSERT_TRUE(Press("AcceptButton"));
  // The trace was not cleared in between, so both counts are totals over the two accepts.
  EXPECT_EQ(e().trace().events_of("store").size(), 2u);
  EXPECT_EQ(AdCount("ShowBannerAd"), 2);
}

struct CheckCase {
  const char* name;
  // When false, the key is never written and value is ignored; this tells a missing key from a
  // stored 0.
  bool stored;
  int value;
  bool accepted;
};

class MainMenuCheck : public MainMenu, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(MainMenuCheck, OnlyAStoredOneSkipsThePrivacyPanel) {
  if (GetParam().stored) e().store().set_int("Check", GetParam().value);
  OpenMenu();
  if (GetParam().accepted) {
    EXPECT_EQ(ShownPanels(), std::set<std::string>{"MainMenuPenal"});
    EXPECT_EQ(AdOps(), std::vector<std::string>{"ShowBannerAd"});
  } else {
    EXPECT_EQ(ShownPanels(), std::set<std::string>{"PrivacyPenal"});
    EXPECT_EQ(AdOps(), std::vector<std::string>{});
  }
}

// The cases 2 and -1 pin the test to "equals 1": a check for non-zero would wrongly pass both, and
// a check for above zero would pass 2.
INSTANTIATE_TEST_SUITE_P(Menus, MainMenuCheck,
                         ::testing::Values(CheckCase{"absent", false, 0, false},
                                           CheckCase{"zero", true, 0, false},
                                           CheckCase{"two", true, 2, false},
                                           CheckCase{"minus_one", true, -1, false},
                                           CheckCase{"one", true, 1, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct HandlerCase {
  const char* handler;
  std::set<std::string> before;
  std::set<std::string> after;
  int clicks;
  // Compared in order, not just as a set.
  std::vector<std::string> ads;
};

class MainMenuHandlers : public MainMenu, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(MainMenuHandlers, EachHandlerSwitchesItsPanels) {
  const HandlerCase& c = GetParam();
  e().store().set_int("Check", 1);
  OpenMenu();
  // Comes after OpenMenu, since opening picks its own panels and would undo this.
  ShowOnly(c.before);
  e().trace().clear();
  Call(c.handler);
  // No frame has run since the call, so this sees only what the handler did at once. For
  // MotherMode that is the loading panel and three ad calls, before the load has moved.
  EXPECT_EQ(ShownPanels(), c.after);
  EXPECT_EQ(Clicks(), c.clicks);
  EXPECT_EQ(AdOps(), c.ads);
  EXPECT_EQ(errors(), 0);
}

// The handler name doubles as the test's name, so a second row for the same handler would need a
// name of its own: gtest wants them unique.
INSTANTIATE_TEST_SUITE_P(
    Menus, MainMenuHandlers,
    ::testing::Values(
        HandlerCase{"Accept", {"PrivacyPenal"}, {"MainMenuPenal"}, 1, {"ShowBannerAd"}},
        HandlerCase{"View", {"PrivacyPenal"}, {"PrivacyPenal"}, 1, {}},
        HandlerCase{"privacy", {"MainMenuPenal"}, {"PrivacyPenal"}, 1, {}},
        HandlerCase{"Play", {"MainMenuPenal"}, {"ModeSelection"}, 1, {}},
        HandlerCase{"ModeBack", {"ModeSelection"}, {"MainMenuPenal"}, 1, {}},
        HandlerCase{"MotherMode",
                    {"ModeSelection"},
                    {"LoadingPenal"},
                    1,
                    {"ShowMediationOnLoading", "RemoveBannerAd", "ShowNativeBanner"}},
        HandlerCase{"Setting", {"MainMenuPenal"}, {"SettingPenal"}, 1, {}},
        HandlerCase{"Settingback", {"SettingPenal"}, {"MainMenuPenal"}, 1, {}},
        HandlerCase{"store", {"MainMenuPenal"}, {"StorePanel"}, 1, {}},
        HandlerCase{"storeback", {"StorePanel"}, {"MainMenuPenal"}, 1, {}},
        HandlerCase{"exit", {"MainMenuPenal"}, {"ExitPenal"}, 1, {"ShowMediationAd"}},
        HandlerCase{"QuitNo", {"ExitPenal"}, {"MainMenuPenal"}, 1, {}},
        HandlerCase{"QuitYes", {"ExitPenal"}, {"ExitPenal"}, 1, {}},
        // ok shows the menu over whatever is up, hides nothing and plays no click.
        HandlerCase{
            "ok", {"StorePanel", "SettingPenal"}, {"StorePanel", "SettingPenal", "MainMenuPenal"}, 0, {}},
        HandlerCase{"RateUs", {"MainMenuPenal"}, {"MainMenuPenal"}, 1, {}},
        HandlerCase{"More", {"MainMenuPenal"}, {"MainMenuPenal"}, 1, {}},
        HandlerCase{"ButtonClick", {"MainMenuPenal"}, {"MainMenuPenal"}, 1, {}}),
    [](const auto& tc) { return std::string(tc.param.handler); });

TEST_F(MainMenu, ExitAsksForAnInterstitialAndQuitNoAsksForNothing) {
  e().store().set_int("Check", 1);
  OpenMenu();
  e().trace().clear();
  ASSERT_TRUE(Press("ExitButton"));
  ASSERT_TRUE(Press("NoButton"));
  // A few frames more, so that an ad call put off to a later frame would be caught as well.
  e().run_frames(10);
  EXPECT_EQ(AdOps(), std::vector<std::string>{"ShowMediationAd"});
  EXPECT_EQ(ShownPanels(), std::set<std::string>{"MainMenuPenal"});
}

TEST_F(MainMenu, QuitYesEndsTheApplication) {
  e().store().set_int("Check", 1);
  OpenMenu();
  ASSERT_TRUE(Press("ExitButton"));
  ASSERT_TRUE(Press("YesButton"));
  // Quitting is recorded as a request, so the test runs on and can check it along with its single
  // trace event.
  EXPECT_TRUE(e().app().quit_requested());
  EXPECT_EQ(e().trace().events_of("quit").size(), 1u);
}

struct LinkCase {
  const char* button;
  // What the handler is given as StoreUrl; url is the full address expected from it.
  const char* store_url;
  const char* url;
};

class MainMenuLinks : public MainMenu, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(MainMenuLinks, OpensTheOutsidePage) {
  e().store().set_int("Check", 1);
  OpenMenu();
  Handler().StoreUrl = GetParam().store_url;
  e().app().application_identifier = "com.quillbrook.test";  // read at the click
  // The view button belongs to the privacy panel, the rate and more buttons to the menu panel.
  // Showing both lets one test body press any of them.
  ShowOnly({"MainMenuPenal", "PrivacyPenal"});
  ASSERT_TRUE(Press(GetParam().button));
  EXPECT_EQ(e().app().opened_urls(), std::vector<std::string>{GetParam().url});
  EXPECT_EQ(ShownPanels(), (std::set<std::string>{"MainMenuPenal", "PrivacyPenal"}));
  EXPECT_EQ(errors(), 0);
}

// The privacy address does not depend on StoreUrl. The rating address is StoreUrl, a fixed path
// and the application identifier; joined carelessly, the last row would give "//store".
INSTANTIATE_TEST_SUITE_P(
    Menus, MainMenuLinks,
    ::testing::Values(LinkCase{"ViewButton", "https://play.google.com",
                               "https://privacy.quillbrook.example/"},
                      LinkCase{"RateButton", "https://play.google.com",
                               "https://play.google.com/store/apps/details?id=com.quillbrook.test"},
                      LinkCase{"MoreButton", "https://play.google.com",
                               "https://play.google.com/store/apps/developer?id=Quillbrook"},
                      // A store address written with its closing slash still gives one "/".
                      LinkCase{"RateButton", "https://play.google.com/",
                               "https://play.google.com/store/apps/details?id=com.quillbrook.test"}),
    [](const auto& tc) {
      // Two rows press RateButton, so the suffix keeps their names apart. The back() call needs a
      // store_url that is not empty.
      return std::string(tc.param.button) + (std::string(tc.param.store_url).back() == '/' ? "_slash" : "");
    });

TEST_F(MainMenu, AnUnsetLinkIsLoggedNotOpened) {
  e().store().set_int("Check", 1);
  OpenMenu();
  Handler().StoreUrl.clear();
  ASSERT_TRUE(Press("MoreButton"));
  EXPECT_TRUE(e().app().opened_urls().empty());
  EXPECT_EQ(e().log().count_containing("StoreUrl is not set"), 1);
  // The click plays even though no page is opened.
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(MainMenu, WithoutTheFacadeAcceptStillStoresAndShowsTheMenu) {
  Open("Main Menu");  // no AdsManager anywhere
  ASSERT_TRUE(Press("AcceptButton"));
  EXPECT_EQ(e().store().get_int("Check"), 1);
  EXPECT_EQ(ShownPanels(), std::set<std::string>{"MainMenuPenal"});
  // Only the banner call is lost: it is logged once, and the store and the panels change as usual.
  EXPECT_EQ(e().log().count_containing("missing reference 'AdsManager.instance' in Accept"), 1);
}

TEST_F(MainMenu, MotherModeLoadsTheLevelSelectionAfterTenSeconds) {
  e().store().set_int("Check", 1);
  OpenMenu();
  // The button sits on the mode panel, which has to be up before it can be pressed.
  ShowOnly({"ModeSelection"});
  ASSERT_TRUE(Press("MotherButton"));
  double taken = RunUntilScene("Level Selection");
  EXPECT_GE(taken, 10.0);
  EXPECT_LE(taken, 10.1);
  std::vector<std::string> texts = TextsOf("MenuText");
  // Whole percentages from 0 to 100, both ends included, make 101 texts.
  ASSERT_EQ(texts.size(), 101u);
  EXPECT_EQ(texts.front(), "<size=20>0%</size>");
  EXPECT_EQ(texts.back(), "<size=20>100%</size>");
  // The banner is removed on each frame from the allowance to the switch; here the switch follows
  // directly, so once.
  EXPECT_EQ(AdCount("RemoveNativeBannerAd"), 1);
}

// The settings panel keeps its values in the store and applies them to the engine's audio:
// the effects slider to the effects, the music slider to the music, each on its own.
TEST_F(MainMenu, SettingsPanelStoresAndAppliesVolumesAndMute) {
  e().store().set_int("Check", 1);
  OpenMenu();
  EXPECT_FLOAT_EQ(e().audio().effects_volume, 1.0f);  // nothing stored: full volume
  EXPECT_FLOAT_EQ(e().audio().music_volume, 1.0f);
  EXPECT_FALSE(e().audio().muted);
  ASSERT_TRUE(Press("SettingButton"));
  ASSERT_TRUE(e().ui().drag_slider(Comp<fd::Slider>("FxSlider"), 0.35f));
  ASSERT_TRUE(e().ui().drag_slider(Comp<fd::Slider>("MusicSlider"), 0.8f));
  ASSERT_TRUE(e().ui().set_toggle(Comp<fd::Toggle>("MuteToggle"), true));
  EXPECT_FLOAT_EQ(e().audio().effects_volume, 0.35f);
  EXPECT_FLOAT_EQ(e().audio().music_volume, 0.8f);
  // Neither slider may work through the master volume, which would change the other one's sound
  // too.
  EXPECT_FLOAT_EQ(e().audio().master_volume, 1.0f);
  EXPECT_TRUE(e().audio().muted);
  // Volumes are stored as whole percentages, so 0.35 becomes 35 and 0.8 becomes 80.
  EXPECT_EQ(e().store().get_int("fx_volume"), 35);
  EXPECT_EQ(e().store().get_int("music_volume"), 80);
  EXPECT_EQ(e().store().get_int("muted"), 1);

  // The next start applies them before the panel is ever shown.
  e().audio().effects_volume = 1.0f;
  // Put back by hand, so that the values found after reopening can only have come from the store.
  e().audio().music_volume = 1.0f;
  e().audio().muted = false;
  Open("Main Menu");
  EXPECT_FALSE(Shown("SettingPenal"));
  EXPECT_FLOAT_EQ(e().audio().effects_volume, 0.35f);
  EXPECT_FLOAT_EQ(e().audio().music_volume, 0.8f);
  EXPECT_TRUE(e().audio().muted);
  EXPECT_FLOAT_EQ(Comp<fd::Slider>("FxSlider").value(), 0.35f);
  EXPECT_FLOAT_EQ(Comp<fd::Slider>("MusicSlider").value(), 0.8f);
  EXPECT_TRUE(Comp<fd::Toggle>("MuteToggle").isOn);
}

TEST_F(MainMenu, StoredVolumeOutOfRangeIsReadAsTheNearestValid) {
  // Stored percentages are held to 0 to 100: 900 reads as 1.0 and -5 as 0.0.
  e().store().set_int("fx_volume", 900);
  e().store().set_int("music_volume", -5);
  OpenMenu();
  EXPECT_FLOAT_EQ(e().audio().effects_volume, 1.0f);
  EXPECT_FLOAT_EQ(e().audio().music_volume, 0.0f);
  // The first opening tried only the upper limit on the effects; this tries the lower one, and
  // needs a fresh opening to be read.
  e().store().set_int("fx_volume", -5);
  Open("Main Menu");
  EXPECT_FLOAT_EQ(e().audio().effects_volume, 0.0f);
}

}  // namespace

namespace {

// The consent form's text says the choice can be changed in the settings: "Privacy choices"
// forgets the answer and shows the form again, through the game's own consent flow.
TEST_F(MainMenu, PrivacyChoicesForgetTheConsentAnswerAndShowTheFormAgain) {
  auto& consent = fd::ads::AdsKit::of(e())->consent();
  // Without this the form could be answered by itself; the test wants it to wait for choose().
  consent.auto_answer = false;
  // Answered at an earlier launch.
  fd::ads::ConsentRequestParameters eea;
  // Places the device in the EEA, where an answer is required, so that there is a form to load.
  eea.consent_debug_settings.debug_geography = fd::ads::DebugGeography::EEA;
  consent.update(eea, {});
  // The update and the load both finish over engine time, so each needs a run before its result is
  // used.
  run_seconds(0.6);
  std::shared_ptr<fd::ads::ConsentForm> form;
  consent.load_form([&](auto f, auto) { form = f; });
  run_seconds(0.4);
  ASSERT_TRUE(form);
  form->show({});
  ASSERT_TRUE(consent.choose(true));
  ASSERT_EQ(consent.consent_status(), fd::ads::ConsentStatus::Obtained);

  e().store().set_int("Check", 1);
  OpenMenu();
  ASSERT_TRUE(Press("SettingButton"));
  // Taken after the settings button, whose own click would otherwise be counted.
  const int clicks = Clicks();
  ASSERT_TRUE(Press("PrivacyChoicesButton"));
  EXPECT_EQ(Clicks(), clicks + 1);
  // Checked before a frame runs: the answer is forgotten at the press, and the form comes later.
  EXPECT_EQ(consent.consent_status(), fd::ads::ConsentStatus::Unknown);
  EXPECT_EQ(consent.choice(), std::nullopt);
  run_seconds(1.0);  // the flow: update, load, show
  ASSERT_TRUE(consent.form_showing());
  EXPECT_EQ(consent.consent_status(), fd::ads::ConsentStatus::Required);
  // Pressed again while the form is up (it is not on top here): the one form stays.
  ASSERT_TRUE(Press("PrivacyChoicesButton"));
  EXPECT_TRUE(consent.form_showing());
  // Forgetting the answer a second time would have put this back to Unknown.
  EXPECT_EQ(consent.consent_status(), fd::ads::ConsentStatus::Required);

  ASSERT_TRUE(consent.choose(false));
  run_seconds(1.0);
  EXPECT_FALSE(consent.form_showing());  // a fresh form loads and stays down: the status moved on
  EXPECT_EQ(consent.consent_status(), fd::ads::ConsentStatus::Obtained);
  // A refusal is an answer too: choice() holds false, not nullopt, and the status is Obtained just
  // as after consent.
  EXPECT_EQ(consent.choice(), false);
  // One form shown by hand at the start and one by the first press; the second press and the fresh
  // form add none.
  EXPECT_EQ(consent.forms_shown(), 2);
  EXPECT_EQ(errors(), 0);
  EXPECT_TRUE(Shown("SettingPenal"));
}

}  // namespace
