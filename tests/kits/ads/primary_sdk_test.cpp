// The primary SDK stand-in: full-screen ads covering the game, rewards, destroyed ads and
// views, the app-state notifier.
#include <gtest/gtest.h>

#include "ads_kit_fixture.hpp"
#include "kits/ads/ads_kit.hpp"

namespace kits_ads_test {
namespace {

// Loads ads and banner views through the fixture's kit, attaches callbacks that bump local
// counters, then moves time on and compares the counts. Showing, closing or refusing an ad and
// raising an app state take effect in a later frame, so checks stand both right after the call and
// after time has run. The kit's interactive flag decides whether a full-screen ad ends by itself
// or waits for close_full_screen().
TEST_F(AdsKitTest, FullScreenAdCoversTheGameUntilItClosesItself) {
  auto& k = kit();
  std::shared_ptr<fd::ads::InterstitialAd> ad;
  ASSERT_EQ(load_interstitial(k, &ad), true);
  int closed = 0, failed = 0;
  ad->on_ad_full_screen_content_closed = [&] { ++closed; };
  ad->on_ad_full_screen_content_failed = [&](const fd::ads::AdError&) { ++failed; };
  EXPECT_TRUE(ad->can_show_ad());
  ad->show();
  EXPECT_EQ(k.full_screen(), nullptr);  // not inside the call
  run_seconds(0.2);
  ASSERT_NE(k.full_screen(), nullptr);
  EXPECT_EQ(k.full_screen()->label, "Test Ad: Interstitial");
  EXPECT_EQ(k.full_screen()->unit, "unit/i");
  EXPECT_FALSE(ad->can_show_ad());  // used
  // This makes 2.7 s since show(), still short of the 3 s, and the next 0.6 s makes 3.3 s, so the
  // close must fall between the two checks.
  run_seconds(2.5);
  EXPECT_NE(k.full_screen(), nullptr);
  EXPECT_EQ(closed, 0);
  run_seconds(0.6);  // headless: it closes itself after 3 s of real time
  EXPECT_EQ(k.full_screen(), nullptr);
  EXPECT_EQ(closed, 1);
  // Shown twice: the SDK refuses, later.
  ad->show();
  EXPECT_EQ(failed, 0);
  run_seconds(0.2);
  EXPECT_EQ(failed, 1);
}

TEST_F(AdsKitTest, InteractiveFullScreenWaitsForTheCloseButtonAndBlocksOthers) {
  auto& k = kit();
  k.interactive = true;
  std::shared_ptr<fd::ads::InterstitialAd> a, b;
  ASSERT_EQ(load_interstitial(k, &a), true);
  // Both ads are loaded before either is shown, so b's refusal comes from a holding the screen,
  // not from a missing load.
  ASSERT_EQ(load_interstitial(k, &b), true);
  int b_failed = 0, a_closed = 0;
  a->on_ad_full_screen_content_closed = [&] { ++a_closed; };
  b->on_ad_full_screen_content_failed = [&](const fd::ads::AdError& err) {
    ++b_failed;
    EXPECT_EQ(err.code, fd::ads::error_code::ad_showing);
  };
  a->show();
  run_seconds(0.2);
  b->show();
  run_seconds(20.0);
  ASSERT_NE(k.full_screen(), nullptr);
  EXPECT_EQ(b_failed, 1);
  EXPECT_TRUE(k.close_full_screen());
  EXPECT_EQ(a_closed, 0);
  e().frame();
  EXPECT_EQ(a_closed, 1);
  EXPECT_FALSE(k.close_full_screen());
}

TEST_F(AdsKitTest, RewardIsEarnedOnlyWhenTheAdStayedOpenLongEnough) {
  auto& k = kit();
  k.interactive = true;
  auto load = [&] {
    std::shared_ptr<fd::ads::RewardedAd> ad;
    // The callback writes into the local variable, so the answer has to arrive within the 1.5 s;
    // otherwise load() returns null.
    k.primary().load_rewarded("unit/r", {}, [&](auto a, auto) { ad = a; });
    run_seconds(1.5);
    return ad;
  };
  int rewards = 0;
  auto first = load();
  ASSERT_TRUE(first);
  first->show([&](const fd::ads::Reward& r) {
    ++rewards;
    EXPECT_GT(r.amount, 0.0);
  });
  // Together with the 2.5 s run below, this pins the reward threshold only to somewhere between
  // 0.5 s and 2.5 s after show().
  run_seconds(0.5);
  k.close_full_screen();  // closed early: no reward
  run_seconds(0.1);
  EXPECT_EQ(rewards, 0);
  auto second = load();
  second->show([&](const fd::ads::Reward&) { ++rewards; });
  run_seconds(2.5);
  k.close_full_screen();
  run_seconds(0.1);
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdsKitTest, DestroyedAdsAndViewsSayNothingMore) {
  auto& k = kit();
  k.force(Call::BannerLoad, false);
  auto view =
      k.primary().create_banner_view("unit/b", fd::ads::AdSize::banner(), fd::ads::AdPosition::Bottom);
  // Success and failure share one counter, so a late answer of either kind after destroy() would
  // be noticed.
  int answers = 0;
  view->on_banner_ad_loaded = [&] { ++answers; };
  view->on_banner_ad_load_failed = [&](const fd::ads::LoadAdError&) { ++answers; };
  view->load_ad({});
  view->destroy();
  run_seconds(2.0);
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(k.primary().banners().empty());
  // A newer load replaces the answer of an older one.
  auto v2 = k.primary().create_banner_view("unit/b", fd::ads::AdSize::banner(), fd::ads::AdPosition::Top);
  v2->on_banner_ad_loaded = [&] { ++answers; };
  v2->load_ad({});
  v2->load_ad({});
  run_seconds(2.0);
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(v2->loaded());
  EXPECT_TRUE(v2->shown());  // a new view shows itself
  EXPECT_TRUE(v2->visible());
  EXPECT_EQ(v2->label(), "Test Ad: 320x50");
}

TEST_F(AdsKitTest, AppStateIsHeardLaterByTheListenersOfThatMoment) {
  auto& k = kit();
  std::vector<fd::ads::AppState> heard;
  int id = k.primary().add_app_state_listener([&](fd::ads::AppState s) { heard.push_back(s); });
  k.primary().raise_app_state(fd::ads::AppState::Background);
  k.primary().raise_app_state(fd::ads::AppState::Foreground);
  EXPECT_TRUE(heard.empty());
  e().frame();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], fd::ads::AppState::Foreground);
  // Raised while the listener is registered, but the listener is removed before the delivering
  // frame: the count stays at 2, so a pending state does not reach it.
  k.primary().raise_app_state(fd::ads::AppState::Foreground);
  k.primary().remove_app_state_listener(id);
  e().frame();
  EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
}  // namespace kits_ads_test
