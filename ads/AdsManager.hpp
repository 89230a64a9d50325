#pragma once
// The ad facade: the one object menus and gameplay ask for ads. Every request returns
// at once; whatever it shows comes later on the facade's own object, which persists
// across scenes with its seven format components.
#include <functional>
#include <span>
#include <string>

#include "ads/BannerPosition.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/routine.hpp"
#include "kits/ads/primary_sdk.hpp"

class SecondNetworkInterstitial;
class AdsInitializer;
class AdmobInterstitial;
class AdmobBanner;
class AdmobBannerCustom;
class AdmobRewarded;
class AppOpenAdManager;

class AdsManager : public fd::Behaviour {
 public:
  enum class AdsType { TestAds = 0, LiveAds = 1 };
  friend std::span<const char* const> fd_enum_names(AdsType) {
    static const char* const n[] = {"TestAds", "LiveAds"};
    return n;
  }

  static fd::Instance<AdsManager> instance;

  AdsType adsType{};
  BannerPosition bannerPosition{};
  fd::CompRef<AdmobBannerCustom> admobBannerCustom;
  fd::CompRef<AdmobRewarded> admobRewarded;
  std::string APPID;
  std::string APPOpenID;
  std::string BannerID;
  std::string CustomBannerID;
  std::string InterstitialID;
  std::string RewardedID;
  std::string SecondNetworkID;
  // The second network's fixed test game ids, seven decimal digits each.
  std::string SecondNetworkTestAndroidID = "5712094";
  std::string SecondNetworkTestIOSID = "5712095";

  // The request surface used by menus and gameplay.
  void ShowMediationAd();
  void ShowMediationOnLoading();
  void ShowBannerAd();
  void RemoveBannerAd();
  void ShowNativeBanner();
  void RemoveNativeBannerAd();
  // Further operations for button bindings.
  void ShowInterstitialAd();
  void ShowSecondNetworkAd();
  void ShowAppOpen();
  void _ResetBannerPosition(BannerPosition position);
  void ShowRewardedAd(std::function<void()> RewardCallBack);
  // The primary SDK's app-state notifier calls this.
  void OnAppStateChanged(fd::ads::AppState state);

  bool ads_loaded() const { return adsLoaded; }
  fd::Object* loading_overlay() const { return adLoadingBG.get(); }
  void set_loading_overlay(fd::Object* o) { adLoadingBG = o; }

  void awake() override;
  void start() override;
  void on_destroy() override;
  static void reflect(fd::ClassBuilder<AdsManager>& c);

 private:
  void SetBannerPosition();
  void ResetBannerPositionByValue(int value);  // the by-name binding of _ResetBannerPosition
  void OnInitializationComplete();
  fd::Routine AppOpenAdShowDelay();
  fd::Routine SecondNetworkAd();
  fd::Routine InterstitialAd();
  fd::Routine Waitadloading();
  void show_overlay(const char* routine);
  void set_overlay_text(const char* text, const char* routine);
  void traced(const char* op);

  bool adsLoaded = false;
  fd::CompRef<SecondNetworkInterstitial> secondNetworkInterstitial;
  fd::CompRef<AdsInitializer> adsInitializer;
  fd::CompRef<AdmobInterstitial> admobInterstitial;
  fd::CompRef<AdmobBanner> admobBanner;
  fd::CompRef<AppOpenAdManager> AdmobAPOpen;
  fd::ObjRef adLoadingBG;
  int app_state_listener_ = 0;
};
