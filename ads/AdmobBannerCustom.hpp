#pragma once
// The medium-rectangle banner of the primary network, shown on the loading screens; it
// shows only after its view reported a loaded ad.
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "kits/ads/primary_sdk.hpp"

class AdmobBannerCustom : public fd::Behaviour {
 public:
  std::string customBannerId;
  bool TestAds = false;

  void start() override;
  void RequestNativeLoadAd();
  void ShowNativeBanner();
  void DestroyNativeBanner();
  void DestroyAd();

  // Read-only views of the private state (renderer, tests).
  const std::shared_ptr<fd::ads::BannerView>& view() const { return customBannerView; }
  bool can_show_banner() const { return canShowBanner; }

  static void reflect(fd::ClassBuilder<AdmobBannerCustom>& c);

 private:
  void CreateNativeBanner();
  void ListenToAdEvents();
  std::shared_ptr<fd::ads::BannerView> customBannerView;
  bool canShowBanner = false;
};
