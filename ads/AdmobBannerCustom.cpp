/*
 * Runs one medium-rectangle banner view at the bottom left, from creation and loading to showing,
 * hiding and teardown. start() calls RequestNativeLoadAd(), which makes the view if needed, loads
 * into it and keeps it hidden. The load events steer canShowBanner, and ShowNativeBanner() needs
 * both that flag and a view before it shows anything. A failed load clears the flag and requests
 * again on the same view.
 */
#include "ads/AdmobBannerCustom.hpp"

#include "ads/ads_support.hpp"

using adsupport::bound;

void AdmobBannerCustom::start() { RequestNativeLoadAd(); }

void AdmobBannerCustom::RequestNativeLoadAd() {
  if (!customBannerView) CreateNativeBanner();
  log().info("Loading banner ad.");
  if (!customBannerView) return;
  customBannerView->load_ad(fd::ads::AdRequest{});
  customBannerView->hide();
}

void AdmobBannerCustom::CreateNativeBanner() {
  const std::string unit = TestAds ? adsupport::kTestBannerUnit : customBannerId;
  if (customBannerView) DestroyAd();
  customBannerView = adsupport::kit_of(*this).primary().create_banner_view(
      unit, fd::ads::AdSize::medium_rectangle(), fd::ads::AdPosition::BottomLeft);
  ListenToAdEvents();
}

void AdmobBannerCustom::ListenToAdEvents() {
  customBannerView->on_banner_ad_loaded = bound(this, "OnBannerAdLoaded", [this] {
    log().info("Banner view loaded an ad with response : " +
               (customBannerView ? fd::ads::text_of(customBannerView->response_info()) : std::string()));
    canShowBanner = true;
  });
  customBannerView->on_banner_ad_load_failed =
      bound(this, "OnBannerAdLoadFailed", [this](const fd::ads::LoadAdError& error) {
        log().error("Banner view failed to load an ad with error : " + error.to_string());
        // Cleared before the new request, so a loaded event that arrived during that call would
        // not be overwritten with false.
        canShowBanner = false;
        RequestNativeLoadAd();
      });
}

void AdmobBannerCustom::ShowNativeBanner() {
  // A request made before the loaded event is dropped, not queued: the event only raises the flag,
  // so the caller has to ask again.
  if (customBannerView && canShowBanner) customBannerView->show();
}

void AdmobBannerCustom::DestroyNativeBanner() {
  if (customBannerView) customBannerView->hide();
}

void AdmobBannerCustom::DestroyAd() {
  if (!customBannerView) return;
  log().info("Destroying banner view.");
  customBannerView->destroy();
  // With the pointer empty, the next RequestNativeLoadAd() creates a new view.
  customBannerView.reset();
}

void AdmobBannerCustom::reflect(fd::ClassBuilder<AdmobBannerCustom>& c) {
  c.field("customBannerId", &AdmobBannerCustom::customBannerId)
      .field("TestAds", &AdmobBannerCustom::TestAds)
      .method("RequestNativeLoadAd", &AdmobBannerCustom::RequestNativeLoadAd)
      .method("ShowNativeBanner", &AdmobBannerCustom::ShowNativeBanner)
      .method("DestroyNativeBanner", &AdmobBannerCustom::DestroyNativeBanner)
      .method("DestroyAd", &AdmobBannerCustom::DestroyAd);
}

FD_REGISTER_COMPONENT(AdmobBannerCustom)
