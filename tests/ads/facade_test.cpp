// The ad facade: creation, start, the overlay timeline, the choice between networks,
// the banners, the app-open ad and requests that outlive a scene.
#include <gtest/gtest.h>

#include "ads_fixture.hpp"
#include "engine/scene/scene_manager.hpp"

namespace adstest {
namespace {

using adsupport::kTestAppOpenUnit;
using adsupport::kTestBannerUnit;
using adsupport::kTestInterstitialUnit;
using adsupport::kTestRewardedUnit;

// ---- creation -------------------------------------------------------------------

struct ModeCase {
  const char* name;
  // When false the test leaves the setup's type alone, which shows that a facade nobody configured
  // runs with test ads.
  bool explicit_type;  // false: adsType left at its zero value
  AdsManager::AdsType type;
  bool test;
};

class FacadeModes : public AdsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FacadeModes, CreationHandsOverIdsAndTestFlags) {
  const ModeCase& c = GetParam();
  FacadeSetup s;
  if (c.explicit_type) s.type = c.type;
  build(s);
  // Ids go over in every mode; the test flags only in test mode.
  EXPECT_EQ(comp<AdmobInterstitial>().interstitialId, "live/interstitial");
  EXPECT_EQ(comp<AdmobBanner>().bannerId, "live/banner");
  EXPECT_EQ(comp<AppOpenAdManager>().APP_OpenUnitID, "live/appopen");
  EXPECT_EQ(comp<AdmobBannerCustom>().customBannerId, "live/mrec");
  EXPECT_EQ(comp<AdmobRewarded>().rewardedId, "live/rewarded");
  for (bool flag :
       {comp<AdmobInterstitial>().TestAds, comp<AdmobBanner>().TestAds, comp<AdmobBannerCustom>().TestAds,
        comp<AdmobRewarded>().TestAds, comp<AppOpenAdManager>().TestAds})
    EXPECT_EQ(flag, c.test);
  auto& init = comp<AdsInitializer>();
  EXPECT_EQ(init._testMode, c.test);
  // In test mode the second network has one game id for each platform. In live mode the facade's
  // single id goes into both fields.
  const std::string android = c.test ? "5712094" : "4400001";
  const std::string ios = c.test ? "5712095" : "4400001";
  EXPECT_EQ(init._androidGameId, android);
  EXPECT_EQ(init._iOSGameId, ios);
  EXPECT_EQ(e().app().sleep_timeout, -1);
  EXPECT_EQ(e().app().target_frame_rate, 60);

