/*
 * Turns button presses into calls on the shared AdsManager and keeps no state of its own.
 */
#include "ads/Ads.hpp"

#include "ads/AdsManager.hpp"

void Ads::showInterstitialAds() {
  // With no manager, or with one that is being destroyed, the press is ignored without a log line.
  AdsManager* m = AdsManager::instance.get();
  if (m && !m->destroying()) m->ShowMediationAd();
}

// These five go straight through instance, so they rely on AdsManager::awake() having set it.
void Ads::showbanner() { AdsManager::instance->ShowBannerAd(); }
void Ads::destroybanner() { AdsManager::instance->RemoveBannerAd(); }
void Ads::showcustombanner() { AdsManager::instance->ShowNativeBanner(); }
void Ads::destroycustombanner() { AdsManager::instance->RemoveNativeBannerAd(); }
void Ads::ShowSecondNetwork() { AdsManager::instance->ShowSecondNetworkAd(); }

void Ads::reflect(fd::ClassBuilder<Ads>& c) {
  c.method("showInterstitialAds", &Ads::showInterstitialAds)
      .method("showbanner", &Ads::showbanner)
      .method("destroybanner", &Ads::destroybanner)
      .method("showcustombanner", &Ads::showcustombanner)
      .method("destroycustombanner", &Ads::destroycustombanner)
      .method("ShowSecondNetwork", &Ads::ShowSecondNetwork);
}

FD_REGISTER_COMPONENT(Ads)
