/*
 * Plays the primary network's SDK: start-up, app state events, banner views and full-screen ads. A
 * load or show takes its outcome from the kit at the call, traces it, and queues the result.
 * Queued work on an ad or view holds it weakly, so the caller must keep it alive to get its
 * events. A banner view can be loaded again and again, while a full-screen ad is made by a load,
 * can be shown once, and uses the kit's single cover. Loads that overlap are merged: per view for
 * banners, per format and unit for full-screen ads.
 */
#include "kits/ads/primary_sdk.hpp"

#include <stdexcept>

#include "kits/ads/ads_kit.hpp"

namespace fd::ads {

namespace {
constexpr const char* kSdk = "primary";

// Serves the full-screen loads; banner views pick their own decision in load_ad().
Call load_call(Format f) {
  switch (f) {
    case Format::Banner: return Call::BannerLoad;
    case Format::MediumRectangle: return Call::MediumRectangleLoad;
    case Format::Rewarded: return Call::RewardedLoad;
    case Format::AppOpen: return Call::AppOpenLoad;
    default: return Call::InterstitialLoad;
  }
}
Call can_show_call(Format f) {
  return f == Format::Rewarded  ? Call::RewardedCanShow
         : f == Format::AppOpen ? Call::AppOpenCanShow
                                : Call::InterstitialCanShow;
}
Call show_call(Format f) {
  return f == Format::Rewarded  ? Call::RewardedShow
         : f == Format::AppOpen ? Call::AppOpenShow
                                : Call::InterstitialShow;
}
const char* label_of(Format f) {
  switch (f) {
    case Format::Interstitial: return "Test Ad: Interstitial";
    case Format::Rewarded: return "Test Ad: Rewarded";
    case Format::AppOpen: return "Test Ad: App Open";
    case Format::MediumRectangle: return "Test Ad: 300x250";
    default: return "Test Ad: 320x50";
  }
}
}  // namespace

const char* position_name(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::TopLeft: return "top_left";
    case AdPosition::TopRight: return "top_right";
    case AdPosition::BottomLeft: return "bottom_left";
    case AdPosition::BottomRight: return "bottom_right";
  }
  return "?";
}

std::string ResponseInfo::to_string() const {
  return "{ \"Response ID\": \"" + response_id + "\", \"Mediation Adapter\": \"" + adapter + "\" }";
}

// A missing response gives an empty string here, whereas LoadAdError::to_string() writes "null"
// for it.
std::string text_of(const std::shared_ptr<const ResponseInfo>& r) {
  return r ? r->to_string() : std::string();
}

