#pragma once
// The ads kit tests' fixture: the stand-ins installed with a profile, and one interstitial load.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/ads/ads_kit.hpp"
#include "support/behaviours.hpp"
#include "support/engine_fixture.hpp"

namespace kits_ads_test {

using fd::Object;
using fd::ads::Call;
using fd::ads::Profile;

class AdsKitTest : public fd::test::EngineTest {
 protected:
  fd::ads::AdsKit& kit(Profile p = Profile::Fill, unsigned seed = 3) {
    if (!kit_) kit_ = &fd::ads::install(e(), {p, seed, false});
    return *kit_;
  }
  // Loads one interstitial; returns whether it filled (nullopt: no answer within 5 s).
  std::optional<bool> load_interstitial(fd::ads::AdsKit& k,
                                        std::shared_ptr<fd::ads::InterstitialAd>* out = nullptr,
                                        std::optional<fd::ads::LoadAdError>* error = nullptr) {
    std::optional<bool> result;
    k.primary().load_interstitial("unit/i", {}, [&](std::shared_ptr<fd::ads::InterstitialAd> ad, auto err) {
      result = ad && !err;
      if (out) *out = ad;
      if (error) *error = err;
    });
    e().run_until([&] { return result.has_value(); }, 300);
    return result;
  }
  fd::ads::AdsKit* kit_ = nullptr;
  std::vector<std::string> calls_;
  void TearDown() override {
    engine.reset();
    fd::test::Recorder::sink = nullptr;
  }
};

}  // namespace kits_ads_test
