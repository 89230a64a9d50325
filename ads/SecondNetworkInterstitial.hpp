/*
 * Declares a component that is its own load and show listener, so the SDK's answers to LoadAd and
 * ShowAd come back as calls on the same object.
 */
#pragma once
// The second network's one interstitial placement; it loads again after every show and
// every failure.
#include <string>

#include "engine/core/engine.hpp"
#include "kits/ads/second_sdk.hpp"

// A forward declaration is enough for the reference below; the source file includes the full type
// to set its flag.
class AdsInitializer;

class SecondNetworkInterstitial : public fd::Behaviour,
                                  public fd::ads::LoadListener,
                                  public fd::ads::ShowListener {
 public:
  void awake() override;
  void LoadAd();
  void ShowAd();

  const std::string& ad_unit_id() const { return _adUnitId; }

  // The SDK's callbacks.
  void on_ad_loaded(const std::string& placement) override;
  void on_ad_failed_to_load(const std::string& placement, fd::ads::LoadError error,
                            const std::string& message) override;
  void on_show_failure(const std::string& placement, fd::ads::ShowError error,
                       const std::string& message) override;
  void on_show_start(const std::string& placement) override;
  void on_show_click(const std::string& placement) override;
  void on_show_complete(const std::string& placement, fd::ads::CompletionState state) override;

  static void reflect(fd::ClassBuilder<SecondNetworkInterstitial>& c);

 private:
  std::string _androidAdUnitId = "Interstitial";
  std::string _iOsAdUnitId = "Interstitial_iOS";
  // Empty until awake copies one of the two ids above into it, so loads and shows must come after
  // that.
  std::string _adUnitId;
  fd::CompRef<AdsInitializer> adsInitializer;
};
