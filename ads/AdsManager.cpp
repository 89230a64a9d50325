/*
 * Routes ad requests to the format components on its own object and decides which network serves
 * them. awake() finds the components and hands them ids and test flags; start() initializes the
 * primary SDK, whose completion callback raises adsLoaded, loads the app-open ad and begins
 * listening for app-state changes. Banner requests are forwarded at once, while interstitial and
 * app-open requests start a routine that waits before it shows anything. Besides adsLoaded, the
 * choices rest on flags the components keep themselves: InterstitialLoded, adisLoaded and
 * canShowSecondNetworkAds.
 */
#include "ads/AdsManager.hpp"

#include "ads/AdmobBanner.hpp"
#include "ads/AdmobBannerCustom.hpp"
#include "ads/AdmobInterstitial.hpp"
#include "ads/AdmobRewarded.hpp"
#include "ads/AdsInitializer.hpp"
#include "ads/AppOpenAdManager.hpp"
#include "ads/SecondNetworkInterstitial.hpp"
#include "ads/ads_support.hpp"
#include "engine/ui/ui.hpp"

using adsupport::bound;

fd::Instance<AdsManager> AdsManager::instance{"AdsManager.instance"};

namespace {

template <class T>
void fetch(AdsManager& m, fd::CompRef<T>& ref, const char* field, const char* cls) {
  // A missing component is logged and its reference left empty; awake() then skips it and still
  // configures the others.
  ref.set_field_name(field);
  ref.set(m.object().template get_component<T>());
  if (!ref.get()) m.log_error(std::string("no ") + cls + " on its object");
}

// Maps a position to the flag that CreateBannerView() reads. The flag belongs to the banner, and a
// null result tells both callers to do nothing.
bool* banner_flag(AdmobBanner& b, BannerPosition p) {
  switch (p) {
    case BannerPosition::TopCenter: return &b.TopCenter;
    case BannerPosition::TopLeft: return &b.TopLeft;
    case BannerPosition::TopRight: return &b.TopRight;
    case BannerPosition::BottomCenter: return &b.BottomCenter;
    case BannerPosition::BottomLeft: return &b.BottomLeft;
    case BannerPosition::BottomRight: return &b.BottomRight;
  }
  return nullptr;  // a value outside the enumeration
}

}  // namespace

void AdsManager::traced(const char* op) { trace().emit("ad", {{"op", op}}); }

// ---- creation and start ----------------------------------------------------------

void AdsManager::awake() {
  // The components read their ids and flags when they first load, so everything below has to be in
  // place before their start() methods run.
  instance = this;
  fetch(*this, secondNetworkInterstitial, "secondNetworkInterstitial", "SecondNetworkInterstitial");
  fetch(*this, adsInitializer, "adsInitializer", "AdsInitializer");
  fetch(*this, admobInterstitial, "admobInterstitial", "AdmobInterstitial");
  fetch(*this, admobBanner, "admobBanner", "AdmobBanner");
  fetch(*this, admobBannerCustom, "admobBannerCustom", "AdmobBannerCustom");
  fetch(*this, admobRewarded, "admobRewarded", "AdmobRewarded");
  fetch(*this, AdmobAPOpen, "AdmobAPOpen", "AppOpenAdManager");

  AdsInitializer* init = adsInitializer.get();
  if (init) {
    // Both platforms get the same live id; the test ids further down differ by platform.
    init->_androidGameId = SecondNetworkID;
    init->_iOSGameId = SecondNetworkID;
  }
  if (auto* c = admobInterstitial.get()) c->interstitialId = InterstitialID;
  if (auto* c = admobBanner.get()) c->bannerId = BannerID;
  if (auto* c = AdmobAPOpen.get()) c->APP_OpenUnitID = APPOpenID;
  if (auto* c = admobBannerCustom.get()) c->customBannerId = CustomBannerID;
  if (auto* c = admobRewarded.get()) c->rewardedId = RewardedID;

  // The primary components pick their test unit themselves once TestAds is set, so their live ids
  // can stay. The second network takes whatever game id it is given, so in test mode its ids are
  // overwritten.
  if (adsType == AdsType::TestAds) {
    if (auto* c = admobInterstitial.get()) c->TestAds = true;
    if (auto* c = admobBanner.get()) c->TestAds = true;
    if (auto* c = admobBannerCustom.get()) c->TestAds = true;
    if (auto* c = admobRewarded.get()) c->TestAds = true;
    if (auto* c = AdmobAPOpen.get()) c->TestAds = true;
    if (init) {
      init->_testMode = true;
      // A malformed id is reported but still assigned below: "571209", one digit short, gives a
      // log line and does not stop the start.
      for (auto* id : {&SecondNetworkTestAndroidID, &SecondNetworkTestIOSID})
        if (!adsupport::all_digits(*id, 7, false))
          log_error("the second network's test game id \"" + *id + "\" is not seven decimal digits");
      init->_androidGameId = SecondNetworkTestAndroidID;
      init->_iOSGameId = SecondNetworkTestIOSID;
    }
  }
  // Has to come before the banner creates its view, since the flags choose the anchor at that
  // moment.
  SetBannerPosition();
  app().sleep_timeout = -1;  // never sleep
  app().target_frame_rate = 60;
}

