#pragma once
// Local stand-ins for the two ad networks' SDKs and the consent service, behaving like
// the real ones in test mode: every callback arrives later, on the main thread, from a
// queue that a frame hook drains; a profile (or a test, one call at a time) decides each
// outcome; a full-screen ad covers the game until it is closed. Every SDK call is
// written to the trace as `ad` {sdk, call, format, unit, outcome}.
//
//   auto& kit = fd::ads::install(engine, {fd::ads::Profile::Fill, seed});
//   kit.force(fd::ads::Call::InterstitialLoad, false);   // the next interstitial load fails
//
// While an ad covers the game or the consent form is up, the engine's input is held, as the
// game gets no touches under a real one.
//
// What a renderer draws: kit.full_screen() (the ad covering the game, with its label, and
// kit.close_full_screen() for its close button), kit.primary().banners() (size, position,
// visible()), kit.consent().form_showing() with kit.consent().choose(bool).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "kits/ads/consent_service.hpp"
#include "kits/ads/primary_sdk.hpp"
#include "kits/ads/second_sdk.hpp"

namespace fd {
class Engine;
}

namespace fd::ads {

enum class Profile { Fill, NoFill, Flaky, InitFail, Offline };
std::optional<Profile> parse_profile(std::string_view name);
const char* profile_name(Profile p);

// The decision points whose outcome a profile picks and a test can force.
enum class Call {
  PrimaryInit,
  BannerLoad,
  MediumRectangleLoad,
  InterstitialLoad,
  RewardedLoad,
  AppOpenLoad,
  InterstitialCanShow,
  RewardedCanShow,
  AppOpenCanShow,
  InterstitialShow,
  RewardedShow,
  AppOpenShow,
  SecondInit,
  SecondLoad,
  SecondShow,
  ConsentUpdate,
  ConsentFormLoad,
  ConsentFormShow,
};

struct KitOptions {
  Profile profile = Profile::Fill;
  unsigned seed = 1;
  // Windowed: a person closes full-screen ads and answers the consent form. Headless:
  // both answer themselves after a few seconds of real time.
  bool interactive = false;
  // The domain the primary SDK's errors carry ("Domain: ..." in their text); the app's own.
  std::string error_domain;
};

// Latencies and delays, in real seconds. As on a real network, an answer that has no ad
// takes seconds (the ad server looks for a bidder first), and so does a request that finds
// no connection; overlapping loads of one unit are merged into the request in flight.
struct KitTiming {
  double init = 0.3;
  double load_fill = 1.0;
  double load_no_fill = 3.0;
  double load_offline = 2.0;  // a load with no connection fails with a network error
  double show = 0.1;          // from a show request to the ad covering the game
  double callback = 0.05;     // events that follow at once (closed, failed, dismissed)
  double auto_close = 3.0;    // headless: a full-screen ad closes itself
  double reward_after = 2.0;  // a rewarded ad open this long has earned its reward
  double consent_update = 0.5;
  double consent_form_load = 0.3;
  double consent_auto_answer = 2.0;  // headless: the form is answered "consent"
};

// The full-screen ad that covers the game.
struct FullScreen {
  std::string sdk;  // "primary" or "second"
  Format format = Format::Interstitial;
  std::string unit;
  std::string label;   // what the drawn test ad says
  double since = 0.0;  // real time it opened
};

class AdsKit {
 public:
  AdsKit(Engine& e, KitOptions opt);
  ~AdsKit();
  AdsKit(const AdsKit&) = delete;
  AdsKit& operator=(const AdsKit&) = delete;

  static AdsKit* of(const Engine& e);

  PrimarySdk& primary() { return *primary_; }
  ConsentService& consent() { return *consent_; }
  SecondSdk& second() { return *second_; }
  Engine& engine() const { return engine_; }

  // ---- outcomes ----
  Profile profile() const { return profile_; }
  // The offline profile: the consent update and every ad load fail with a network error.
  bool offline() const { return profile_ == Profile::Offline; }
  void set_profile(Profile p) { profile_ = p; }
  // Queues the outcome of the next `c` (first in, first out), ahead of the profile.
  void force(Call c, bool ok);
  std::size_t forced_left(Call c) const;
  KitTiming timing;
  bool interactive = false;
  std::string error_domain;

  // ---- the cover ----
  // While a full-screen ad or the consent form is up, the game gets no input: the engine's
  // input is held (every axis 0, every button up) until both are gone.
  const FullScreen* full_screen() const { return cover_ ? &*cover_ : nullptr; }
  // The close button of the shown full-screen ad; false when none is shown.
  bool close_full_screen();

  // ---- the callback queue ----
  // Runs `fn` on the main thread `seconds` of real time from now, never before the next
  // frame hook; callbacks queued while the queue drains wait for the next frame.
  void later(double seconds, std::function<void()> fn);
  void pump();  // the frame hook
  std::size_t pending() const { return queue_.size(); }
  std::size_t delivered() const { return delivered_; }

  // ---- for the SDK stand-ins ----
  bool decide(Call c);
  // How long a load takes to answer: with an ad, with none, or with no connection.
  double load_latency(bool ok);
  double real_now() const;
  void trace(std::string_view sdk, std::string_view call, std::string_view format, std::string_view unit,
             std::string_view outcome);
  // Opens the cover; `on_close(seconds_open)` runs (queued) when it closes. False when
  // another full-screen ad covers the game.
  bool open_full_screen(FullScreen f, std::function<void(double)> on_close);
  std::mt19937& rng() { return rng_; }
  // Holds or releases the engine's input as the cover and the consent form require.
  void sync_input_hold();

 private:
  struct Pending {
    double due;
    uint64_t seq;
    std::function<void()> fn;
  };
  Engine& engine_;
  Profile profile_;
  std::mt19937 rng_;
  std::map<Call, std::deque<bool>> forced_;
  std::vector<Pending> queue_;
  uint64_t next_seq_ = 0;
  std::size_t delivered_ = 0;
  std::optional<FullScreen> cover_;
  std::function<void(double)> on_cover_close_;
  uint64_t cover_serial_ = 0;
  bool holding_input_ = false;
  int hook_ = 0;
  std::unique_ptr<PrimarySdk> primary_;
  std::unique_ptr<ConsentService> consent_;
  std::unique_ptr<SecondSdk> second_;
};

// Creates the stand-ins as an engine service and hooks their queue into the frame.
// Installing twice returns the kit already there.
AdsKit& install(Engine& e, KitOptions opt = {});

}  // namespace fd::ads
