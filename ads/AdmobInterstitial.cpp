/*
 * Holds one full-screen ad and replaces it after use. RequestInterstitial() drops the held ad and
 * starts a load, whose callback stores the new ad, raises InterstitialLoded and hooks the close
 * and failure events. Either event lowers the flag and requests the next ad, so the cycle runs
 * until a load fails. After that, a ShowInterstitial() call that finds no ad starts the next load.
 */
#include "ads/AdmobInterstitial.hpp"

#include "ads/ads_support.hpp"

using adsupport::bound;

void AdmobInterstitial::start() { RequestInterstitial(); }

void AdmobInterstitial::RequestInterstitial() {
  const std::string unit = TestAds ? adsupport::kTestInterstitialUnit : interstitialId;
  if (interstitial) {
    interstitial->destroy();
    interstitial.reset();
  }
  adsupport::kit_of(*this).primary().load_interstitial(
      unit, fd::ads::AdRequest{},
      bound(this, "OnInterstitialLoaded",
            [this](std::shared_ptr<fd::ads::InterstitialAd> ad, std::optional<fd::ads::LoadAdError> error) {
              // An error or a null ad both count as failure, so the code below can use the ad
              // without another test.
              if (error || !ad) {
                // No new load: the facade turns to the second network meanwhile.
                log().error("Failed To Load: interstitial" + (error ? error->get_message() : std::string()));
                return;
              }
              interstitial = ad;
              InterstitialLoded = true;
              RegisterReloadHandler(ad);
            }));
}

void AdmobInterstitial::RegisterReloadHandler(const std::shared_ptr<fd::ads::InterstitialAd>& ad) {
  ad->on_ad_full_screen_content_closed = bound(this, "OnAdFullScreenContentClosed", [this] {
    log().info("Interstitial Ad full screen content closed.");
    // Lowered before the request, because the load callback raises it again; the other order could
    // wipe out the flag of a fresh ad.
    InterstitialLoded = false;
    RequestInterstitial();
  });
  ad->on_ad_full_screen_content_failed =
      bound(this, "OnAdFullScreenContentFailed", [this](const fd::ads::AdError& error) {
        log().error("Interstitial ad failed to open full screen content with error : " + error.to_string());
        InterstitialLoded = false;
        RequestInterstitial();
      });
}

void AdmobInterstitial::ShowInterstitial() {
  if (interstitial && interstitial->can_show_ad()) {
    interstitial->show();
    return;
  }
  // This call shows nothing: the load it starts serves a later call.
  RequestInterstitial();
  log().error("Interstitial ad is not ready yet.");
}

void AdmobInterstitial::reflect(fd::ClassBuilder<AdmobInterstitial>& c) {
  c.field("interstitialId", &AdmobInterstitial::interstitialId)
      .field("TestAds", &AdmobInterstitial::TestAds)
      .method("ShowInterstitial", &AdmobInterstitial::ShowInterstitial);
}

FD_REGISTER_COMPONENT(AdmobInterstitial)