std::string AdError::to_string() const {
  return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

std::string LoadAdError::to_string() const {
  return AdError::to_string() + ", Response Info: " + (response_info ? response_info->to_string() : "null");
}

// ---- the SDK ---------------------------------------------------------------------

void PrimarySdk::initialize(std::function<void(const InitializationStatus&)> on_complete) {
  // A failed start is thrown from the call itself and on_complete never runs, so the caller has to
  // catch it.
  if (!kit_.decide(Call::PrimaryInit)) {
    kit_.trace(kSdk, "initialize", "", "", "thrown");
    throw std::runtime_error("mobile ads SDK could not start (test profile)");
  }
  kit_.trace(kSdk, "initialize", "", "", "ok");
  kit_.later(kit_.timing.init, [this, on_complete = std::move(on_complete)] {
    // Set only when the queued answer arrives, so the SDK does not count as initialized right
    // after initialize() returns.
    initialized_ = true;
    kit_.trace(kSdk, "initialization_complete", "", "", "ok");
    InitializationStatus st;
    st.adapters["TestAdapter"] = true;
    if (on_complete) on_complete(st);
  });
}

int PrimarySdk::add_app_state_listener(std::function<void(AppState)> fn) {
  kit_.trace(kSdk, "subscribe_app_state", "", "", "ok");
  app_listeners_.emplace_back(next_listener_, std::move(fn));
  // Returns the id just stored and moves the counter on, so the id of a removed listener is not
  // given out again.
  return next_listener_++;
}

void PrimarySdk::remove_app_state_listener(int id) {
  kit_.trace(kSdk, "unsubscribe_app_state", "", "", "ok");
  std::erase_if(app_listeners_, [id](auto& l) { return l.first == id; });
}

void PrimarySdk::raise_app_state(AppState s) {
  const char* name = s == AppState::Foreground ? "foreground" : "background";
  kit_.trace(kSdk, "app_state", "", "", name);
  kit_.later(0.0, [this, s] {
    // The copy is taken at delivery: a listener added after the raise but before this point is
    // called, and one removed by an earlier listener in this round still gets the event.
    auto listeners = app_listeners_;  // a listener may unsubscribe
    for (auto& [id, fn] : listeners)
      if (fn) fn(s);
  });
}

std::shared_ptr<const ResponseInfo> PrimarySdk::new_response() {
  auto r = std::make_shared<ResponseInfo>();
  // Banners and full-screen ads share this counter, so the ids run on across formats:
  // test-response-1, test-response-2.
  r->response_id = "test-response-" + std::to_string(++responses_);
  return r;
}

// Offline gives a network error; under the flaky profile about one failure in three does, and the
// rest are no fill. Only the flaky profile draws a random number here, so callers ask for an error
// only once a load has failed.
LoadAdError PrimarySdk::load_error() {
  LoadAdError e;
  e.domain = kit_.error_domain;
  e.code = error_code::no_fill;
  e.message = "No fill.";
  if (kit_.offline()) {
    e.code = error_code::network;
    e.message = "Network error: the device is offline.";
  } else if (kit_.profile() == Profile::Flaky && std::uniform_int_distribution<int>(0, 2)(kit_.rng()) == 0) {
    e.code = error_code::network;
    e.message = "Network error.";
  }
  return e;
}

std::shared_ptr<BannerView> PrimarySdk::create_banner_view(const std::string& unit, AdSize size,
                                                           AdPosition position) {
  // The size alone picks the format, and with it which load outcome and label the view uses.
  Format f = size == AdSize::medium_rectangle() ? Format::MediumRectangle : Format::Banner;
  kit_.trace(kSdk, "create_banner_view", format_name(f), unit, position_name(position));
  auto v = std::make_shared<BannerView>(*this, unit, size, position, f);
  // The SDK keeps only weak pointers, so the caller owns the view; entries of dropped views are
  // cleared out here.
  std::erase_if(banners_, [](auto& w) { return w.expired(); });
  banners_.push_back(v);
  return v;
}

// Leaves out dropped and destroyed views but keeps hidden ones, so a renderer still has to ask
// each view whether it is visible.
std::vector<std::shared_ptr<BannerView>> PrimarySdk::banners() const {
  std::vector<std::shared_ptr<BannerView>> out;
  for (auto& w : banners_)
    if (auto v = w.lock(); v && !v->destroyed()) out.push_back(v);
  return out;
}

template <class Ad>
void PrimarySdk::load_full_screen(Format f, const std::string& unit,
                                  std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)> done) {
  // Wraps the typed callback so that one map can hold waiters of every ad class. The cast is valid
  // because the key includes the format, and each load function pairs one format with one class.
  Waiter waiter = [done = std::move(done)](std::shared_ptr<FullScreenAd> ad,
                                           const std::optional<LoadAdError>& err) {
    if (done) done(std::static_pointer_cast<Ad>(ad), err);
  };
  const auto key = std::make_pair(f, unit);
  // A merged load makes no decision, so it leaves forced outcomes for the next real request.
  if (auto it = in_flight_.find(key); it != in_flight_.end()) {
    it->second.push_back(std::move(waiter));
    kit_.trace(kSdk, "load", format_name(f), unit, "merged");
    return;
  }
  in_flight_[key].push_back(std::move(waiter));
  const bool ok = kit_.decide(load_call(f));
  LoadAdError err;
  if (!ok) err = load_error();
  kit_.trace(kSdk, "load", format_name(f), unit,
             ok                                ? "fill"
             : err.code == error_code::network ? "network_error"
                                               : "no_fill");
  kit_.later(kit_.load_latency(ok), [this, key, f, unit, ok, err] {
    // The waiters are taken out and the key erased before any of them runs, so a callback that
    // loads the same unit again starts a new request instead of joining this finished one.
    auto waiters = std::move(in_flight_[key]);
    in_flight_.erase(key);
    std::shared_ptr<Ad> ad;
    if (ok) {
      // All merged callers receive the same ad object, so once one of them shows it, it is used
      // for the others as well.
      ad = std::make_shared<Ad>(*this, f, unit, new_response());
      kit_.trace(kSdk, "loaded", format_name(f), unit, "fill");
    } else {
      kit_.trace(kSdk, "load_failed", format_name(f), unit, err.message);
    }
    for (auto& w : waiters) {
      if (ok)
        w(ad, std::nullopt);
      else
        w(nullptr, err);
    }
  });
}