  // What actually reaches the SDKs.
  settle();
  // The trace has these lines only once start-up is over and the first loads have gone out, hence
  // the settle() above.
  EXPECT_EQ(last_unit("primary", "load", "interstitial"),
            c.test ? kTestInterstitialUnit : "live/interstitial");
  EXPECT_EQ(last_unit("primary", "load", "rewarded"), c.test ? kTestRewardedUnit : "live/rewarded");
  EXPECT_EQ(last_unit("primary", "load", "app_open"), c.test ? kTestAppOpenUnit : "live/appopen");
  EXPECT_EQ(last_unit("primary", "create_banner_view", "banner"), c.test ? kTestBannerUnit : "live/banner");
  EXPECT_EQ(last_unit("primary", "create_banner_view", "medium_rectangle"),
            c.test ? kTestBannerUnit : "live/mrec");
  // The fixture's default platform is Android, so the Android id is the one that reaches the
  // second network.
  EXPECT_EQ(kit->second().game_id(), android);
  EXPECT_EQ(kit->second().test_mode(), c.test);
}

INSTANTIATE_TEST_SUITE_P(Modes, FacadeModes,
                         ::testing::Values(ModeCase{"ZeroValue", false, AdsManager::AdsType::TestAds, true},
                                           ModeCase{"TestAds", true, AdsManager::AdsType::TestAds, true},
                                           ModeCase{"LiveAds", true, AdsManager::AdsType::LiveAds, false}),
                         [](const auto& i) { return std::string(i.param.name); });

struct PlatformCase {
  const char* name;
  fd::Platform platform;
  AdsManager::AdsType type;
  const char* placement;
  const char* game_id;
};

class FacadePlatforms : public AdsTest, public ::testing::WithParamInterface<PlatformCase> {};

// The placement follows the platform in both modes, the game id only in test mode. A platform that
// is neither Android nor iOS gets the Android values: LinuxPlayer gives "Interstitial" and
// "5712094".
TEST_P(FacadePlatforms, PlacementAndGameIdFollowThePlatform) {
  const PlatformCase& c = GetParam();
  FacadeSetup s;
  // build() copies this into the app before the scene is made, so the components see the right
  // platform from their creation on.
  s.platform = c.platform;
  s.type = c.type;
  build(s);
  settle();
  EXPECT_EQ(comp<SecondNetworkInterstitial>().ad_unit_id(), c.placement);
  EXPECT_EQ(comp<AdsInitializer>().game_id(), c.game_id);
  EXPECT_EQ(kit->second().game_id(), c.game_id);
  EXPECT_EQ(last_unit("second", "load", "placement"), c.placement);
  // The placement is asked for once: a successful first load is not followed by another until an
  // ad has been shown.
  EXPECT_EQ(lines(std::string("Loading Ad: ") + c.placement), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, FacadePlatforms,
    ::testing::Values(PlatformCase{"AndroidTest", fd::Platform::Android, AdsManager::AdsType::TestAds,
                                   "Interstitial", "5712094"},
                      PlatformCase{"IosTest", fd::Platform::IPhonePlayer, AdsManager::AdsType::TestAds,
                                   "Interstitial_iOS", "5712095"},
                      PlatformCase{"OtherTest", fd::Platform::LinuxPlayer, AdsManager::AdsType::TestAds,
                                   "Interstitial", "5712094"},
                      PlatformCase{"AndroidLive", fd::Platform::Android, AdsManager::AdsType::LiveAds,
                                   "Interstitial", "4400001"},
                      PlatformCase{"IosLive", fd::Platform::IPhonePlayer, AdsManager::AdsType::LiveAds,
                                   "Interstitial_iOS", "4400001"}),
    [](const auto& i) { return std::string(i.param.name); });

// The flag order of the view differs from the enumeration: BottomCenter comes second.
struct AnchorCase {
  BannerPosition position;
  fd::ads::AdPosition anchor;
};

class FacadeAnchors : public AdsTest, public ::testing::WithParamInterface<AnchorCase> {};

// The chosen position applies to the banner alone. The medium rectangle is expected at the bottom
// left in each case, also when the banner is placed elsewhere.
TEST_P(FacadeAnchors, BannerIsCreatedAtTheRaisedFlag) {
  FacadeSetup s;
  s.position = GetParam().position;
  build(s);
  ASSERT_TRUE(comp<AdmobBanner>().bannerView);
  EXPECT_EQ(comp<AdmobBanner>().bannerView->position(), GetParam().anchor);
  EXPECT_EQ(comp<AdmobBanner>().bannerView->size(), fd::ads::AdSize::banner());
  ASSERT_TRUE(comp<AdmobBannerCustom>().view());
  EXPECT_EQ(comp<AdmobBannerCustom>().view()->position(), fd::ads::AdPosition::BottomLeft);
  EXPECT_EQ(comp<AdmobBannerCustom>().view()->size(), fd::ads::AdSize::medium_rectangle());
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, FacadeAnchors,
    ::testing::Values(AnchorCase{BannerPosition::TopCenter, fd::ads::AdPosition::Top},
                      AnchorCase{BannerPosition::TopLeft, fd::ads::AdPosition::TopLeft},
                      AnchorCase{BannerPosition::TopRight, fd::ads::AdPosition::TopRight},
                      AnchorCase{BannerPosition::BottomCenter, fd::ads::AdPosition::Bottom},
                      AnchorCase{BannerPosition::BottomLeft, fd::ads::AdPosition::BottomLeft},
                      AnchorCase{BannerPosition::BottomRight, fd::ads::AdPosition::BottomRight}));

TEST_F(AdsTest, ResetBannerPositionRaisesFlagsAndMovesTheView) {
  FacadeSetup s;
  s.position = BannerPosition::BottomRight;
  build(s);
  auto& b = comp<AdmobBanner>();
  // Raises the flag of the new position without clearing the old one, so two flags are up
  // afterwards. The view still goes to the position just asked for.
  mgr()._ResetBannerPosition(BannerPosition::TopLeft);
  EXPECT_TRUE(b.TopLeft);
  EXPECT_TRUE(b.BottomRight);  // raised earlier, stays raised
  EXPECT_EQ(b.bannerView->position(), fd::ads::AdPosition::TopLeft);
  // By name with a value outside the enumeration: nothing.
  e().call_method(mgr(), "_ResetBannerPosition", 9, "test");
  EXPECT_EQ(b.bannerView->position(), fd::ads::AdPosition::TopLeft);
  EXPECT_EQ(errors(), 0);
}

TEST_F(AdsTest, FacadeBuiltFromASceneFile) {
  install();
  e().scenes().set_build({"Splash"});
  // The same facade described as data. Enumeration values are given by name, and adLoadingBG
  // refers to an object listed after the one that uses it, so references must be resolved once all
  // the objects exist.
  e().scenes().add_scene_json("Splash", R"({"objects": [
    {"id": "ads", "name": "AdsManager", "persistent": true, "components": [
      {"type": "AdsManager", "adsType": "LiveAds", "bannerPosition": "BottomCenter",
       "BannerID": "b", "InterstitialID": "i", "SecondNetworkID": "4400001", "adLoadingBG": "overlay"},
      {"type": "AdmobBanner"}, {"type": "AdmobBannerCustom"}, {"type": "AdmobInterstitial"},
      {"type": "AdmobRewarded"}, {"type": "AppOpenAdManager"}, {"type": "SecondNetworkInterstitial"},
      {"type": "AdsInitializer"}]},
    {"id": "overlay", "parent": "ads", "active": false, "components": [{"type": "adLoadingCanvas"}],
     "children": [{"id": "t", "components": [{"type": "Text"}]}]},
    {"id": "consent", "components": [{"type": "GDPRInitilizationForm"}]}]})");
  e().scenes().load("Splash");
  e().frame();
  ASSERT_NE(AdsManager::instance.get(), nullptr);
  EXPECT_EQ(mgr().adsType, AdsManager::AdsType::LiveAds);
  EXPECT_TRUE(comp<AdmobBanner>().BottomCenter);
  EXPECT_EQ(comp<AdmobBanner>().bannerId, "b");
  // The file says LiveAds, so the configured second network id is used here and not a test id.
  EXPECT_EQ(comp<AdsInitializer>()._iOSGameId, "4400001");
  EXPECT_NE(overlay(), nullptr);
  EXPECT_EQ(errors(), 0);
}

