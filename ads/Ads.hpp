#pragma once
// Button handlers that forward to the ad facade.
#include "engine/core/engine.hpp"

class Ads : public fd::Behaviour {
 public:
  void showInterstitialAds();
  void showbanner();
  void destroybanner();
  void showcustombanner();
  void destroycustombanner();
  void ShowSecondNetwork();
  static void reflect(fd::ClassBuilder<Ads>& c);
};
