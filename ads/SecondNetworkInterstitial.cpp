/*
 * Keeps an interstitial of the second network on order: the component hands itself to the SDK as
 * listener for load and show, and a failed load, a failed show or a completed show leads back to
 * LoadAd. awake has to run first, as it picks the unit id and finds the AdsInitializer whose flag
 * LoadAd raises. ShowAd only asks for the show; the outcome arrives in the on_show callbacks.
 */
#include "ads/SecondNetworkInterstitial.hpp"

#include "ads/AdsInitializer.hpp"
#include "ads/ads_support.hpp"

void SecondNetworkInterstitial::awake() {
  adsInitializer.set_field_name("adsInitializer");
  adsInitializer.set(object().get_component<AdsInitializer>());
  // Every platform other than IPhonePlayer gets the Android id.
  _adUnitId = app().platform == fd::Platform::IPhonePlayer ? _iOsAdUnitId : _androidAdUnitId;
}

void SecondNetworkInterstitial::LoadAd() {
  log().info("Loading Ad: " + _adUnitId);
  adsupport::kit_of(*this).second().load(_adUnitId, this);
  // Raised when the load is asked for, not when it completes.
  adsInitializer->canShowSecondNetworkAds = true;
}

void SecondNetworkInterstitial::ShowAd() {
  log().info("Showing Ad: " + _adUnitId);
  adsupport::kit_of(*this).second().show(_adUnitId, this);
}

void SecondNetworkInterstitial::on_ad_loaded(const std::string&) {}

void SecondNetworkInterstitial::on_ad_failed_to_load(const std::string& placement, fd::ads::LoadError error,
                                                     const std::string& message) {
  // Dropped during teardown, since LoadAd would hand this dying component to the SDK as listener
  // again.
  if (destroying()) return;
  engine().guarded(*this, "OnAdFailedToLoad", [&] {
    log().info("Error loading Ad Unit: " + placement + " - " + fd::ads::name_of(error) + " - " + message);
    LoadAd();
  });
}

void SecondNetworkInterstitial::on_show_failure(const std::string& placement, fd::ads::ShowError error,
                                                const std::string& message) {
  if (destroying()) return;
  engine().guarded(*this, "OnShowFailure", [&] {
    log().info("Error showing Ad Unit " + placement + ": " + fd::ads::name_of(error) + " - " + message);
    LoadAd();
  });
}

void SecondNetworkInterstitial::on_show_start(const std::string&) {}
void SecondNetworkInterstitial::on_show_click(const std::string&) {}

// The completion state is ignored: however the show ended, the next ad is requested.
void SecondNetworkInterstitial::on_show_complete(const std::string&, fd::ads::CompletionState) {
  if (destroying()) return;
  engine().guarded(*this, "OnShowComplete", [&] { LoadAd(); });
}

void SecondNetworkInterstitial::reflect(fd::ClassBuilder<SecondNetworkInterstitial>& c) {
  c.method("LoadAd", &SecondNetworkInterstitial::LoadAd).method("ShowAd", &SecondNetworkInterstitial::ShowAd);
}

FD_REGISTER_COMPONENT(SecondNetworkInterstitial)