// ---- start ------------------------------------------------------------------------

TEST_F(AdsTest, BannerRequestsDoNothingBeforeInitialisation) {
  build();
  run_seconds(0.1);  // start-up under way (0.3 s), the first banner loads under way (1 s)
  EXPECT_FALSE(mgr().ads_loaded());
  // Both requests arrive before start-up has completed and are dropped, not queued: once the SDK
  // is ready, the banner is still hidden.
  mgr().ShowBannerAd();
  mgr().ShowNativeBanner();
  EXPECT_FALSE(comp<AdmobBanner>().bannerView->shown());
  // 1.6 s have now passed, beyond both the start-up (0.3 s) and the first banner load (1 s).
  run_seconds(1.5);
  EXPECT_TRUE(mgr().ads_loaded());
  EXPECT_FALSE(comp<AdmobBanner>().bannerView->shown());  // the early request was not kept
  mgr().ShowBannerAd();
  EXPECT_TRUE(comp<AdmobBanner>().bannerView->visible());
  mgr().RemoveBannerAd();
  EXPECT_FALSE(comp<AdmobBanner>().bannerView->shown());
  mgr().ShowBannerAd();  // hiding kept the view: no new load
  EXPECT_TRUE(comp<AdmobBanner>().bannerView->visible());
  // One load serves both shows, because removing the banner hides the view and keeps its ad.
  EXPECT_EQ(comp<AdmobBanner>().bannerView->loads_requested(), 1);
}

TEST_F(AdsTest, FailedInitialisationLeavesBannersAppOpenAndSingleNetworkOperationsOff) {
  install(Profile::InitFail);
  build();
  run_seconds(3.0);
  EXPECT_FALSE(mgr().ads_loaded());
  EXPECT_EQ(sdk_count("primary", "initialize"), 1);
  EXPECT_EQ(sdk_count("primary", "load", "app_open"), 0);
  // The facade starts listening for app state changes only after a successful start-up. That is
  // why the foreground event raised further down leads to no app-open load.
  EXPECT_EQ(kit->primary().app_state_listeners(), 0u);
  mgr().ShowBannerAd();
  mgr().ShowNativeBanner();
  EXPECT_FALSE(comp<AdmobBanner>().bannerView->shown());
  EXPECT_FALSE(comp<AdmobBannerCustom>().view()->shown());
  // The second network failed too: the facade never turns to it.
  EXPECT_FALSE(comp<AdsInitializer>().canShowSecondNetworkAds);
  // A failed start-up is logged but does not count as an error, as the zero at the end of the test
  // shows.
  EXPECT_EQ(lines("Second ad network initialization failed: INTERNAL_ERROR - "), 1);
  // The interstitial loaded all the same, and ShowMediationAd works off its flag.
  ASSERT_TRUE(comp<AdmobInterstitial>().InterstitialLoded);
  mgr().ShowInterstitialAd();  // needs the start-up: nothing
  EXPECT_FALSE(overlay_shown());
  // Unlike ShowInterstitialAd, this call does not ask whether start-up succeeded. It goes by the
  // interstitial's own flag, which is up.
  mgr().ShowMediationAd();
  EXPECT_TRUE(overlay_shown());
  // Just past the 2 s the overlay waits before the ad is shown.
  run_seconds(2.2);
  ASSERT_NE(cover(), nullptr);
  EXPECT_EQ(cover()->format, fd::ads::Format::Interstitial);
  // Foreground events are not heard.
  kit->primary().raise_app_state(fd::ads::AppState::Foreground);
  run_seconds(5.0);
  EXPECT_EQ(sdk_count("primary", "load", "app_open"), 0);
  EXPECT_EQ(errors(), 0);
}

