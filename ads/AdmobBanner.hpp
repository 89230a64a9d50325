#pragma once
// The standard banner of the primary network: one view, created at the anchor the
// facade's flag picks, loaded hidden; the facade shows and hides it.
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "kits/ads/primary_sdk.hpp"

class AdmobBanner : public fd::Behaviour {
 public:
  std::string bannerId;
  std::shared_ptr<fd::ads::BannerView> bannerView;  // set by code
  bool TestAds = false;
  bool TopCenter = false;
  bool TopLeft = false;
  bool TopRight = false;
  bool BottomCenter = false;
  bool BottomRight = false;
  bool BottomLeft = false;

  void start() override;
  void LoadAd();
  void CreateBannerView();
  void ShowBanner();
  void DestroyBanner();
  void DestroyAd();

  static void reflect(fd::ClassBuilder<AdmobBanner>& c);

 private:
  void ListenToAdEvents();
};
