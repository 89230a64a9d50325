#pragma once
// The ad facade as the splash leaves it behind: one persistent object carrying AdsManager,
// the five primary format components and the second network's two, with the loading
// overlay (adLoadingCanvas and a text) under it. All seven exist before the facade's
// creation callback looks for them. For the suites that link the game's code.
#include <string>

#include "ads/AdmobBanner.hpp"
#include "ads/AdmobBannerCustom.hpp"
#include "ads/AdmobInterstitial.hpp"
#include "ads/AdmobRewarded.hpp"
#include "ads/AdsInitializer.hpp"
#include "ads/AdsManager.hpp"
#include "ads/AppOpenAdManager.hpp"
#include "ads/SecondNetworkInterstitial.hpp"
#include "ads/adLoadingCanvas.hpp"
#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"

namespace fd::test {

struct FacadeSetup {
  AdsManager::AdsType type = AdsManager::AdsType::TestAds;
  BannerPosition position = BannerPosition::TopCenter;
  bool overlay = true;
  // The editor's ids; test mode overrides them with the networks' test units.
  std::string app_id = "ca-app-pub-1111111111111111~0000000000";
  std::string app_open_id = "live/appopen";
  std::string banner_id = "live/banner";
  std::string custom_banner_id = "live/mrec";
  std::string interstitial_id = "live/interstitial";
  std::string rewarded_id = "live/rewarded";
  std::string second_network_id = "4400001";
};

inline AdsManager& make_ad_facade(Engine& e, const FacadeSetup& s = {}) {
  e.begin_batch();
  Object& o = e.create_object("AdsManager");
  auto& m = o.add_component<AdsManager>();
  o.add_component<AdmobBanner>();
  o.add_component<AdmobBannerCustom>();
  o.add_component<AdmobInterstitial>();
  o.add_component<AdmobRewarded>();
  o.add_component<AppOpenAdManager>();
  o.add_component<SecondNetworkInterstitial>();
  o.add_component<AdsInitializer>();
  m.adsType = s.type;
  m.bannerPosition = s.position;
  m.APPID = s.app_id;
  m.APPOpenID = s.app_open_id;
  m.BannerID = s.banner_id;
  m.CustomBannerID = s.custom_banner_id;
  m.InterstitialID = s.interstitial_id;
  m.RewardedID = s.rewarded_id;
  m.SecondNetworkID = s.second_network_id;
  if (s.overlay) {
    Object& ov = e.create_object("adLoadingBG", &o);
    ov.add_component<Canvas>();
    ov.add_component<adLoadingCanvas>();
    e.create_object("label", &ov).add_component<Text>();
    ov.set_active(false);
    m.set_loading_overlay(&ov);
  }
  e.dont_destroy_on_load(o);
  e.end_batch();
  return m;
}

}  // namespace fd::test