// ---- the overlay and the interstitials -------------------------------------------------

TEST_F(AdsTest, OverlayTimelineInRealTime) {
  // Seconds after the request: at 0 the overlay appears, at 2 its text changes and the ad is
  // shown, at 3 the overlay goes. The checks are made on both sides of these moments, at 1.9 and
  // 2.1, then at 2.9 and 3.1.
  build();
  settle();
  ASSERT_TRUE(comp<AdmobInterstitial>().InterstitialLoded);
  // Read before the request, on the same real clock as the trace, so that the difference is the
  // wait itself. sdk_time() gives the first matching line, which is this show because none came
  // earlier.
  const double t0 = e().time().real_time();
  mgr().ShowMediationAd();
  EXPECT_TRUE(overlay_shown());
  EXPECT_EQ(overlay_text(), "AD is Loading...");
  run_seconds(1.9);
  EXPECT_EQ(overlay_text(), "AD is Loading...");
  EXPECT_EQ(sdk_count("primary", "show", "interstitial"), 0);
  run_seconds(0.2);
  EXPECT_EQ(overlay_text(), "Please Wait...");
  EXPECT_NEAR(sdk_time("primary", "show", "interstitial") - t0, 2.0, 0.02);
  EXPECT_TRUE(overlay_shown());
  run_seconds(0.8);
  EXPECT_TRUE(overlay_shown());
  run_seconds(0.2);  // 3 s after it was shown, behind the ad
  EXPECT_FALSE(overlay_shown());
  ASSERT_NE(cover(), nullptr);
  EXPECT_EQ(cover()->label, "Test Ad: Interstitial");
  // Headless, the ad closes itself; the component then loads the next one.
  run_seconds(2.3);
  EXPECT_EQ(cover(), nullptr);
  EXPECT_EQ(exact("Interstitial Ad full screen content closed.", fd::LogLevel::Info), 1);
  EXPECT_FALSE(comp<AdmobInterstitial>().InterstitialLoded);
  // The first load from start-up and the one begun when the ad closed. The flag stays down until
  // that second load has filled.
  EXPECT_EQ(sdk_count("primary", "load", "interstitial"), 2);
  run_seconds(1.5);
  EXPECT_TRUE(comp<AdmobInterstitial>().InterstitialLoded);
  EXPECT_EQ(errors(), 0);
}

// The second request falls due at 3.0 s, while the ad shown at 2.0 s is still up. So one ad is
// shown, and the second request ends in the not-ready message and a reload.
TEST_F(AdsTest, TwoRequestsWithinThreeSecondsShareOneOverlay) {
  build();
  settle();
  mgr().ShowMediationAd();
  run_seconds(1.0);
  mgr().ShowMediationAd();  // does not restart the overlay's timer
  EXPECT_EQ(overlay_text(), "AD is Loading...");
  // 2.9 s after the first request, just before its overlay ends.
  run_seconds(1.9);
  EXPECT_TRUE(overlay_shown());
  run_seconds(0.2);  // 3.1 s after the first, 2.1 s after the second
  EXPECT_FALSE(overlay_shown());
  // The second request found the first ad in use: it reloads and says so.
  EXPECT_EQ(sdk_count("primary", "show", "interstitial"), 1);
  EXPECT_EQ(exact("Interstitial ad is not ready yet.", fd::LogLevel::Error), 1);
}

TEST_F(AdsTest, PrimaryInterstitialIsPreferredWhenBothNetworksAreReady) {
  build();
  settle();
  // Both networks have to be ready here. Otherwise the primary ad could come up for lack of a
  // choice, and the test would say nothing about preference.
  ASSERT_TRUE(comp<AdmobInterstitial>().InterstitialLoded);
  ASSERT_TRUE(comp<AdsInitializer>().canShowSecondNetworkAds);
  mgr().ShowMediationAd();
  run_seconds(2.2);
  ASSERT_NE(cover(), nullptr);
  EXPECT_EQ(cover()->sdk, "primary");
  EXPECT_EQ(kit->second().shows_requested(), 0);
}

