/*
 * Plays out start-up, load and show of placements against the kit, which supplies the outcomes,
 * the delays and the full-screen slot. Each call settles what it can at once and traces it, then
 * hands the rest to a delayed callback that updates state and tells the listener. A start-up must
 * have completed before a load is accepted, and a finished load adds one to the placement's count
 * of ready ads, which a show takes away again. Listeners are raw pointers paired with a weak
 * token, and the token is tested before each use of the pointer.
 */
#include "kits/ads/second_sdk.hpp"

#include <algorithm>

#include "kits/ads/ads_kit.hpp"

namespace fd::ads {

namespace {
constexpr const char* kSdk = "second";
constexpr const char* kFmt = "placement";
}  // namespace

// There is no default case, so a compiler can warn about an enumerator added without a name; a
// value outside the enum falls through to "?".
const char* name_of(InitError e) {
  switch (e) {
    case InitError::Internal: return "INTERNAL_ERROR";
    case InitError::InvalidArgument: return "INVALID_ARGUMENT";
    case InitError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
  }
  return "?";
}
const char* name_of(LoadError e) {
  switch (e) {
    case LoadError::NotInitialized: return "NOT_INITIALIZED";
    case LoadError::InitializeFailed: return "INITIALIZE_FAILED";
    case LoadError::Internal: return "INTERNAL_ERROR";
    case LoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case LoadError::NoFill: return "NO_FILL";
    case LoadError::Timeout: return "TIMEOUT";
  }
  return "?";
}
const char* name_of(ShowError e) {
  switch (e) {
    case ShowError::NotInitialized: return "NOT_INITIALIZED";
    case ShowError::NotReady: return "NOT_READY";
    case ShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case ShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case ShowError::NoConnection: return "NO_CONNECTION";
    case ShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case ShowError::Internal: return "INTERNAL_ERROR";
  }
  return "?";
}
const char* name_of(CompletionState s) {
  switch (s) {
    case CompletionState::Skipped: return "SKIPPED";
    case CompletionState::Completed: return "COMPLETED";
    case CompletionState::Unknown: return "UNKNOWN";
  }
  return "?";
}

bool SecondSdk::is_loaded(const std::string& placement) const {
  // Looks up with find so that asking about an unknown placement adds no entry. An entry stays in
  // the map at 0 after its last ad is shown, hence the test on the count too.
  auto it = loaded_.find(placement);
  return it != loaded_.end() && it->second > 0;
}

void SecondSdk::initialize(const std::string& game_id, bool test_mode, InitializationListener* listener) {
  game_id_ = game_id;
  test_mode_ = test_mode;
  // An empty id short-circuits, so the kit is not asked for an outcome. The result is fixed here,
  // but initialized_ changes only in the callback: a load made right after a first initialize is
  // still refused as NOT_INITIALIZED.
  bool ok = !game_id.empty() && kit_.decide(Call::SecondInit);
  InitError err = game_id.empty() ? InitError::InvalidArgument : InitError::Internal;
  kit_.trace(kSdk, "initialize", "", game_id, ok ? (test_mode ? "ok_test_mode" : "ok") : name_of(err));
  std::weak_ptr<const void> alive = listener ? listener->alive_token() : std::weak_ptr<const void>();
  kit_.later(kit_.timing.init, [this, ok, err, alive, listener] {
    if (ok) {
      initialized_ = true;
      init_failed_ = false;
    } else {
      // A failed repeat after an earlier success leaves the SDK initialized, and loads keep
      // working.
      init_failed_ = !initialized_;
    }
    kit_.trace(kSdk, ok ? "initialization_complete" : "initialization_failed", "", game_id_,
               ok ? "ok" : name_of(err));
    // State is already updated here, so a listener may call load from inside its completion
    // callback.
    if (!listener || alive.expired()) return;
    if (ok)
      listener->on_initialization_complete();
    else
      listener->on_initialization_failed(err, err == InitError::InvalidArgument
                                                  ? "The game id is empty."
                                                  : "Initialization failed (test profile).");
  });
}

void SecondSdk::load(const std::string& placement, LoadListener* listener) {
  ++loads_;
  std::weak_ptr<const void> alive = listener ? listener->alive_token() : std::weak_ptr<const void>();
  std::optional<LoadError> err;
  std::string message;
  if (!initialized_) {
    err = init_failed_ ? LoadError::InitializeFailed : LoadError::NotInitialized;
    message = "The SDK is not initialized.";
  } else if (placement.empty()) {
    err = LoadError::InvalidArgument;
    message = "The placement id is empty.";
  }
  if (err) {
    // Refused on the device, at once: no request goes out.
    kit_.trace(kSdk, "load", kFmt, placement, name_of(*err));
    kit_.later(kit_.timing.callback, [this, placement, err, message, alive, listener] {
      kit_.trace(kSdk, "load_failed", kFmt, placement, name_of(*err));
      if (listener && !alive.expired()) listener->on_ad_failed_to_load(placement, *err, message);
    });
    return;
  }
  // Joining asks the kit for no new outcome and schedules nothing; the call still counts in
  // loads_.
  if (auto it = in_flight_.find(placement); it != in_flight_.end()) {
    auto& waiters = it->second;
    const bool waiting = std::any_of(waiters.begin(), waiters.end(), [&](const Waiter& w) {
      // The address alone could match a new listener built where a dead one stood. Neither token
      // ordering before the other means both share one owner, or both are empty.
      return w.listener == listener && !w.alive.owner_before(alive) && !alive.owner_before(w.alive);
    });
    if (!waiting) waiters.push_back({alive, listener});
    kit_.trace(kSdk, "load", kFmt, placement, "merged");
    return;
  }
  in_flight_[placement].push_back({alive, listener});
  const bool ok = kit_.decide(Call::SecondLoad);
  if (!ok && kit_.offline()) {
    err = LoadError::Timeout;
    message = "The request timed out: no network connection.";
  } else if (!ok) {
    err = LoadError::NoFill;
    message = "No fill for placement " + placement + ".";
  }
  kit_.trace(kSdk, "load", kFmt, placement, err ? name_of(*err) : "fill");
  kit_.later(kit_.load_latency(ok), [this, placement, err, message] {
    // The waiters are moved out and the entry erased before anyone is called, so a listener that
    // loads the same placement again starts a new request instead of changing the list being
    // walked.
    auto waiters = std::move(in_flight_[placement]);
    in_flight_.erase(placement);
    // One request yields one ad however many joined it: three merged loads raise the count by 1.
    // It is raised before the listeners run, so on_ad_loaded can call show directly.
    if (!err) ++loaded_[placement];
    kit_.trace(kSdk, err ? "load_failed" : "loaded", kFmt, placement, err ? name_of(*err) : "fill");
    for (const Waiter& w : waiters) {
      if (!w.listener || w.alive.expired()) continue;
      if (err)
        w.listener->on_ad_failed_to_load(placement, *err, message);
      else
        w.listener->on_ad_loaded(placement);
    }
  });
}

void SecondSdk::show(const std::string& placement, ShowListener* listener) {
  ++shows_;
  std::optional<ShowError> err;
  std::string message;
  if (!initialized_) {
    err = ShowError::NotInitialized;
    message = "The SDK is not initialized.";
  } else if (!is_loaded(placement)) {
    err = ShowError::NotReady;
    message = "Placement " + placement + " is not ready.";
  } else if (kit_.full_screen()) {
    err = ShowError::AlreadyShowing;
    message = "Another ad is showing.";
  } else if (--loaded_[placement], !kit_.decide(Call::SecondShow)) {
    // The condition takes the ad off the count before asking for the outcome, so a player failure
    // uses it up as well: with a count of 1, the next show gets NOT_READY until another load
    // fills. The earlier is_loaded test keeps the count from going below 0.
    err = ShowError::VideoPlayerError;
    message = "The video player failed.";
  }
  kit_.trace(kSdk, "show", kFmt, placement, err ? name_of(*err) : "ok");
  std::weak_ptr<const void> alive = listener ? listener->alive_token() : std::weak_ptr<const void>();
  if (err) {
    kit_.later(kit_.timing.callback, [this, placement, err, message, alive, listener] {
      kit_.trace(kSdk, "show_failed", kFmt, placement, name_of(*err));
      if (listener && !alive.expired()) listener->on_show_failure(placement, *err, message);
    });
    return;
  }
  kit_.later(kit_.timing.show, [this, placement, alive, listener] {
    FullScreen f{kSdk, Format::Placement, placement, "Test Ad: " + placement, 0.0};
    const bool opened = kit_.open_full_screen(f, [this, placement, alive, listener](double open_for) {
      // The small tolerance absorbs rounding in the open time: if reward_after were 5, closing at
      // 4.9999999999 would count as completed and closing at 4.9 as skipped.
      CompletionState st =
          open_for + 1e-9 >= kit_.timing.reward_after ? CompletionState::Completed : CompletionState::Skipped;
      kit_.trace(kSdk, "show_complete", kFmt, placement, name_of(st));
      if (listener && !alive.expired()) listener->on_show_complete(placement, st);
    });
    // Another ad can take the screen during the delay, after the check in show has passed. The ad
    // spent there is not given back.
    if (!opened) {
      kit_.trace(kSdk, "show_failed", kFmt, placement, name_of(ShowError::AlreadyShowing));
      if (listener && !alive.expired())
        listener->on_show_failure(placement, ShowError::AlreadyShowing, "Another ad is showing.");
      return;
    }
    kit_.trace(kSdk, "show_start", kFmt, placement, "ok");
    if (listener && !alive.expired()) listener->on_show_start(placement);
  });
}

}  // namespace fd::ads