void AdsManager::SetBannerPosition() {
  if (AdmobBanner* b = admobBanner.get())
    if (bool* flag = banner_flag(*b, bannerPosition)) *flag = true;
}

void AdsManager::start() {
  // Without a kit adsLoaded stays false, which turns the banner and single-network requests into
  // no-ops. ShowMediationAd() does not look at it and goes by the components' own flags.
  fd::ads::AdsKit* kit = fd::ads::AdsKit::of(engine());
  if (!kit) {
    adsLoaded = false;
    log_error("the ads SDKs are not installed");
    return;
  }
  try {
    // adsLoaded is raised in the callback and not after this call, because returning from
    // initialize() does not yet mean that the SDK is ready.
    kit->primary().initialize(
        bound(this, "OnInitializationComplete",
              [this](const fd::ads::InitializationStatus&) { OnInitializationComplete(); }));
  } catch (...) {
    // The game runs on without banners, app-open ads and the single-network operations.
    adsLoaded = false;
  }
}

void AdsManager::OnInitializationComplete() {
  adsLoaded = true;
  AdmobAPOpen->LoadAd();
  // Zero means that no listener is registered, so a repeated completion does not add a second one.
  if (app_state_listener_ == 0)
    app_state_listener_ = adsupport::kit_of(*this).primary().add_app_state_listener(
        bound(this, "OnAppStateChanged", [this](fd::ads::AppState s) { OnAppStateChanged(s); }));
}

void AdsManager::on_destroy() {
  instance.clear_if(this);
  if (app_state_listener_ != 0) {
    // The kit is looked up again and tested, as it may be gone by teardown. Removing the listener
    // keeps the SDK from holding a callback into this object.
    if (fd::ads::AdsKit* kit = fd::ads::AdsKit::of(engine()))
      kit->primary().remove_app_state_listener(app_state_listener_);
    app_state_listener_ = 0;
  }
}

void AdsManager::OnAppStateChanged(fd::ads::AppState state) {
  // Only the return to the foreground leads to an ad; other states are ignored.
  if (state == fd::ads::AppState::Foreground) start_routine(AppOpenAdShowDelay());
}

// ---- the request surface -----------------------------------------------------------

void AdsManager::ShowMediationAd() {
  traced("ShowMediationAd");
  // The primary network comes first and the second is the fallback. With InterstitialLoded false
  // and canShowSecondNetworkAds true, SecondNetworkAd() starts; with both false the request ends
  // here.
  if (admobInterstitial->InterstitialLoded)
    start_routine(InterstitialAd());
  else if (adsInitializer->canShowSecondNetworkAds)
    start_routine(SecondNetworkAd());
}