TEST_F(AdsTest, FirstInterstitialFailureIsNotRetriedAndTheSecondNetworkTakesOver) {
  install();
  // force() settles the next call of this kind and is then used up. It has to come before build(),
  // whose first frame already sends the load.
  kit->force(Call::InterstitialLoad, false);
  build();
  // Long enough for the failure to arrive and for any retry to be seen. The primary network has no
  // ad from here on, so the facade turns to the second.
  run_seconds(5.0);
  EXPECT_EQ(sdk_count("primary", "load", "interstitial"), 1);
  EXPECT_EQ(exact("Failed To Load: interstitialNo fill.", fd::LogLevel::Error), 1);
  EXPECT_FALSE(comp<AdmobInterstitial>().InterstitialLoded);
  mgr().ShowMediationAd();
  EXPECT_TRUE(overlay_shown());
  EXPECT_EQ(overlay_text(), "AD is Loading...");
  run_seconds(2.05);
  EXPECT_EQ(overlay_text(), "Please Wait...");
  EXPECT_EQ(lines("Showing Ad: Interstitial"), 1);
  // The second network's ad comes up a little after the show call, so the cover is looked for only
  // now.
  run_seconds(0.5);
  ASSERT_NE(cover(), nullptr);
  EXPECT_EQ(cover()->sdk, "second");
  // After the show completes the second network loads again at once.
  run_seconds(4.0);
  EXPECT_EQ(cover(), nullptr);
  EXPECT_EQ(lines("Loading Ad: Interstitial"), 2);
  EXPECT_TRUE(comp<AdsInitializer>().canShowSecondNetworkAds);
  EXPECT_EQ(sdk_count("primary", "load", "interstitial"), 1);  // still not retried
}

TEST_F(AdsTest, NoInterstitialReadyOnEitherNetworkDoesNothing) {
  install(Profile::NoFill);
  // Without ads alone the second network would still look usable, since its flag goes up when a
  // load is requested and not when it fills. Failing its initialisation keeps that flag down.
  kit->force(Call::SecondInit, false);
  build();
  run_seconds(3.0);
  // Taken before the two requests, so that the later comparison shows they did not start a load
  // either.
  const auto loads = sdk_count("primary", "load", "interstitial");
  mgr().ShowMediationAd();
  mgr().ShowMediationOnLoading();
  run_seconds(3.0);
  EXPECT_FALSE(overlay_shown());
  EXPECT_EQ(sdk_count("primary", "load", "interstitial"), loads);
  EXPECT_EQ(sdk_count("primary", "show", "interstitial"), 0);
  EXPECT_EQ(kit->second().shows_requested(), 0);
}

TEST_F(AdsTest, ShowInterstitialOnAnAdThatCannotBeShownReloadsAndKeepsTheFlag) {
  build();
  settle();
  auto& ia = comp<AdmobInterstitial>();
  ASSERT_TRUE(ia.interstitial);
  // Forced after settle(), so that they hit the show below and the reload it causes, and not the
  // first load, which has to fill.
  kit->force(Call::InterstitialCanShow, false);
  kit->force(Call::InterstitialLoad, false);
  ia.ShowInterstitial();
  EXPECT_FALSE(ia.interstitial);  // destroyed, a new load under way
  // The flag stays up although the ad is gone, and the failed reload does not lower it either. The
  // flag therefore means that an ad was loaded at some time, not that one can be shown now.
  EXPECT_TRUE(ia.InterstitialLoded);
  EXPECT_EQ(exact("Interstitial ad is not ready yet.", fd::LogLevel::Error), 1);
  run_seconds(kit->timing.load_no_fill + 0.1);  // the new load fails
  EXPECT_EQ(lines("Failed To Load: interstitial"), 1);
  EXPECT_TRUE(ia.InterstitialLoded);
  EXPECT_FALSE(ia.interstitial);
  // The facade still takes the primary path, skips the overlay, and ShowInterstitial
  // asks for a new ad.
  mgr().ShowMediationAd();
  EXPECT_FALSE(overlay_shown());
  // Counted with no time run since the request: without an ad to wait for, the facade calls
  // ShowInterstitial at once instead of after 2 s.
  EXPECT_EQ(exact("Interstitial ad is not ready yet.", fd::LogLevel::Error), 2);
  // Both forced failures are used up by now, so this load fills.
  run_seconds(1.5);
  EXPECT_TRUE(ia.interstitial);
  EXPECT_EQ(kit->second().shows_requested(), 0);
}

TEST_F(AdsTest, SecondNetworkShowBeforeItsLoadCompletedFailsAndReloads) {
  install();
  kit->force(Call::InterstitialLoad, false);
  // Set between install() and build(), so it already applies to the first load. The show falls due
  // 3 s after build(), well before a 5 s load can have completed.
  kit->timing.load_fill = 5.0;  // the second network's first load is slow
  build();
  run_seconds(1.0);
  ASSERT_TRUE(comp<AdsInitializer>().canShowSecondNetworkAds);  // raised at the request
  mgr().ShowMediationAd();
  run_seconds(2.5);
  EXPECT_EQ(lines("Error showing Ad Unit Interstitial: NOT_READY - "), 1);
  // The first request and the reload that follows the failed show.
  EXPECT_EQ(lines("Loading Ad: Interstitial"), 2);
  // 3.5 s after the request, past the overlay's 3 s. The failed show does not cut the overlay
  // short.
  run_seconds(1.0);
  EXPECT_FALSE(overlay_shown());  // the overlay ran its course
  EXPECT_EQ(cover(), nullptr);
}

