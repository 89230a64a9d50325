/*
 * Loads a rewarded ad, shows it with the caller's action and loads the next one when it closes or
 * fails to open. RequestRewardedVideoAd() lowers adisLoaded and drops the old ad; the load
 * callback stores the new one, hooks its events and raises the flag last. AdsManager tests that
 * flag before it calls ShowRewardedVideo(), which also asks the ad itself.
 */
#include "ads/AdmobRewarded.hpp"

#include <sstream>

#include "ads/ads_support.hpp"

using adsupport::bound;

void AdmobRewarded::start() { RequestRewardedVideoAd(); }

void AdmobRewarded::RequestRewardedVideoAd() {
  // Lowered before the old ad is destroyed, so the flag does not announce an ad that is gone. It
  // stays false after a failed load, until a later request succeeds.
  adisLoaded = false;
  const std::string unit = TestAds ? adsupport::kTestRewardedUnit : rewardedId;
  if (rewardedAd) {
    rewardedAd->destroy();
    rewardedAd.reset();
  }
  log().info("Loading the rewarded ad.");
  adsupport::kit_of(*this).primary().load_rewarded(
      unit, fd::ads::AdRequest{},
      bound(this, "OnRewardedAdLoaded",
            [this](std::shared_ptr<fd::ads::RewardedAd> ad, std::optional<fd::ads::LoadAdError> error) {
              if (error || !ad) {
                log().error("Rewarded ad failed to load an ad with error : " +
                            (error ? error->to_string() : std::string()));
                return;
              }
              log().info("Rewarded ad loaded with response : " + fd::ads::text_of(ad->response_info()));
              rewardedAd = ad;
              RegisterEventHandlers(ad);
              adisLoaded = true;
            }));
}

void AdmobRewarded::RegisterEventHandlers(const std::shared_ptr<fd::ads::RewardedAd>& ad) {
  ad->on_ad_full_screen_content_closed = bound(this, "OnAdFullScreenContentClosed", [this] {
    log().info("Rewarded ad full screen content closed.");
    adisLoaded = false;
    RequestRewardedVideoAd();
  });
  ad->on_ad_full_screen_content_failed =
      bound(this, "OnAdFullScreenContentFailed", [this](const fd::ads::AdError& error) {
        log().error("Rewarded ad failed to open full screen content with error : " + error.to_string());
        adisLoaded = false;
        RequestRewardedVideoAd();
      });
}

void AdmobRewarded::ShowRewardedVideo(std::function<void()> RewardCallBack) {
  if (rewardedAd && rewardedAd->can_show_ad()) {
    // The action is captured by value, because the reward can arrive after this method has
    // returned and a reference to the parameter would then dangle.
    rewardedAd->show(bound(this, "OnUserEarnedReward", [RewardCallBack](const fd::ads::Reward&) {
      // Calling an empty std::function throws std::bad_function_call, so an empty action is
      // skipped.
      if (RewardCallBack) RewardCallBack();
    }));
    return;
  }
  RequestRewardedVideoAd();  // the action is dropped
}

void AdmobRewarded::HandleRewardedAdFailedToLoad() {
  adisLoaded = false;
  RequestRewardedVideoAd();
}

void AdmobRewarded::HandleRewardedAdClosed() {
  adisLoaded = false;
  RequestRewardedVideoAd();
}

// Only writes a log line; the caller's action runs from the handler passed in ShowRewardedVideo().
// An amount of 2.5 with the type "coins" ends the line with "2.5 coins".
void AdmobRewarded::HandleUserEarnedReward(const void*, const fd::ads::Reward& args) {
  std::ostringstream amount;  // the shortest usual form: 10, 2.5
  amount << args.amount;
  log().info("HandleRewardedAdRewarded event received for " + amount.str() + " " + args.type);
}

void AdmobRewarded::reflect(fd::ClassBuilder<AdmobRewarded>& c) {
  c.field("rewardedId", &AdmobRewarded::rewardedId)
      .field("TestAds", &AdmobRewarded::TestAds)
      .method("HandleRewardedAdFailedToLoad", &AdmobRewarded::HandleRewardedAdFailedToLoad)
      .method("HandleRewardedAdClosed", &AdmobRewarded::HandleRewardedAdClosed);
}

FD_REGISTER_COMPONENT(AdmobRewarded)