void AdsManager::ShowInterstitialAd() {
  traced("ShowInterstitialAd");
  // There is no fallback on this path: when no ad is held, the routine ends in a new load request
  // and not in the other network.
  if (adsLoaded) start_routine(InterstitialAd());
}

void AdsManager::ShowSecondNetworkAd() {
  traced("ShowSecondNetworkAd");
  // Two gates apply: adsLoaded here and canShowSecondNetworkAds inside the routine.
  if (adsLoaded) start_routine(SecondNetworkAd());
}

void AdsManager::ShowMediationOnLoading() {
  traced("ShowMediationOnLoading");
  // Nothing is tested yet, because Waitadloading() chooses the network after its delay.
  start_routine(Waitadloading());
}

void AdsManager::ShowBannerAd() {
  traced("ShowBannerAd");
  if (adsLoaded) admobBanner->ShowBanner();
}

void AdsManager::RemoveBannerAd() {
  traced("RemoveBannerAd");
  // DestroyBanner() only hides the view, so a later ShowBannerAd() can show it again.
  if (adsLoaded) admobBanner->DestroyBanner();
}

void AdsManager::ShowNativeBanner() {
  traced("ShowNativeBanner");
  if (adsLoaded) admobBannerCustom->ShowNativeBanner();
}

void AdsManager::RemoveNativeBannerAd() {
  traced("RemoveNativeBannerAd");
  if (adsLoaded) admobBannerCustom->DestroyNativeBanner();
}

void AdsManager::ShowAppOpen() {
  traced("ShowAppOpen");
  start_routine(AppOpenAdShowDelay());
}

void AdsManager::ShowRewardedAd(std::function<void()> RewardCallBack) {
  traced("ShowRewardedAd");
  // Without a loaded ad the action is dropped and never runs.
  if (admobRewarded->adisLoaded) admobRewarded->ShowRewardedVideo(std::move(RewardCallBack));
}

void AdsManager::_ResetBannerPosition(BannerPosition position) {
  traced("_ResetBannerPosition");
  using fd::ads::AdPosition;
  bool* flag = banner_flag(*admobBanner, position);
  if (!flag) return;  // outside the enumeration
  *flag = true;
  // The flags are read when a view is created, so without a view the raised flag is all there is
  // to do. A view that already exists has to be moved directly, as below.
  if (!admobBanner->bannerView) return;
  AdPosition anchor = AdPosition::Top;
  switch (position) {
    case BannerPosition::TopCenter: anchor = AdPosition::Top; break;
    case BannerPosition::TopLeft: anchor = AdPosition::TopLeft; break;
    case BannerPosition::TopRight: anchor = AdPosition::TopRight; break;
    case BannerPosition::BottomCenter: anchor = AdPosition::Bottom; break;
    case BannerPosition::BottomLeft: anchor = AdPosition::BottomLeft; break;
    case BannerPosition::BottomRight: anchor = AdPosition::BottomRight; break;
  }
  admobBanner->bannerView->set_position(anchor);
}

void AdsManager::ResetBannerPositionByValue(int value) {
  // The cast can yield a value that matches no enumerator; banner_flag() then returns null and the
  // call ends without effect.
  _ResetBannerPosition(static_cast<BannerPosition>(value));
}

// ---- the overlay and the routines -----------------------------------------------------

void AdsManager::show_overlay(const char* routine) {
  fd::Object* o = adLoadingBG.get();
  if (!o) {
    // Without the overlay the ad still comes, just uncovered by it.
    engine().report_missing(*this, "adLoadingBG", routine);
    return;
  }
  o->set_active(true);
}

void AdsManager::set_overlay_text(const char* text, const char* routine) {
  fd::Object* o = adLoadingBG.get();
  // Silent, because both routines that set the text call show_overlay() first, and that reports a
  // missing overlay.
  if (!o) return;
  if (fd::Text* t = o->get_component_in_children<fd::Text>())
    t->set_text(text);
  else
    log_error("the loading overlay '" + o->name() + "' has no UI text (" + routine + ")");
}

