#pragma once
// The ads tests' fixture: the facade of support/ad_facade.hpp in a scene of its own, over
// the SDK stand-ins, and readers for the stand-ins' trace.
#include <string>

#include "ads/AdmobBanner.hpp"
#include "ads/AdmobBannerCustom.hpp"
#include "ads/AdmobInterstitial.hpp"
#include "ads/AdmobRewarded.hpp"
#include "ads/Ads.hpp"
#include "ads/AdsInitializer.hpp"
#include "ads/AdsManager.hpp"
#include "ads/AppOpenAdManager.hpp"
#include "ads/GDPRInitilizationForm.hpp"
#include "ads/SecondNetworkInterstitial.hpp"
#include "ads/adLoadingCanvas.hpp"
#include "ads/ads_support.hpp"
#include "engine/ui/ui.hpp"
#include "kits/ads/ads_kit.hpp"
#include "support/ad_facade.hpp"
#include "support/engine_fixture.hpp"

namespace adstest {

using fd::ads::Call;
using fd::ads::Profile;

struct FacadeSetup : fd::test::FacadeSetup {
  bool consent = false;  // a consent flow in the same scene
  fd::Platform platform = fd::Platform::Android;
};

class AdsTest : public fd::test::EngineTest {
 protected:
  fd::ads::AdsKit* kit = nullptr;

  void install(Profile p = Profile::Fill, unsigned seed = 7) {
    kit = &fd::ads::install(e(), {p, seed, false, "com.example.ads"});
  }

  // Builds "Menu" (the facade) and "Other" (a plain scene), loads "Menu" and runs its
  // first frame (creation and start).
  void build(FacadeSetup s = {}) {
    if (!kit) install();
    e().app().platform = s.platform;
    e().scenes().set_build({"Menu", "Other"});
    e().scenes().add_scene("Menu", [s](fd::Engine& e) {
      fd::test::make_ad_facade(e, s);
      if (s.consent) e.create_object("Consent").add_component<GDPRInitilizationForm>();
    });
    e().scenes().add_scene("Other", [](fd::Engine& e) { e.create_object("Ground"); });
    e().scenes().load("Menu");
    e().frame();
  }

  AdsManager& mgr() { return *AdsManager::instance.get(); }
  template <class T>
  T& comp() {
    return *mgr().object().get_component<T>();
  }
  fd::Object* overlay() { return mgr().loading_overlay(); }
  std::string overlay_text() {
    auto* t = overlay()->get_component_in_children<fd::Text>(true);
    return t ? t->text : std::string("<none>");
  }
  bool overlay_shown() { return overlay() && overlay()->active_self(); }

  // Trace lines of the stand-ins with that sdk/call/format.
  int sdk_count(const std::string& sdk, const std::string& call, const std::string& format = "") {
    int n = 0;
    for (auto& ev : e().trace().events_of("ad"))
      if (ev.value("sdk", "") == sdk && ev.value("call", "") == call &&
          (format.empty() || ev.value("format", "") == format))
        ++n;
    return n;
  }
  // The real time of the first such line (-1 when none).
  double sdk_time(const std::string& sdk, const std::string& call, const std::string& format = "") {
    for (auto& ev : e().trace().events_of("ad"))
      if (ev.value("sdk", "") == sdk && ev.value("call", "") == call &&
          (format.empty() || ev.value("format", "") == format))
        return ev.value("rt", -1.0);
    return -1.0;
  }
  std::string last_unit(const std::string& sdk, const std::string& call, const std::string& format) {
    std::string u = "<none>";
    for (auto& ev : e().trace().events_of("ad"))
      if (ev.value("sdk", "") == sdk && ev.value("call", "") == call && ev.value("format", "") == format)
        u = ev.value("unit", "");
    return u;
  }
  int lines(const std::string& needle) { return e().log().count_containing(needle); }
  int exact(const std::string& text, fd::LogLevel level) {
    int n = 0;
    for (auto& l : e().log().lines()) n += l.text == text && l.level == level;
    return n;
  }
  const fd::ads::FullScreen* cover() { return kit->full_screen(); }
  // Runs until the primary SDK has started and the first loads have answered (a load
  // without an ad takes longer to answer than one with).
  void settle() { run_seconds(kit->timing.load_no_fill + 0.5); }
};

}  // namespace adstest
