#pragma once
// Stand-in for the primary network's user-consent service: consent information update,
// form availability, form load and show, consent status. A shown form is a modal with
// two choices (consent, decline); either choice moves the status to obtained.
//
// Like the real service, the answer outlives the app: an obtained status and the choice are
// kept in the engine's settings store (keys "ads.consent_status" and "ads.consent_choice",
// the SDK's own, beside the game's) and read back at the next launch, so a person who has
// answered is not asked again. reset() forgets them, as the real service's reset does; the
// next update then finds consent required again.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/ads/ad_types.hpp"

namespace fd::ads {

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
  DebugGeography debug_geography = DebugGeography::Disabled;
  std::vector<std::string> test_device_hashed_ids;
};

struct ConsentRequestParameters {
  bool tag_for_under_age_of_consent = false;
  ConsentDebugSettings consent_debug_settings;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* status_name(ConsentStatus s);

struct FormError {
  int error_code = 0;
  std::string message;
  std::string to_string() const;
};

namespace form_error {
inline constexpr int internal = 1;
inline constexpr int network = 2;
inline constexpr int invalid_operation = 3;
inline constexpr int timeout = 4;
}  // namespace form_error

class ConsentService;

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  ConsentForm(ConsentService& s, int serial) : service_(s), serial_(serial) {}
  // Shows the form; `on_dismissed` follows once the person has chosen (or with an error).
  void show(std::function<void(std::optional<FormError>)> on_dismissed);
  int serial() const { return serial_; }
  bool used() const { return used_; }

 private:
  friend class ConsentService;
  ConsentService& service_;
  int serial_;
  bool used_ = false;
};

class ConsentService {
 public:
  explicit ConsentService(AdsKit& kit) : kit_(kit) {}

  void update(const ConsentRequestParameters& request, std::function<void(std::optional<FormError>)> done);
  bool is_consent_form_available();
  void load_form(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done);
  ConsentStatus consent_status();
  // Forgets the status and the choice, here and in the store; the form is available again
  // only after the next update.
  void reset();

  // The modal, for the renderer and tests.
  bool form_showing() const { return static_cast<bool>(showing_); }
  // The person's answer on the shown form; false when no form is shown.
  bool choose(bool consent);
  std::optional<bool> choice() const { return choice_; }
  // Headless: a shown form is answered "consent" after a short delay unless this is off.
  bool auto_answer = true;

  // Test setup: what the next update finds. A pinned status stays whatever is chosen.
  void pin_status(ConsentStatus s) {
    pinned_ = s;
    status_ = s;
  }
  void unpin_status() { pinned_.reset(); }
  void set_form_available(bool on) { form_override_ = on; }
  const std::optional<ConsentRequestParameters>& last_request() const { return last_request_; }
  int forms_loaded() const { return forms_; }
  int forms_shown() const { return shown_; }

 private:
  friend class ConsentForm;
  void open(std::shared_ptr<ConsentForm> f, std::function<void(std::optional<FormError>)> on_dismissed);
  // Reads what an earlier launch kept (once, at the first use: the store is the engine's).
  void restore();
  void persist();
  AdsKit& kit_;
  bool restored_ = false;
  ConsentStatus status_ = ConsentStatus::Unknown;
  std::optional<ConsentStatus> pinned_;
  std::optional<bool> form_override_;
  bool form_available_ = false;
  bool updated_ = false;
  std::optional<ConsentRequestParameters> last_request_;
  std::shared_ptr<ConsentForm> showing_;
  std::function<void(std::optional<FormError>)> on_dismissed_;
  std::optional<bool> choice_;
  int forms_ = 0;
  int shown_ = 0;
};

}  // namespace fd::ads
