/*
 * Keeps one app-open ad in stock and shows it on request. There is no start() here: AdsManager
 * calls LoadAd() once the primary SDK is initialized, and ShowAppOpenAd() after a short delay.
 * LoadAd() drops the held ad and stores the new one when its callback succeeds, hooking the close
 * and failure events that lead back to LoadAd(). No separate flag exists, so an empty pointer is
 * what says that nothing can be shown.
 */
#include "ads/AppOpenAdManager.hpp"

#include "ads/ads_support.hpp"

using adsupport::bound;

void AppOpenAdManager::LoadAd() {
  const std::string unit = TestAds ? adsupport::kTestAppOpenUnit : APP_OpenUnitID;
  // Emptied before the request, so ShowAppOpenAd() finds null until the new load succeeds.
  if (ad) {
    ad->destroy();
    ad.reset();
  }
  log().info("Loading the app open ad.");
  adsupport::kit_of(*this).primary().load_app_open(
      unit, fd::ads::AdRequest{},
      bound(this, "OnAppOpenAdLoaded",
            [this](std::shared_ptr<fd::ads::AppOpenAd> loaded, std::optional<fd::ads::LoadAdError> error) {
              // After a failure the pointer stays empty and nothing retries by itself; the next
              // ShowAppOpenAd() requests again.
              if (error || !loaded) {
                log().error("app open ad failed to load an ad with error : " +
                            (error ? error->to_string() : std::string()));
                return;
              }
              log().info("App open ad loaded with response : " + fd::ads::text_of(loaded->response_info()));
              ad = loaded;
              RegisterEventHandlers(loaded);
            }));
}

void AppOpenAdManager::RegisterEventHandlers(const std::shared_ptr<fd::ads::AppOpenAd>& loaded) {
  loaded->on_ad_full_screen_content_closed = bound(this, "OnAdFullScreenContentClosed", [this] {
    log().info("App open ad full screen content closed.");
    LoadAd();
  });
  loaded->on_ad_full_screen_content_failed =
      bound(this, "OnAdFullScreenContentFailed", [this](const fd::ads::AdError& error) {
        log().error("App open ad failed to open full screen content with error : " + error.to_string());
        LoadAd();
      });
}

void AppOpenAdManager::ShowAppOpenAd() {
  if (ad && ad->can_show_ad()) {
    ad->show();
    return;
  }
  // This call only restocks; the ad it loads waits for a later call.
  LoadAd();
}

void AppOpenAdManager::reflect(fd::ClassBuilder<AppOpenAdManager>& c) {
  c.field("APP_OpenUnitID", &AppOpenAdManager::APP_OpenUnitID)
      .field("TestAds", &AppOpenAdManager::TestAds)
      .method("LoadAd", &AppOpenAdManager::LoadAd)
      .method("ShowAppOpenAd", &AppOpenAdManager::ShowAppOpenAd);
}

FD_REGISTER_COMPONENT(AppOpenAdManager)