fd::Routine AdsManager::AppOpenAdShowDelay() {
  // ShowAppOpenAd() checks for an ad after the delay, so one that arrives within these 0.2 seconds
  // can still show.
  co_await fd::wait_seconds(0.2f);
  AdmobAPOpen->ShowAppOpenAd();
}

fd::Routine AdsManager::InterstitialAd() {
  // With no ad held there is nothing to announce: the overlay and the wait are skipped, and
  // ShowInterstitial() goes straight to requesting an ad.
  if (admobInterstitial->interstitial) {
    show_overlay("InterstitialAd");
    set_overlay_text("AD is Loading...", "InterstitialAd");
    // The ad can change during these 2 seconds, which is why ShowInterstitial() tests it again and
    // does not rely on the check above.
    co_await fd::wait_real_seconds(2.0f);
    set_overlay_text("Please Wait...", "InterstitialAd");
  }
  admobInterstitial->ShowInterstitial();
}

fd::Routine AdsManager::SecondNetworkAd() {
  // Tested before the overlay comes up, so a network that cannot show does not cover the screen
  // for nothing.
  if (!adsInitializer->canShowSecondNetworkAds) co_return;
  show_overlay("SecondNetworkAd");
  set_overlay_text("AD is Loading...", "SecondNetworkAd");
  co_await fd::wait_real_seconds(2.0f);
  set_overlay_text("Please Wait...", "SecondNetworkAd");
  secondNetworkInterstitial->ShowAd();
}

fd::Routine AdsManager::Waitadloading() {
  co_await fd::wait_seconds(0.2f);
  // Same order of networks as in ShowMediationAd(), but without the overlay and judged after the
  // wait: an interstitial that finishes loading within the 0.2 seconds is still preferred.
  if (admobInterstitial->InterstitialLoded)
    admobInterstitial->ShowInterstitial();
  else if (adsInitializer->canShowSecondNetworkAds)
    secondNetworkInterstitial->ShowAd();
}

void AdsManager::reflect(fd::ClassBuilder<AdsManager>& c) {
  // The component references are not listed, because awake() looks them up on the object itself.
  c.field("adsType", &AdsManager::adsType)
      .field("bannerPosition", &AdsManager::bannerPosition)
      .field("APPID", &AdsManager::APPID)
      .field("APPOpenID", &AdsManager::APPOpenID)
      .field("BannerID", &AdsManager::BannerID)
      .field("CustomBannerID", &AdsManager::CustomBannerID)
      .field("InterstitialID", &AdsManager::InterstitialID)
      .field("RewardedID", &AdsManager::RewardedID)
      .field("SecondNetworkID", &AdsManager::SecondNetworkID)
      .field("SecondNetworkTestAndroidID", &AdsManager::SecondNetworkTestAndroidID)
      .field("SecondNetworkTestIOSID", &AdsManager::SecondNetworkTestIOSID)
      .field("adLoadingBG", &AdsManager::adLoadingBG)
      .method("ShowMediationAd", &AdsManager::ShowMediationAd)
      .method("ShowMediationOnLoading", &AdsManager::ShowMediationOnLoading)
      .method("ShowBannerAd", &AdsManager::ShowBannerAd)
      .method("RemoveBannerAd", &AdsManager::RemoveBannerAd)
      .method("ShowNativeBanner", &AdsManager::ShowNativeBanner)
      .method("RemoveNativeBannerAd", &AdsManager::RemoveNativeBannerAd)
      .method("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
      .method("ShowSecondNetworkAd", &AdsManager::ShowSecondNetworkAd)
      .method("ShowAppOpen", &AdsManager::ShowAppOpen)
      .method("_ResetBannerPosition", &AdsManager::ResetBannerPositionByValue);
}

FD_REGISTER_COMPONENT(AdsManager)
