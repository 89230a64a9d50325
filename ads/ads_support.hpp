#pragma once
// Small helpers shared by the ad components: the SDK stand-ins of this engine, SDK
// callbacks that reach a component only while it lives (and run guarded, like every
// engine callback), and the networks' published test units.
#include <stdexcept>
#include <string>

#include "engine/core/engine.hpp"
#include "kits/ads/ads_kit.hpp"

namespace adsupport {

// The primary network's published test unit ids.
inline constexpr const char* kTestBannerUnit = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* kTestInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* kTestRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
inline constexpr const char* kTestAppOpenUnit = "ca-app-pub-3940256099942544/9257395921";

// The SDKs of this engine; throws (and the engine's guard logs it) when the app did not
// install them.
inline fd::ads::AdsKit& kit_of(const fd::Component& c) {
  fd::ads::AdsKit* k = fd::ads::AdsKit::of(c.engine());
  if (!k) throw std::runtime_error("the ads SDKs are not installed");
  return *k;
}

// Wraps an SDK callback for component `self`: it is dropped when the component is gone,
// and runs inside the engine's guard under the name `callback`.
template <class C, class F>
auto bound(C* self, const char* callback, F f) {
  fd::CompRef<C> ref(self);
  return [ref, callback, f = std::move(f)](auto&&... args) {
    C* c = ref.get();
    if (!c || c->destroying()) return;
    c->engine().guarded(*c, callback, [&] { f(args...); });
  };
}

// Whether `s` is `n` characters, each a decimal digit (or upper-case hex digit).
inline bool all_digits(const std::string& s, std::size_t n, bool hex) {
  if (s.size() != n) return false;
  for (char ch : s) {
    bool ok = (ch >= '0' && ch <= '9') || (hex && ch >= 'A' && ch <= 'F');
    if (!ok) return false;
  }
  return true;
}

}  // namespace adsupport
