#pragma once
// The primary network's rewarded ad; the facade shows it with an action to run when the
// person earns the reward.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "kits/ads/primary_sdk.hpp"

class AdmobRewarded : public fd::Behaviour {
 public:
  bool adisLoaded = false;  // set by code
  std::string rewardedId;
  bool TestAds = false;

  void start() override;
  // Shows the ad when one is ready; `RewardCallBack` (may be empty) runs on the reward.
  void ShowRewardedVideo(std::function<void()> RewardCallBack);
  void HandleRewardedAdFailedToLoad();
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward(const void* sender, const fd::ads::Reward& args);

  const std::shared_ptr<fd::ads::RewardedAd>& ad() const { return rewardedAd; }

  static void reflect(fd::ClassBuilder<AdmobRewarded>& c);

 private:
  void RequestRewardedVideoAd();
  void RegisterEventHandlers(const std::shared_ptr<fd::ads::RewardedAd>& ad);
  std::shared_ptr<fd::ads::RewardedAd> rewardedAd;
};
