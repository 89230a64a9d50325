// The failure tables of the ad formats, row by row, and every profile end to end.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "ads_fixture.hpp"
#include "engine/scene/scene_manager.hpp"

namespace adstest {
namespace {

// ---- load fails -------------------------------------------------------------------

struct LoadFailRow {
  const char* name;
  Call call;
  // The key under which the trace files this format's requests; sdk_count() is asked with it, so
  // it has to be spelled as the trace spells it.
  const char* format;
  const char* error_line;  // the start of the error entry
  // Whether a second load request is expected within the five seconds the test runs after the
  // forced failure.
  bool reloads;
};

class LoadFails : public AdsTest, public ::testing::WithParamInterface<LoadFailRow> {};

// The failure is forced between install() and build(), because building starts the loads and the
// first one already has to meet it.
TEST_P(LoadFails, ErrorLineAndReloadAsTheTableSays) {
  const LoadFailRow& r = GetParam();
  install();
  kit->force(r.call, false);
  build();
  run_seconds(5.0);
  int errors_with_line = 0;
  // rfind() with position 0 can match only at index 0, so this is a prefix test; each match adds
  // 1. The logged text may go on after the part given in the table.
  for (auto& l : e().log().lines())
    errors_with_line += l.level == fd::LogLevel::Error && l.text.rfind(r.error_line, 0) == 0;
  EXPECT_EQ(errors_with_line, 1);
  // Together with the count above this rules out any other error entry; in the reloading rows it
  // also means the second load logs no error during the run.
  EXPECT_EQ(errors(), 1);
  // The first request always counts, so a reloading format ends at 2 and the others stay at 1.
  EXPECT_EQ(sdk_count("primary", "load", r.format), r.reloads ? 2 : 1);
}

// The lambda turns the row name into the test's suffix, as in
// Rows/LoadFails.ErrorLineAndReloadAsTheTableSays/Banner. GoogleTest wants these names unique
// within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, LoadFails,
    ::testing::Values(LoadFailRow{"Banner", Call::BannerLoad, "banner",
                                  "Banner view failed to load an ad with error : Code: 3", true},
                      LoadFailRow{"MediumRectangle", Call::MediumRectangleLoad, "medium_rectangle",
                                  "Banner view failed to load an ad with error : Code: 3", true},
                      LoadFailRow{"Interstitial", Call::InterstitialLoad, "interstitial",
                                  "Failed To Load: interstitialNo fill.", false},
                      LoadFailRow{"Rewarded", Call::RewardedLoad, "rewarded",
                                  "Rewarded ad failed to load an ad with error : Code: 3", false},
                      LoadFailRow{"AppOpen", Call::AppOpenLoad, "app_open",
                                  "app open ad failed to load an ad with error : Code: 3", false}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- the full-screen formats: show impossible, failed to open, closed ------------------------

struct FullScreenRow {
  const char* name;
  const char* format;
  // Forced to false, this stops the show before any show request reaches the SDK, whereas
  // show_call lets the request go out and fail there.
  Call can_show;
  Call show_call;
  std::function<void(AdsTest&)> show;
  std::function<std::optional<bool>(AdsTest&)> flag;  // nullopt: the format has none
  std::function<bool(AdsTest&)> has_ad;
  const char* not_ready_line;  // nullptr: none
  // Compared as a prefix, while closed_line and not_ready_line are looked up with exact().
  const char* failed_line;
  const char* closed_line;
};

// Makes comp() public so that the free lambdas in the table can reach the components. They cast
// AdsTest& down to this class, so a row may only be given a fixture that derives from it.
class AdsRowsTest : public AdsTest {
 public:
  using AdsTest::comp;
};

// The rows are built when the tests are registered, before any fixture exists, so the lambdas
// capture nothing and take the running fixture as an argument.
std::vector<FullScreenRow> full_screen_rows() {
  return {
      {"Interstitial", "interstitial", Call::InterstitialCanShow, Call::InterstitialShow,
       [](AdsTest& t) { static_cast<AdsRowsTest&>(t).comp<AdmobInterstitial>().ShowInterstitial(); },
       [](AdsTest& t) -> std::optional<bool> {
         return static_cast<AdsRowsTest&>(t).comp<AdmobInterstitial>().InterstitialLoded;
       },
       [](AdsTest& t) {
         return static_cast<bool>(static_cast<AdsRowsTest&>(t).comp<AdmobInterstitial>().interstitial);
       },
       "Interstitial ad is not ready yet.",
       "Interstitial ad failed to open full screen content with error : Code: 0",
       "Interstitial Ad full screen content closed."},
      {"Rewarded", "rewarded", Call::RewardedCanShow, Call::RewardedShow,
       [](AdsTest& t) { static_cast<AdsRowsTest&>(t).comp<AdmobRewarded>().ShowRewardedVideo(nullptr); },
       [](AdsTest& t) -> std::optional<bool> {
         return static_cast<AdsRowsTest&>(t).comp<AdmobRewarded>().adisLoaded;
       },
       [](AdsTest& t) { return static_cast<bool>(static_cast<AdsRowsTest&>(t).comp<AdmobRewarded>().ad()); },
       nullptr, "Rewarded ad failed to open full screen content with error : Code: 0",
       "Rewarded ad full screen content closed."},
      {"AppOpen", "app_open", Call::AppOpenCanShow, Call::AppOpenShow,
       [](AdsTest& t) { static_cast<AdsRowsTest&>(t).comp<AppOpenAdManager>().ShowAppOpenAd(); },
       [](AdsTest&) -> std::optional<bool> { return std::nullopt; },
       [](AdsTest& t) { return static_cast<bool>(static_cast<AdsRowsTest&>(t).comp<AppOpenAdManager>().ad); },
       nullptr, "App open ad failed to open full screen content with error : Code: 0",
       "App open ad full screen content closed."},
  };
}

class FullScreenRows : public AdsRowsTest, public ::testing::WithParamInterface<FullScreenRow> {
 protected:
  // Brings the format to a loaded ad and records how many loads that took. The tests then compare
  // against this baseline, so requests made at start-up don't matter: with one load before, a
  // reload has to give two.
  void ready() {
    build();
    settle();
    ASSERT_TRUE(GetParam().has_ad(*this));
    loads_before = sdk_count("primary", "load", GetParam().format);
  }
  int loads_before = 0;
};

TEST_P(FullScreenRows, ShowImpossibleReloads) {
  const FullScreenRow& r = GetParam();
  ready();
  // Forced only after ready(), so an ad is really there and the can-show check alone turns the
  // show down.
  kit->force(r.can_show, false);
  r.show(*this);
  // No frame runs between the show call and this check, so the reload has to be requested within
  // the call itself.
  EXPECT_EQ(sdk_count("primary", "load", r.format), loads_before + 1);
  EXPECT_EQ(sdk_count("primary", "show", r.format), 0);
  if (r.not_ready_line) {
    EXPECT_EQ(exact(r.not_ready_line, fd::LogLevel::Error), 1);
  } else {
    EXPECT_EQ(errors(), 0);
  }
  // Gives the replacement ad time to arrive; it must not open by itself on the strength of the
  // refused show.
  run_seconds(3.0);
  EXPECT_EQ(cover(), nullptr);
}

TEST_P(FullScreenRows, ShownAdFailingToOpenLogsLowersTheFlagAndReloads) {
  const FullScreenRow& r = GetParam();
  ready();
  kit->force(r.show_call, false);
  r.show(*this);
  // The failure is checked after a few frames, not straight after the call, to let the SDK's
  // answer arrive.
  run_seconds(0.3);
  int n = 0;
  for (auto& l : e().log().lines())
    n += l.level == fd::LogLevel::Error && l.text.rfind(r.failed_line, 0) == 0;
  EXPECT_EQ(n, 1);
  // The condition asks whether the format has a flag at all, and *f is its value; for AppOpen the
  // check is skipped.
  if (auto f = r.flag(*this)) { EXPECT_FALSE(*f); }
  EXPECT_EQ(sdk_count("primary", "load", r.format), loads_before + 1);
  EXPECT_EQ(cover(), nullptr);
}

TEST_P(FullScreenRows, ClosedAdLogsLowersTheFlagAndReloads) {
  const FullScreenRow& r = GetParam();
  ready();
  kit->interactive = true;  // a person closes it
  r.show(*this);
  run_seconds(10.0);
  ASSERT_NE(cover(), nullptr);  // covers the game until closed
  EXPECT_EQ(fd::ads::format_name(cover()->format), std::string(r.format));
  EXPECT_TRUE(kit->close_full_screen());
  // The closing handlers get a few frames to run before the log, the flag and the reload are
  // checked.
  run_seconds(0.1);
  EXPECT_EQ(exact(r.closed_line, fd::LogLevel::Info), 1);
  if (auto f = r.flag(*this)) { EXPECT_FALSE(*f); }
  // One load above the baseline covers the whole run, so showing and closing together bring a
  // single reload.
  EXPECT_EQ(sdk_count("primary", "load", r.format), loads_before + 1);
  EXPECT_EQ(errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, FullScreenRows, ::testing::ValuesIn(full_screen_rows()),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- the second network's failures: info lines and a new load at once -----------------------

TEST_F(AdsTest, SecondNetworkFailuresAreInfoLinesFollowedByANewLoad) {
  install();
  // A failed primary interstitial isn't reloaded, which leaves the later ShowMediationAd() to the
  // second network.
  kit->force(Call::InterstitialLoad, false);
  kit->force(Call::SecondLoad, false);
  build();
  // Long enough for initialisation and the no-fill answer plus a small margin, so the first load
  // has failed and its successor has started: two "Loading Ad" lines.
  run_seconds(kit->timing.init + kit->timing.load_no_fill + 0.2);  // no fill takes seconds to say so
  EXPECT_EQ(lines("Error loading Ad Unit: Interstitial - NO_FILL - No fill for placement Interstitial."), 1);
  EXPECT_EQ(lines("Loading Ad: Interstitial"), 2);
  run_seconds(1.0);
  ASSERT_TRUE(kit->second().is_loaded("Interstitial"));
  kit->force(Call::SecondShow, false);
  mgr().ShowMediationAd();
  run_seconds(2.3);
  EXPECT_EQ(lines("Error showing Ad Unit Interstitial: VIDEO_PLAYER_ERROR - The video player failed."), 1);
  // The third load follows the failed show; the first two were the initial one and the one after
  // the no fill.
  EXPECT_EQ(lines("Loading Ad: Interstitial"), 3);
  EXPECT_EQ(errors(), 1);  // only the primary interstitial's load failure is an error
  // Neither failure may switch the second network off.
  EXPECT_TRUE(comp<AdsInitializer>().canShowSecondNetworkAds);
}

// ---- a failing network over many frames ---------------------------------------------------------

TEST_F(AdsTest, NoFillOverManyFramesNeitherRecursesNorFreezesAFrame) {
  install(Profile::NoFill);
  build();
  mgr().ShowBannerAd();
  // One minute at 60 frames a second, which the clock check after the loop confirms.
  const int frames = 60 * 60;
  for (int i = 0; i < frames; ++i) {
    e().frame();
    // Runs at frame 0 and then every five seconds, twelve rounds in all.
    if (i % 300 == 0) {
      mgr().ShowMediationAd();
      mgr().ShowMediationOnLoading();
      mgr().ShowNativeBanner();
    }
  }
  EXPECT_NEAR(e().time().real_time(), 60.0, 0.1);
  // Requests that went out to a network, per format; loads the game asked for while one was
  // in flight joined it ("merged").
  std::map<std::string, int> requests, merged;
  // Sorts each load event by its outcome under a key such as "second/placement"; a key not seen
  // before starts at zero.
  for (auto& ev : e().trace().events_of("ad")) {
    if (ev.value("call", "") != "load") continue;
    std::string key = ev.value("sdk", "") + "/" + ev.value("format", "");
    ++(ev.value("outcome", "") == "merged" ? merged : requests)[key];
  }
  // One chain per unit: each no-fill answer (after seconds) brings the one next request.
  const int answers = static_cast<int>(60.0 / kit->timing.load_no_fill);
  // With an answer after 4 seconds, for example, answers would be 15 and 13 to 16 requests would
  // pass. The one extra is the first request, which no answer precedes; the slack below allows for
  // the start-up time.
  for (const char* key : {"primary/banner", "primary/medium_rectangle", "second/placement"}) {
    EXPECT_GE(requests[key], answers - 2) << key;  // the reloads go on without end
    EXPECT_LE(requests[key], answers + 1) << key;
  }
  // The game still asks again at once after every failed show of the second network; those
  // loads join the one in flight instead of starting chains of their own.
  EXPECT_GT(kit->second().shows_requested(), 10);  // the overlays and the loading screens
  EXPECT_GT(merged["second/placement"], 5);
  // Each load asked of the second network must be in exactly one of the two maps.
  EXPECT_EQ(kit->second().loads_requested(), requests["second/placement"] + merged["second/placement"]);
  // This format has no reload after a failed load, so its count stays at one however often the
  // game asks for a show.
  EXPECT_EQ(requests["primary/interstitial"], 1);
  EXPECT_LE(kit->pending(), 6u);  // what waits: one answer a chain
  EXPECT_EQ(cover(), nullptr);
  EXPECT_FALSE(comp<AdmobBanner>().bannerView->visible());
}

// ---- every profile, end to end -----------------------------------------------------------------

struct ProfileRow {
  const char* name;
  Profile profile;
  // Expected result of ads_loaded() at the end. It is independent of any_ad_shown: InitFail
  // expects false here yet an ad shown, Offline the reverse.
  bool ads_loaded;
  bool any_ad_shown;
  int consent_errors;
};

class Profiles : public AdsTest, public ::testing::WithParamInterface<ProfileRow> {};

TEST_P(Profiles, ARunOfRequestsEndsWellUnderEveryProfile) {
  const ProfileRow& r = GetParam();
  install(r.profile, 11);
  FacadeSetup s;
  // Consent has to be part of the run, since the final checks count its failures and look for a
  // form left open.
  s.consent = true;
  build(s);
  for (int step = 0; step < 10; ++step) {
    mgr().ShowBannerAd();
    mgr().ShowMediationAd();
    run_seconds(2.0);
    // The scene change and the move to the background fall in the middle of a step. The foreground
    // event comes after the next step's first wait, so about four seconds pass in the background.
    if (step == 4) {
      e().scenes().load("Other");
      kit->primary().raise_app_state(fd::ads::AppState::Background);
    }
    if (step == 5) kit->primary().raise_app_state(fd::ads::AppState::Foreground);
    mgr().ShowMediationOnLoading();
    mgr().ShowNativeBanner();
    run_seconds(2.0);
    mgr().RemoveNativeBannerAd();
  }
  // Lets an ad opened in the last step run out before cover() is checked.
  run_seconds(6.0);
  EXPECT_EQ(mgr().ads_loaded(), r.ads_loaded);
  // Openings on both networks are added up, so it doesn't matter which one delivered the ad.
  EXPECT_EQ(sdk_count("primary", "opened") + sdk_count("second", "opened") > 0, r.any_ad_shown);
  EXPECT_EQ(cover(), nullptr);  // every shown ad closed itself
  EXPECT_EQ(lines("Consent information update failed: "), r.consent_errors);
  EXPECT_EQ(lines("missing reference"), 0);
  EXPECT_EQ(lines("callback failed"), 0);
  EXPECT_FALSE(kit->consent().form_showing());
}

INSTANTIATE_TEST_SUITE_P(All, Profiles,
                         ::testing::Values(ProfileRow{"Fill", Profile::Fill, true, true, 0},
                                           ProfileRow{"NoFill", Profile::NoFill, true, false, 0},
                                           ProfileRow{"Flaky", Profile::Flaky, true, true, 0},
                                           ProfileRow{"InitFail", Profile::InitFail, false, true, 0},
                                           ProfileRow{"Offline", Profile::Offline, true, false, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace adstest
