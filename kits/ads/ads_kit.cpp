#include "kits/ads/ads_kit.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace fd::ads {

const char* format_name(Format f) {
  switch (f) {
    case Format::Banner: return "banner";
    case Format::MediumRectangle: return "medium_rectangle";
    case Format::Interstitial: return "interstitial";
    case Format::Rewarded: return "rewarded";
    case Format::AppOpen: return "app_open";
    case Format::Placement: return "placement";
    case Format::ConsentForm: return "consent_form";
  }
  return "?";
}

std::optional<Profile> parse_profile(std::string_view name) {
  if (name == "fill") return Profile::Fill;
  if (name == "nofill") return Profile::NoFill;
  if (name == "flaky") return Profile::Flaky;
  if (name == "init-fail") return Profile::InitFail;
  if (name == "offline") return Profile::Offline;
  return std::nullopt;
}

const char* profile_name(Profile p) {
  switch (p) {
    case Profile::Fill: return "fill";
    case Profile::NoFill: return "nofill";
    case Profile::Flaky: return "flaky";
    case Profile::InitFail: return "init-fail";
    case Profile::Offline: return "offline";
  }
  return "?";
}

AdsKit::AdsKit(Engine& e, KitOptions opt)
    : interactive(opt.interactive),
      error_domain(std::move(opt.error_domain)),
      engine_(e),
      profile_(opt.profile),
      rng_(opt.seed),
      primary_(std::make_unique<PrimarySdk>(*this)),
      consent_(std::make_unique<ConsentService>(*this)),
      second_(std::make_unique<SecondSdk>(*this)) {}

AdsKit::~AdsKit() {
  // Without this, a kit destroyed while an ad is up would leave the engine's input held.
  if (holding_input_) engine_.input().hold("ads", false);
}

AdsKit* AdsKit::of(const Engine& e) { return e.find_service<AdsKit>(); }

AdsKit& install(Engine& e, KitOptions opt) {
  // A second install ignores its options: the first profile and seed stay in force.
  if (AdsKit* k = AdsKit::of(e)) return *k;
  AdsKit& kit = e.add_service(std::make_unique<AdsKit>(e, opt));
  e.add_frame_hook([&kit] { kit.pump(); });
  return kit;
}

void AdsKit::force(Call c, bool ok) { forced_[c].push_back(ok); }

std::size_t AdsKit::forced_left(Call c) const {
  auto it = forced_.find(c);
  return it == forced_.end() ? 0 : it->second.size();
}

// ConsentFormLoad is not counted as a load, so the no-fill and offline profiles let it succeed.
static bool is_load(Call c) {
  switch (c) {
    case Call::BannerLoad:
    case Call::MediumRectangleLoad:
    case Call::InterstitialLoad:
    case Call::RewardedLoad:
    case Call::AppOpenLoad:
    case Call::SecondLoad: return true;
    default: return false;
  }
}

static bool is_show(Call c) {
  return c == Call::InterstitialShow || c == Call::RewardedShow || c == Call::AppOpenShow ||
         c == Call::SecondShow;
}

bool AdsKit::decide(Call c) {
  // A forced outcome is used up by one call and draws no random number. After force(c, false) and
  // force(c, true), the next two calls of c fail and succeed, and the third follows the profile.
  if (auto it = forced_.find(c); it != forced_.end() && !it->second.empty()) {
    bool ok = it->second.front();
    it->second.pop_front();
    return ok;
  }
  switch (profile_) {
    case Profile::Fill: return true;
    case Profile::NoFill: return !is_load(c);
    // Loads fill when the draw is below 0.6; shows fail when it is below 0.25. Other calls succeed
    // without a draw, so they do not shift the seeded sequence.
    case Profile::Flaky: {
      std::uniform_real_distribution<double> u(0.0, 1.0);
      if (is_load(c)) return u(rng_) < 0.6;
      if (is_show(c)) return u(rng_) >= 0.25;
      return true;
    }
    case Profile::InitFail: return c != Call::PrimaryInit && c != Call::SecondInit;
    case Profile::Offline: return c != Call::ConsentUpdate && !is_load(c);
  }
  return true;
}

double AdsKit::load_latency(bool ok) {
  if (!ok && offline()) return timing.load_offline;
  const double base = ok ? timing.load_fill : timing.load_no_fill;
  if (profile_ == Profile::Flaky) {
    std::uniform_real_distribution<double> u(0.4, 1.6);
    // With the default timing a fill takes 0.4 to 1.6 seconds and a no-fill 1.2 to 4.8.
    return base * u(rng_);
  }
  return base;
}

double AdsKit::real_now() const { return engine_.time().real_time(); }

void AdsKit::trace(std::string_view sdk, std::string_view call, std::string_view format,
                   std::string_view unit, std::string_view outcome) {
  if (!engine_.trace().enabled()) return;
  engine_.trace().emit(
      "ad", {{"sdk", sdk}, {"call", call}, {"format", format}, {"unit", unit}, {"outcome", outcome}});
}

void AdsKit::later(double seconds, std::function<void()> fn) {
  queue_.push_back({real_now() + std::max(0.0, seconds), next_seq_++, std::move(fn)});
}

void AdsKit::pump() {
  if (queue_.empty()) return;
  const double now = real_now() + 1e-9;
  const uint64_t last = next_seq_;  // what is queued from here on waits for the next frame
  std::vector<Pending> due;
  std::vector<Pending> keep;
  for (auto& p : queue_) (p.due <= now && p.seq < last ? due : keep).push_back(std::move(p));
  // The queue is replaced before any callback runs, so a callback may call later() without
  // disturbing the list being walked.
  queue_ = std::move(keep);
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due < b.due || (a.due == b.due && a.seq < b.seq);
  });
  for (auto& p : due) {
    ++delivered_;
    // One failing callback is logged and the rest of the due ones still run.
    try {
      p.fn();
    } catch (const std::exception& ex) {
      engine_.log().error(std::string("ads SDK callback failed: ") + ex.what());
    }
  }
  sync_input_hold();
}

void AdsKit::sync_input_hold() {
  const bool covered = cover_ || consent_->form_showing();
  // The engine is told only of changes. If an ad closes while the consent form is still up,
  // covered stays true and the input stays held.
  if (covered == holding_input_) return;
  holding_input_ = covered;
  engine_.input().hold("ads", covered);
}

bool AdsKit::open_full_screen(FullScreen f, std::function<void(double)> on_close) {
  if (cover_) return false;
  f.since = real_now();
  trace(f.sdk, "opened", format_name(f.format), f.unit, "shown");
  cover_ = std::move(f);
  on_cover_close_ = std::move(on_close);
  sync_input_hold();
  // The serial ties the timer to this ad. If ad 1 is closed by hand after 1 second and ad 2 opens,
  // ad 1's timer finds serial 2 and leaves ad 2 alone.
  const uint64_t serial = ++cover_serial_;
  if (!interactive) {
    later(timing.auto_close, [this, serial] {
      if (cover_ && cover_serial_ == serial) close_full_screen();
    });
  }
  return true;
}

bool AdsKit::close_full_screen() {
  if (!cover_) return false;
  FullScreen f = std::move(*cover_);
  cover_.reset();
  auto cb = std::move(on_cover_close_);
  on_cover_close_ = nullptr;
  // Measured at the close itself, so the wait in the queue does not count towards a reward.
  const double open_for = real_now() - f.since;
  trace(f.sdk, "close", format_name(f.format), f.unit, "closed");
  sync_input_hold();
  if (cb) later(0.0, [cb, open_for] { cb(open_for); });
  return true;
}

}  // namespace fd::ads
