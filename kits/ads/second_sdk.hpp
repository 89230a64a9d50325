#pragma once
// Stand-in for the second ad network's SDK: initialisation with a game id and a test
// mode, then load and show of a placement, each with a listener. Listeners are held
// weakly (see Listener) and hear back later, on the main thread. A load of a placement that
// is already loading joins that request (a listener already waiting is not added again).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kits/ads/ad_types.hpp"

namespace fd::ads {

enum class InitError { Internal, InvalidArgument, AdBlockerDetected };
enum class LoadError { NotInitialized, InitializeFailed, Internal, InvalidArgument, NoFill, Timeout };
enum class ShowError {
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  Internal
};
enum class CompletionState { Skipped, Completed, Unknown };
// The SDK's own names for them ("NO_FILL", ...), as its messages print them.
const char* name_of(InitError e);
const char* name_of(LoadError e);
const char* name_of(ShowError e);
const char* name_of(CompletionState s);

class InitializationListener : public virtual Listener {
 public:
  virtual void on_initialization_complete() = 0;
  virtual void on_initialization_failed(InitError error, const std::string& message) = 0;
};

class LoadListener : public virtual Listener {
 public:
  virtual void on_ad_loaded(const std::string& placement) = 0;
  virtual void on_ad_failed_to_load(const std::string& placement, LoadError error,
                                    const std::string& message) = 0;
};

class ShowListener : public virtual Listener {
 public:
  virtual void on_show_failure(const std::string& placement, ShowError error, const std::string& message) = 0;
  virtual void on_show_start(const std::string& placement) = 0;
  virtual void on_show_click(const std::string& placement) = 0;
  virtual void on_show_complete(const std::string& placement, CompletionState state) = 0;
};

class SecondSdk {
 public:
  explicit SecondSdk(AdsKit& kit) : kit_(kit) {}

  void initialize(const std::string& game_id, bool test_mode, InitializationListener* listener);
  void load(const std::string& placement, LoadListener* listener);
  void show(const std::string& placement, ShowListener* listener);

  bool is_initialized() const { return initialized_; }
  const std::string& game_id() const { return game_id_; }
  bool test_mode() const { return test_mode_; }
  bool is_loaded(const std::string& placement) const;
  int loads_requested() const { return loads_; }
  // Whether a load of the placement is in flight (a later load of it joins that one).
  bool loading(const std::string& placement) const { return in_flight_.count(placement) != 0; }
  int shows_requested() const { return shows_; }

 private:
  AdsKit& kit_;
  bool initialized_ = false;
  bool init_failed_ = false;
  std::string game_id_;
  bool test_mode_ = false;
  std::map<std::string, int> loaded_;  // placement -> ads ready
  struct Waiter {
    std::weak_ptr<const void> alive;
    LoadListener* listener;
  };
  // One request in flight per placement; each listener that asked meanwhile hears its answer once.
  std::map<std::string, std::vector<Waiter>> in_flight_;
  int loads_ = 0;
  int shows_ = 0;
};

}  // namespace fd::ads
