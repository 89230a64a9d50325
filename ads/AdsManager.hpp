#pragma once
// The ad facade: the one object menus and gameplay ask for ads. Every request returns
// at once; whatever it shows comes later on the facade's own object.
#include "engine/core/engine.hpp"

class AdsManager : public fd::Behaviour {
 public:
  static fd::Instance<AdsManager> instance;

  // The request surface used by menus and gameplay.
  void ShowMediationAd();
  void ShowMediationOnLoading();
  void ShowBannerAd();
  void RemoveBannerAd();
  void ShowNativeBanner();
  void RemoveNativeBannerAd();

  void awake() override;
  void on_destroy() override;
  static void reflect(fd::ClassBuilder<AdsManager>& c);

 private:
  void traced(const char* op);
};
