#pragma once
// Starts the second network's SDK with the game id and test mode the facade handed over,
// then asks the interstitial to load. canShowSecondNetworkAds tells the facade whether
// the second network may be asked to show.
#include <string>

#include "engine/core/engine.hpp"
#include "kits/ads/second_sdk.hpp"

class SecondNetworkInterstitial;

class AdsInitializer : public fd::Behaviour, public fd::ads::InitializationListener {
 public:
  std::string _androidGameId;  // set by the facade
  std::string _iOSGameId;
  bool _testMode = false;
  bool canShowSecondNetworkAds = false;

  void start() override;
  void InitializeAds();

  const std::string& game_id() const { return _gameId; }

  void on_initialization_complete() override;
  void on_initialization_failed(fd::ads::InitError error, const std::string& message) override;

  static void reflect(fd::ClassBuilder<AdsInitializer>& c);

 private:
  std::string _gameId;
  fd::CompRef<SecondNetworkInterstitial> secondNetworkInterstitial;
};
