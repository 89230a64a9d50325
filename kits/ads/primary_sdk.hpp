#pragma once
// Stand-in for the primary network's mobile ads SDK: start-up with a completion callback,
// an app-state notifier, banner views, and interstitial, rewarded and app-open ads.
// A load asked for while the same unit (a full-screen format's, or one banner view's) is
// already loading joins that request and hears its answer: one request in flight per unit.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/ads/ad_types.hpp"

namespace fd::ads {

enum class AppState { Foreground, Background };

// An ad request; the game sends empty ones.
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

struct AdSize {
  int width = 0;
  int height = 0;
  static AdSize banner() { return {320, 50}; }
  static AdSize medium_rectangle() { return {300, 250}; }
  bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
const char* position_name(AdPosition p);

// Which mediation answered a request, in its text form.
struct ResponseInfo {
  std::string response_id;
  std::string adapter = "TestAdapter";
  std::string to_string() const;
};
// The text form of an absent response info is empty.
std::string text_of(const std::shared_ptr<const ResponseInfo>& r);

struct AdError {
  int code = 0;
  std::string domain;  // the kit's error_domain
  std::string message;
  const std::string& get_message() const { return message; }
  std::string to_string() const;
};

struct LoadAdError : AdError {
  std::shared_ptr<const ResponseInfo> response_info;
  std::string to_string() const;
};

// The error codes the stand-in reports.
namespace error_code {
inline constexpr int internal = 0;
inline constexpr int invalid_request = 1;
inline constexpr int network = 2;
inline constexpr int no_fill = 3;
inline constexpr int already_used = 4;
inline constexpr int not_ready = 5;
inline constexpr int ad_showing = 6;
}  // namespace error_code

struct Reward {
  std::string type;
  double amount = 0.0;
};

struct InitializationStatus {
  std::map<std::string, bool> adapters;  // adapter name -> ready
};

class PrimarySdk;

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(PrimarySdk& sdk, std::string unit, AdSize size, AdPosition position, Format format);

  void load_ad(const AdRequest& request);
  void show();
  void hide();
  void destroy();
  void set_position(AdPosition p);
  std::shared_ptr<const ResponseInfo> response_info() const { return response_; }

  std::function<void()> on_banner_ad_loaded;
  std::function<void(const LoadAdError&)> on_banner_ad_load_failed;

  // State for the renderer and tests.
  const std::string& unit() const { return unit_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  Format format() const { return format_; }
  bool shown() const { return shown_; }
  bool loaded() const { return loaded_; }
  bool destroyed() const { return destroyed_; }
  bool visible() const { return shown_ && loaded_ && !destroyed_; }  // what to draw
  std::string label() const;
  int loads_requested() const { return loads_; }
  bool loading() const { return loading_; }

 private:
  PrimarySdk& sdk_;
  std::string unit_;
  AdSize size_;
  AdPosition position_;
  Format format_;
  bool shown_ = true;  // a new view shows itself, as the real one does
  bool loaded_ = false;
  bool destroyed_ = false;
  int loads_ = 0;
  bool loading_ = false;  // a load asked for while one is in flight joins it
  std::shared_ptr<const ResponseInfo> response_;
};

// The shared part of interstitial, rewarded and app-open ads.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  FullScreenAd(PrimarySdk& sdk, Format format, std::string unit,
               std::shared_ptr<const ResponseInfo> response);
  virtual ~FullScreenAd() = default;

  // Whether a show now would open the ad (it is loaded, not used, not destroyed).
  bool can_show_ad();
  void destroy();
  std::shared_ptr<const ResponseInfo> response_info() const { return response_; }

  std::function<void()> on_ad_full_screen_content_opened;
  std::function<void()> on_ad_full_screen_content_closed;
  std::function<void(const AdError&)> on_ad_full_screen_content_failed;

  Format format() const { return format_; }
  const std::string& unit() const { return unit_; }
  bool destroyed() const { return destroyed_; }
  bool used() const { return used_; }

 protected:
  void show_full_screen(std::function<void(const Reward&)> on_reward);

 private:
  void fail_show(int code, std::string message);
  PrimarySdk& sdk_;
  Format format_;
  std::string unit_;
  std::shared_ptr<const ResponseInfo> response_;
  bool destroyed_ = false;
  bool used_ = false;
};

class InterstitialAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  void show() { show_full_screen(nullptr); }
};

class RewardedAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  void show(std::function<void(const Reward&)> on_user_earned_reward) {
    show_full_screen(std::move(on_user_earned_reward));
  }
};

class AppOpenAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  void show() { show_full_screen(nullptr); }
};

class PrimarySdk {
 public:
  explicit PrimarySdk(AdsKit& kit) : kit_(kit) {}

  // Starts the SDK; `on_complete` follows later. Throws std::runtime_error when the
  // start-up cannot even begin (the init-fail profile).
  void initialize(std::function<void(const InitializationStatus&)> on_complete);
  bool initialized() const { return initialized_; }

  // The app-state notifier.
  int add_app_state_listener(std::function<void(AppState)> fn);
  void remove_app_state_listener(int id);
  std::size_t app_state_listeners() const { return app_listeners_.size(); }
  // The app went to the background or came back (window focus, tests); listeners hear
  // it later, on the main thread.
  void raise_app_state(AppState s);

  std::shared_ptr<BannerView> create_banner_view(const std::string& unit, AdSize size, AdPosition position);

  void load_interstitial(
      const std::string& unit, const AdRequest& request,
      std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)> done);
  void load_rewarded(const std::string& unit, const AdRequest& request,
                     std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)> done);
  void load_app_open(const std::string& unit, const AdRequest& request,
                     std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)> done);

  // Banner views not yet destroyed, in creation order (the renderer draws the visible ones).
  std::vector<std::shared_ptr<BannerView>> banners() const;

  AdsKit& kit() { return kit_; }
  // A new response info for an answered request.
  std::shared_ptr<const ResponseInfo> new_response();
  // The load error the profile's failure is reported with.
  LoadAdError load_error();
  // Whether a full-screen load of that format and unit is in flight (later loads of it join it).
  bool loading(Format f, const std::string& unit) const { return in_flight_.count({f, unit}) != 0; }

 private:
  using Waiter = std::function<void(std::shared_ptr<FullScreenAd>, const std::optional<LoadAdError>&)>;
  template <class Ad>
  void load_full_screen(Format f, const std::string& unit,
                        std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)> done);
  AdsKit& kit_;
  bool initialized_ = false;
  std::vector<std::pair<int, std::function<void(AppState)>>> app_listeners_;
  int next_listener_ = 1;
  std::vector<std::weak_ptr<BannerView>> banners_;
  uint64_t responses_ = 0;
  // One request in flight per format and unit; everyone who asked meanwhile hears its answer.
  std::map<std::pair<Format, std::string>, std::vector<Waiter>> in_flight_;
};

}  // namespace fd::ads
