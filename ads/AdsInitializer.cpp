/*
 * Brings up the second network's SDK and passes the outcome on. start() looks up the interstitial
 * component on the same object, then InitializeAds() picks the game id and hands this object to
 * the SDK as its listener. Success asks for the first ad; failure lowers canShowSecondNetworkAds,
 * which AdsManager reads before it picks this network.
 */
#include "ads/AdsInitializer.hpp"

#include "ads/SecondNetworkInterstitial.hpp"
#include "ads/ads_support.hpp"

void AdsInitializer::start() {
  secondNetworkInterstitial.set_field_name("secondNetworkInterstitial");
  // Set before InitializeAds(), because the success callback uses this reference.
  secondNetworkInterstitial.set(object().get_component<SecondNetworkInterstitial>());
  InitializeAds();
}

void AdsInitializer::InitializeAds() {
  // Every platform other than IPhonePlayer takes the Android id.
  _gameId = app().platform == fd::Platform::IPhonePlayer ? _iOSGameId : _androidGameId;
  adsupport::kit_of(*this).second().initialize(_gameId, _testMode, this);
}

void AdsInitializer::on_initialization_complete() {
  // The SDK may answer late, and a component being destroyed must not start a load.
  if (destroying()) return;
  engine().guarded(*this, "OnInitializationComplete", [&] {
    log().info("Second ad network initialization complete.");
    secondNetworkInterstitial->LoadAd();
  });
}

void AdsInitializer::on_initialization_failed(fd::ads::InitError error, const std::string& message) {
  if (destroying()) return;
  engine().guarded(*this, "OnInitializationFailed", [&] {
    log().info(std::string("Second ad network initialization failed: ") + fd::ads::name_of(error) + " - " +
               message);
    canShowSecondNetworkAds = false;
  });
}

void AdsInitializer::reflect(fd::ClassBuilder<AdsInitializer>& c) {
  c.method("InitializeAds", &AdsInitializer::InitializeAds);
}

FD_REGISTER_COMPONENT(AdsInitializer)
