#include "ads/AdsManager.hpp"

fd::Instance<AdsManager> AdsManager::instance{"AdsManager.instance"};

void AdsManager::awake() { instance = this; }
void AdsManager::on_destroy() { instance.clear_if(this); }

void AdsManager::traced(const char* op) { trace().emit("ad", {{"op", op}}); }

// No ad network is wired in yet: no ad is ever ready, so every request only leaves its
// trace line.
void AdsManager::ShowMediationAd() { traced("ShowMediationAd"); }
void AdsManager::ShowMediationOnLoading() { traced("ShowMediationOnLoading"); }
void AdsManager::ShowBannerAd() { traced("ShowBannerAd"); }
void AdsManager::RemoveBannerAd() { traced("RemoveBannerAd"); }
void AdsManager::ShowNativeBanner() { traced("ShowNativeBanner"); }
void AdsManager::RemoveNativeBannerAd() { traced("RemoveNativeBannerAd"); }

void AdsManager::reflect(fd::ClassBuilder<AdsManager>& c) {
  c.method("ShowMediationAd", &AdsManager::ShowMediationAd)
      .method("ShowMediationOnLoading", &AdsManager::ShowMediationOnLoading)
      .method("ShowBannerAd", &AdsManager::ShowBannerAd)
      .method("RemoveBannerAd", &AdsManager::RemoveBannerAd)
      .method("ShowNativeBanner", &AdsManager::ShowNativeBanner)
      .method("RemoveNativeBannerAd", &AdsManager::RemoveNativeBannerAd);
}

FD_REGISTER_COMPONENT(AdsManager)
