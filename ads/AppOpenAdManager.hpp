#pragma once
// The primary network's app-open ad: loaded once the SDK is up, shown when the app
// comes back to the foreground.
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "kits/ads/primary_sdk.hpp"

class AppOpenAdManager : public fd::Behaviour {
 public:
  std::string APP_OpenUnitID;
  std::shared_ptr<fd::ads::AppOpenAd> ad;  // set by code
  bool TestAds = false;

  void LoadAd();
  void ShowAppOpenAd();

  static void reflect(fd::ClassBuilder<AppOpenAdManager>& c);

 private:
  void RegisterEventHandlers(const std::shared_ptr<fd::ads::AppOpenAd>& loaded);
};