TEST_F(AdsTest, MissingOverlayIsLoggedAndTheAdStillComes) {
  FacadeSetup s;
  s.overlay = false;
  build(s);
  settle();
  mgr().ShowMediationAd();
  // Reported at the request itself, before any wait. The missing object costs the overlay only;
  // the ad keeps its 2 s delay.
  EXPECT_EQ(lines("missing reference 'adLoadingBG'"), 1);
  run_seconds(2.2);
  ASSERT_NE(cover(), nullptr);
}

// ---- timing against the time scale and scene changes -------------------------------------

TEST_F(AdsTest, PauseButtonInterstitialArrivesTwoRealSecondsLaterAtTimeScaleTenth) {
  build();
  settle();
  const double t0 = e().time().real_time();
  mgr().ShowMediationAd();  // the pause button: the request, then the pause
  // This wait runs on real time. On scaled time, 2 s at a scale of 0.1 would take 20 real seconds
  // and a paused player would see no ad.
  e().time().set_time_scale(0.1f);
  run_seconds(2.1);
  EXPECT_NEAR(sdk_time("primary", "show", "interstitial") - t0, 2.0, 0.02);
  ASSERT_NE(cover(), nullptr);
}

TEST_F(AdsTest, ScaledWaitsLastTwoRealSecondsAtTimeScaleTenth) {
  build();
  settle();
  e().time().set_time_scale(0.1f);
  const double t0 = e().time().real_time();
  // The loading-screen request waits on scaled time, 0.2 s of it: at a scale of 0.1 that lasts 0.2
  // / 0.1 = 2 real seconds.
  mgr().ShowMediationOnLoading();
  run_seconds(1.9);
  EXPECT_EQ(sdk_count("primary", "show", "interstitial"), 0);
  run_seconds(0.2);
  EXPECT_NEAR(sdk_time("primary", "show", "interstitial") - t0, 2.0, 0.03);
  EXPECT_FALSE(overlay_shown());  // no overlay on the loading screens
}

TEST_F(AdsTest, RequestFollowedByASceneChangeIsCarriedOutInTheNewScene) {
  build();
  settle();
  AdsManager* before = &mgr();
  mgr().ShowMediationAd();
  // The change is carried out in the next frame, while the request is still waiting. The wait must
  // therefore belong to an object that persists, or it would end with the old scene.
  e().scenes().load("Other");
  e().frame();
  ASSERT_EQ(e().scenes().active_name(), "Other");
  ASSERT_EQ(AdsManager::instance.get(), before);  // the facade persisted
  run_seconds(2.2);
  ASSERT_NE(cover(), nullptr);
  EXPECT_EQ(cover()->format, fd::ads::Format::Interstitial);
  // The same for the loading-screen request and the banners.
  run_seconds(4.0);
  // 6.2 s after the first request. Its ad has closed and the next one has loaded, so this request
  // finds an ad ready.
  mgr().ShowMediationOnLoading();
  e().scenes().load("Other");
  e().frame();
  // Enough for the scaled 0.2 s wait at normal speed. The total of 2 shows counts the earlier ad
  // as well.
  run_seconds(0.3);
  EXPECT_EQ(sdk_count("primary", "show", "interstitial"), 2);
  EXPECT_EQ(AdsManager::instance.get(), before);
}

// ---- banners ---------------------------------------------------------------------------

TEST_F(AdsTest, FailedBannerLoadHidesAShownBannerUntilTheNextShowBannerAd) {
  install();
  kit->force(Call::BannerLoad, false);
  build();
  run_seconds(0.4);  // started, the first load still under way
  ASSERT_TRUE(mgr().ads_loaded());
  mgr().ShowBannerAd();
  // This reference stays good through the failure and the reload, because the component reloads
  // into the same view. The single "Creating banner view" at the end confirms it.
  auto& view = *comp<AdmobBanner>().bannerView;
  // shown() is already true while the first load is under way: it follows the request to show, not
  // the arrival of an ad.
  EXPECT_TRUE(view.shown());
  // 0.1 s after the failure, counted from build(): the reload has begun but cannot have filled
  // yet.
  run_seconds(kit->timing.load_no_fill - 0.3);  // the failure arrives: reload, hidden again
  EXPECT_EQ(exact("Banner view failed to load an ad with error : Code: 3, Message: No fill., Domain: "
                  "com.example.ads, Response Info: null",
                  fd::LogLevel::Error),
            1);
  EXPECT_FALSE(view.shown());
  run_seconds(1.2);  // the reload fills, and stays hidden
  EXPECT_TRUE(view.loaded());
  EXPECT_FALSE(view.shown());
  EXPECT_EQ(lines("Banner view loaded an ad with response : { \"Response ID\""), 2);  // and the rectangle
  mgr().ShowBannerAd();
  EXPECT_TRUE(view.visible());
  EXPECT_EQ(lines("Loading banner ad."), 3);  // two for the banner, one for the rectangle
  EXPECT_EQ(lines("Creating banner view"), 1);
}