void PrimarySdk::load_interstitial(
    const std::string& unit, const AdRequest&,
    std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)> done) {
  load_full_screen<InterstitialAd>(Format::Interstitial, unit, std::move(done));
}
void PrimarySdk::load_rewarded(
    const std::string& unit, const AdRequest&,
    std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)> done) {
  load_full_screen<RewardedAd>(Format::Rewarded, unit, std::move(done));
}
void PrimarySdk::load_app_open(
    const std::string& unit, const AdRequest&,
    std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)> done) {
  load_full_screen<AppOpenAd>(Format::AppOpen, unit, std::move(done));
}

// ---- banner views ------------------------------------------------------------------

BannerView::BannerView(PrimarySdk& sdk, std::string unit, AdSize size, AdPosition position, Format format)
    : sdk_(sdk), unit_(std::move(unit)), size_(size), position_(position), format_(format) {}

std::string BannerView::label() const { return label_of(format_); }

void BannerView::load_ad(const AdRequest&) {
  AdsKit& kit = sdk_.kit();
  if (destroyed_) {
    kit.trace(kSdk, "load", format_name(format_), unit_, "destroyed");
    return;
  }
  // Counts merged requests too, but not those made on a destroyed view.
  ++loads_;
  if (loading_) {
    kit.trace(kSdk, "load", format_name(format_), unit_, "merged");
    return;
  }
  // loaded_ is not touched here, so a view being refreshed keeps its earlier ad until the answer
  // arrives.
  loading_ = true;
  const bool ok =
      kit.decide(format_ == Format::MediumRectangle ? Call::MediumRectangleLoad : Call::BannerLoad);
  LoadAdError err;
  if (!ok) err = sdk_.load_error();
  kit.trace(kSdk, "load", format_name(format_), unit_,
            ok                                ? "fill"
            : err.code == error_code::network ? "network_error"
                                              : "no_fill");
  std::weak_ptr<BannerView> weak = shared_from_this();
  kit.later(kit.load_latency(ok), [weak, ok, err] {
    auto v = weak.lock();
    // A view dropped or destroyed during the delay gets neither callback.
    if (!v || v->destroyed_) return;
    // Cleared before the callbacks, so a handler may call load_ad() again straight away without
    // being merged.
    v->loading_ = false;
    AdsKit& k = v->sdk_.kit();
    if (ok) {
      v->loaded_ = true;
      v->response_ = v->sdk_.new_response();
      k.trace(kSdk, "loaded", format_name(v->format_), v->unit_, "fill");
      if (v->on_banner_ad_loaded) v->on_banner_ad_loaded();
    } else {
      // A failed refresh leaves the view empty.
      v->loaded_ = false;
      k.trace(kSdk, "load_failed", format_name(v->format_), v->unit_, err.message);
      if (v->on_banner_ad_load_failed) v->on_banner_ad_load_failed(err);
    }
  });
}

void BannerView::show() {
  sdk_.kit().trace(kSdk, "show", format_name(format_), unit_, destroyed_ ? "destroyed" : "ok");
  // Only the wish to be shown is recorded; it does not wait for a load, so show() may come before
  // the ad arrives.
  if (!destroyed_) shown_ = true;
}

void BannerView::hide() {
  sdk_.kit().trace(kSdk, "hide", format_name(format_), unit_, destroyed_ ? "destroyed" : "ok");
  if (!destroyed_) shown_ = false;
}

// Destroying is final: later load, show, hide and position calls are traced but change nothing.
void BannerView::destroy() {
  sdk_.kit().trace(kSdk, "destroy", format_name(format_), unit_, "ok");
  destroyed_ = true;
  shown_ = false;
  loaded_ = false;
}

void BannerView::set_position(AdPosition p) {
  sdk_.kit().trace(kSdk, "set_position", format_name(format_), unit_, position_name(p));
  if (!destroyed_) position_ = p;
}

// ---- full-screen ads ------------------------------------------------------------------

FullScreenAd::FullScreenAd(PrimarySdk& sdk, Format format, std::string unit,
                           std::shared_ptr<const ResponseInfo> response)
    : sdk_(sdk), format_(format), unit_(std::move(unit)), response_(std::move(response)) {}

bool FullScreenAd::can_show_ad() {
  AdsKit& kit = sdk_.kit();
  bool ok = !destroyed_ && !used_;
  // Each query on an unused ad takes one decision, so a single forced false answers one query
  // only. Showing does not consult this result; it makes its own decision.
  if (ok) ok = kit.decide(can_show_call(format_));
  kit.trace(kSdk, "can_show_ad", format_name(format_), unit_, ok ? "true" : "false");
  return ok;
}

