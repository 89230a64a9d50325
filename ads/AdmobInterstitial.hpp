#pragma once
// The primary network's interstitial: one ad at a time, loaded at start and again after
// every show; the facade reads InterstitialLoded to see that one is ready.
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "kits/ads/primary_sdk.hpp"

class AdmobInterstitial : public fd::Behaviour {
 public:
  std::string interstitialId;
  std::shared_ptr<fd::ads::InterstitialAd> interstitial;  // set by code
  bool InterstitialLoded = false;
  bool TestAds = false;

  void start() override;
  void ShowInterstitial();

  static void reflect(fd::ClassBuilder<AdmobInterstitial>& c);

 private:
  void RequestInterstitial();
  void RegisterReloadHandler(const std::shared_ptr<fd::ads::InterstitialAd>& ad);
};
