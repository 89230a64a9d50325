#pragma once
// A facade object with its seven format components and the loading overlay, in a
// persistent object, over the SDK stand-ins.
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
#include "support/engine_fixture.hpp"

namespace adstest {

using fd::ads::Call;
using fd::ads::Profile;

struct FacadeSetup {
  AdsManager::AdsType type = AdsManager::AdsType::TestAds;
  BannerPosition position = BannerPosition::TopCenter;
  bool overlay = true;
  bool consent = false;
  fd::Platform platform = fd::Platform::Android;
};

class AdsTest : public fd::test::EngineTest {
 protected:
  fd::ads::AdsKit* kit = nullptr;

  void install(Profile p = Profile::Fill, unsigned seed = 7) { kit = &fd::ads::install(e(), {p, seed, false, "com.example.ads"}); }

  // Builds "Menu" (the facade) and "Other" (a plain scene), loads "Menu" and runs its
  // first frame (creation and start).
  void build(FacadeSetup s = {}) {
    if (!kit) install();
    e().app().platform = s.platform;
    e().scenes().set_build({"Menu", "Other"});
    e().scenes().add_scene("Menu", [s](fd::Engine& e) {
      fd::Object& o = e.create_object("AdsManager");
      auto& m = o.add_component<AdsManager>();
      o.add_component<AdmobBanner>();
      o.add_component<AdmobBannerCustom>();
      o.add_component<AdmobInterstitial>();
      o.add_component<AdmobRewarded>();
      o.add_component<AppOpenAdManager>();
      o.add_component<SecondNetworkInterstitial>();
      o.add_component<AdsInitializer>();
      m.adsType = s.type;
      m.bannerPosition = s.position;
      m.APPID = "ca-app-pub-1111111111111111~0000000000";
      m.APPOpenID = "live/appopen";
      m.BannerID = "live/banner";
      m.CustomBannerID = "live/mrec";
      m.InterstitialID = "live/interstitial";
      m.RewardedID = "live/rewarded";
      m.SecondNetworkID = "4400001";
      if (s.overlay) {
        fd::Object& ov = e.create_object("adLoadingBG", &o);
        ov.add_component<fd::Canvas>();
        ov.add_component<adLoadingCanvas>();
        fd::Object& label = e.create_object("label", &ov);
        label.add_component<fd::Text>();
        ov.set_active(false);
        m.set_loading_overlay(&ov);
      }
      if (s.consent) e.create_object("Consent").add_component<GDPRInitilizationForm>();
      e.dont_destroy_on_load(o);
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
      if (ev.value("sdk", "") == sdk && ev.value("call", "") == call && (format.empty() || ev.value("format", "") == format))
        ++n;
    return n;
  }
  // The real time of the first such line (-1 when none).
  double sdk_time(const std::string& sdk, const std::string& call, const std::string& format = "") {
    for (auto& ev : e().trace().events_of("ad"))
      if (ev.value("sdk", "") == sdk && ev.value("call", "") == call && (format.empty() || ev.value("format", "") == format))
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
  // Runs until the primary SDK has started and the first loads have answered.
  void settle() { run_seconds(1.5); }
};

}  // namespace adstest