void FullScreenAd::destroy() {
  sdk_.kit().trace(kSdk, "destroy", format_name(format_), unit_, "ok");
  destroyed_ = true;
}

// Reports the failure through the queue, never from inside the show call, so a handler is not run
// while the caller is still in it. An ad dropped or destroyed before then stays silent.
void FullScreenAd::fail_show(int code, std::string message) {
  AdsKit& kit = sdk_.kit();
  AdError err;
  err.domain = kit.error_domain;
  err.code = code;
  err.message = std::move(message);
  std::weak_ptr<FullScreenAd> weak = shared_from_this();
  kit.later(kit.timing.callback, [weak, err] {
    auto ad = weak.lock();
    if (!ad || ad->destroyed_) return;
    ad->sdk_.kit().trace(kSdk, "show_failed", format_name(ad->format_), ad->unit_, err.message);
    if (ad->on_ad_full_screen_content_failed) ad->on_ad_full_screen_content_failed(err);
  });
}

// The checks run in a fixed order: destroyed, used, the decided outcome, then the cover. A forced
// show outcome is therefore taken only by an ad that is neither destroyed nor used.
void FullScreenAd::show_full_screen(std::function<void(const Reward&)> on_reward) {
  AdsKit& kit = sdk_.kit();
  const char* fmt = format_name(format_);
  if (destroyed_) {
    kit.trace(kSdk, "show", fmt, unit_, "destroyed");
    return;  // a destroyed ad says nothing any more
  }
  if (used_) {
    kit.trace(kSdk, "show", fmt, unit_, "already_used");
    fail_show(error_code::already_used, "The ad has already been shown.");
    return;
  }
  // Marked before the outcome is known, so a failed show spends the ad too; showing it again
  // reports already_used and a new load is needed.
  used_ = true;
  if (!kit.decide(show_call(format_))) {
    kit.trace(kSdk, "show", fmt, unit_, "show_failed");
    fail_show(error_code::internal, "Internal error: the ad could not be presented.");
    return;
  }
  // Catches a cover that is already up. Two ads shown within the same show delay both pass here,
  // and the later one fails when open_full_screen() returns false.
  if (kit.full_screen()) {
    kit.trace(kSdk, "show", fmt, unit_, "ad_showing");
    fail_show(error_code::ad_showing, "Another full-screen ad is showing.");
    return;
  }
  kit.trace(kSdk, "show", fmt, unit_, "ok");
  std::weak_ptr<FullScreenAd> weak = shared_from_this();
  kit.later(kit.timing.show, [weak, on_reward] {
    auto ad = weak.lock();
    if (!ad) return;
    AdsKit& k = ad->sdk_.kit();
    // The 0.0 is a placeholder for the opening time, which open_full_screen() fills in.
    FullScreen f{kSdk, ad->format_, ad->unit_, label_of(ad->format_), 0.0};
    const bool opened = k.open_full_screen(f, [weak, on_reward](double open_for) {
      auto a = weak.lock();
      if (!a) return;
      AdsKit& kk = a->sdk_.kit();
      // With the defaults, an ad that closes itself after 3.0 seconds passes the 2.0 needed and
      // earns the reward, while one closed by hand at 1.5 does not. The small margin absorbs
      // rounding in the time difference.
      if (on_reward && open_for + 1e-9 >= kk.timing.reward_after) {
        kk.trace(kSdk, "user_earned_reward", format_name(a->format_), a->unit_, "ok");
        on_reward(Reward{"coins", 10.0});
      }
      // Checked after the reward, so an ad destroyed while open still pays out but sends no closed
      // event. Otherwise the reward comes before the closed event.
      if (a->destroyed_) return;
      kk.trace(kSdk, "closed", format_name(a->format_), a->unit_, "ok");
      if (a->on_ad_full_screen_content_closed) a->on_ad_full_screen_content_closed();
    });
    if (!opened) {
      ad->fail_show(error_code::ad_showing, "Another full-screen ad is showing.");
      return;
    }
    // Runs with the cover already up, so a handler sees this ad in full_screen(). An ad destroyed
    // during the show delay still opens, but without this event.
    if (!ad->destroyed_ && ad->on_ad_full_screen_content_opened) ad->on_ad_full_screen_content_opened();
  });
}

}  // namespace fd::ads