// The rectangle is stricter than the banner. A request made while its load is under way is
// dropped, and a failed load withdraws the permission that a loaded ad gave.
TEST_F(AdsTest, MediumRectangleShowsOnlyAfterALoadedAd) {
  install();
  kit->force(Call::MediumRectangleLoad, false);
  build();
  run_seconds(0.4);
  mgr().ShowNativeBanner();
  auto& custom = comp<AdmobBannerCustom>();
  EXPECT_FALSE(custom.view()->shown());
  run_seconds(kit->timing.load_no_fill - 0.3);  // failed: reload at once
  EXPECT_FALSE(custom.can_show_banner());
  mgr().ShowNativeBanner();
  EXPECT_FALSE(custom.view()->shown());
  run_seconds(1.2);  // the reload filled
  // A filled reload brings the permission back but does not show the view: the requests refused
  // earlier were not remembered.
  EXPECT_TRUE(custom.can_show_banner());
  EXPECT_FALSE(custom.view()->shown());
  mgr().ShowNativeBanner();
  EXPECT_TRUE(custom.view()->visible());
  mgr().RemoveNativeBannerAd();
  EXPECT_FALSE(custom.view()->shown());
  // A later failure takes the permission away again.
  kit->force(Call::MediumRectangleLoad, false);
  // Starts a load by hand, which the failure forced just above then meets.
  custom.RequestNativeLoadAd();
  run_seconds(kit->timing.load_no_fill + 0.1);
  EXPECT_FALSE(custom.can_show_banner());
  mgr().ShowNativeBanner();
  EXPECT_FALSE(custom.view()->shown());
}

TEST_F(AdsTest, DestroyAdForgetsTheViewAndLoadAdMakesANewOne) {
  build();
  settle();
  auto& b = comp<AdmobBanner>();
  // A copy of the handle, so that the old view can still be asked whether it was destroyed after
  // the component has cleared its own.
  auto old = b.bannerView;
  b.DestroyAd();
  EXPECT_EQ(exact("Destroying banner view.", fd::LogLevel::Info), 1);
  EXPECT_FALSE(b.bannerView);
  EXPECT_TRUE(old->destroyed());
  mgr().ShowBannerAd();  // no view: nothing
  b.LoadAd();
  ASSERT_TRUE(b.bannerView);
  EXPECT_NE(b.bannerView, old);
  // The destroyed view has left the SDK's list. With it still there the count would be 3.
  EXPECT_EQ(kit->primary().banners().size(), 2u);  // the new banner and the rectangle
}

// ---- the app-open ad ------------------------------------------------------------------------

TEST_F(AdsTest, ForegroundBeforeInitialisationShowsNoAppOpenAd) {
  build();
  kit->primary().raise_app_state(fd::ads::AppState::Foreground);
  run_seconds(0.1);  // heard before the start-up completed: nobody listens yet
  // Runs well past start-up, to show that the early event is not delivered late to the listener
  // added then.
  run_seconds(3.0);
  EXPECT_EQ(sdk_count("primary", "show", "app_open"), 0);
  EXPECT_EQ(sdk_count("primary", "load", "app_open"), 1);  // only the first one
  EXPECT_EQ(cover(), nullptr);
}

TEST_F(AdsTest, ForegroundShowsTheAppOpenAdAfterTheScaledDelay) {
  build();
  settle();
  kit->primary().raise_app_state(fd::ads::AppState::Background);
  // Going to the background starts nothing. It also separates the two events, so that the delay
  // below is measured from the foreground one.
  run_seconds(0.5);
  EXPECT_EQ(sdk_count("primary", "show", "app_open"), 0);
  kit->primary().raise_app_state(fd::ads::AppState::Foreground);
  // The checks at 0.15 s and 0.35 s bracket the delay between the foreground event and the show.
  run_seconds(0.15);
  EXPECT_EQ(sdk_count("primary", "show", "app_open"), 0);
  run_seconds(0.2);
  EXPECT_EQ(sdk_count("primary", "show", "app_open"), 1);
  run_seconds(0.2);
  ASSERT_NE(cover(), nullptr);
  EXPECT_EQ(cover()->format, fd::ads::Format::AppOpen);
}

TEST_F(AdsTest, ForegroundWithNoAppOpenAdReadyRequestsOne) {
  install();
  kit->force(Call::AppOpenLoad, false);
  build();
  settle();
  EXPECT_EQ(lines("app open ad failed to load an ad with error : Code: 3"), 1);
  // A failed load is left alone until something asks again; here that is the foreground event.
  EXPECT_EQ(sdk_count("primary", "load", "app_open"), 1);  // not retried by itself
  kit->primary().raise_app_state(fd::ads::AppState::Foreground);
  run_seconds(0.5);
  EXPECT_EQ(cover(), nullptr);
  // The event finds no ad, so it starts a load. It does not go on to show the ad once that load
  // has filled.
  EXPECT_EQ(sdk_count("primary", "load", "app_open"), 2);
}

TEST_F(AdsTest, ClosingTheAppOpenAdRequestsExactlyOneNewOne) {
  build();
  settle();
  ASSERT_TRUE(comp<AppOpenAdManager>().ad);
  mgr().ShowAppOpen();
  run_seconds(0.5);
  ASSERT_NE(cover(), nullptr);
  // Taken while the ad is up, so that the comparisons below count only what closing it starts.
  const int loads = sdk_count("primary", "load", "app_open");
  // Closed by hand, before the ad closes by itself, so that the moment of the reload is known.
  ASSERT_TRUE(kit->close_full_screen());
  run_seconds(0.2);
  EXPECT_EQ(exact("App open ad full screen content closed.", fd::LogLevel::Info), 1);
  EXPECT_EQ(sdk_count("primary", "load", "app_open"), loads + 1);
  // Time for the new ad to load and for a second request to turn up if closing were handled twice.
  run_seconds(5.0);
  EXPECT_EQ(sdk_count("primary", "load", "app_open"), loads + 1);
  EXPECT_EQ(lines("Loading the app open ad."), 2);
}

// ---- the rewarded ad -----------------------------------------------------------------------

TEST_F(AdsTest, RewardedAdRunsTheActionOnTheRewardAndCopesWithout) {
  build();
  settle();
  ASSERT_TRUE(comp<AdmobRewarded>().adisLoaded);
  int runs = 0;
  mgr().ShowRewardedAd([&] { ++runs; });
  run_seconds(4.0);  // shown, closes itself after 3 s with the reward earned
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(exact("Rewarded ad full screen content closed.", fd::LogLevel::Info), 1);
  // The next ad loads after the first has closed. The second half of the test needs it ready.
  run_seconds(1.5);
  ASSERT_TRUE(comp<AdmobRewarded>().adisLoaded);
  mgr().ShowRewardedAd(nullptr);  // no action: the reward is earned and nothing runs
  run_seconds(4.0);
  // The reward was earned both times while runs stays at 1, so the missing action was passed over
  // without an error.
  EXPECT_EQ(sdk_count("primary", "user_earned_reward", "rewarded"), 2);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(errors(), 0);
}

TEST_F(AdsTest, RewardedAdNotLoadedDropsTheAction) {
  install();
  kit->force(Call::RewardedLoad, false);
  build();
  settle();
  EXPECT_EQ(lines("Rewarded ad failed to load an ad with error : "), 1);
  int runs = 0;
  mgr().ShowRewardedAd([&] { ++runs; });
  // Longer than a whole ad would take, so a delayed show or a late run of the action would be
  // noticed.
  run_seconds(5.0);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(cover(), nullptr);
  EXPECT_EQ(sdk_count("primary", "load", "rewarded"), 1);  // the facade did not ask
  // The component itself reloads and drops the action.
  comp<AdmobRewarded>().ShowRewardedVideo([&] { ++runs; });
  // The reload fills within this time, and still neither action runs: it is not kept for the ad
  // that comes later.
  run_seconds(5.0);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(sdk_count("primary", "load", "rewarded"), 2);
}

// The handler is called directly, so no ad has to be loaded. Whole amounts lose their decimals,
// 10.0 becoming "10", while 2.5 keeps its fraction.
TEST_F(AdsTest, HandleUserEarnedRewardWritesTheAmountInItsShortForm) {
  build();
  comp<AdmobRewarded>().HandleUserEarnedReward(nullptr, {"coins", 10.0});
  comp<AdmobRewarded>().HandleUserEarnedReward(nullptr, {"gems", 2.5});
  EXPECT_EQ(exact("HandleRewardedAdRewarded event received for 10 coins", fd::LogLevel::Info), 1);
  EXPECT_EQ(exact("HandleRewardedAdRewarded event received for 2.5 gems", fd::LogLevel::Info), 1);
}

// ---- Ads, the button handlers -------------------------------------------------------------------

TEST_F(AdsTest, AdsButtonsForwardAndShowInterstitialAdsChecksForTheFacade) {
  install();
  e().scenes().set_build({"Menu"});
  // The scene has the buttons and no facade, which is the case both handlers are tried against.
  e().scenes().add_scene("Menu", [](fd::Engine& e) { e.create_object("Buttons").add_component<Ads>(); });
  e().scenes().load("Menu");
  e().frame();
  auto& ads = *e().find_object("Buttons")->get_component<Ads>();
  ads.showInterstitialAds();  // no facade: nothing
  EXPECT_EQ(errors(), 0);
  // Called by name through the engine, as a button does. The missing facade then ends up as a log
  // entry instead of stopping the test.
  e().call_method(ads, "showbanner", 0, "onClick");  // requires the facade: logged, the game goes on
  EXPECT_EQ(lines("missing reference 'AdsManager.instance'"), 1);
}

}  // namespace
}  // namespace adstest
