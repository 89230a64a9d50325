/*
 * Plays the consent flow: an update settles the status and whether a form exists, load_form()
 * builds a form, and showing it ends in choose(). Each step depends on the one before, and answers
 * to the caller come through the kit's queue, never from inside the call. The status and choice
 * are read from the store once, before the first update or status query, and written back after an
 * update or an answer. A pinned status overrides both the stored and the computed one.
 */
#include "kits/ads/consent_service.hpp"

#include "engine/core/engine.hpp"
#include "kits/ads/ads_kit.hpp"

namespace fd::ads {

namespace {
constexpr const char* kSdk = "consent";
constexpr const char* kStatusKey = "ads.consent_status";
constexpr const char* kChoiceKey = "ads.consent_choice";
}  // namespace

const char* status_name(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Unknown: return "unknown";
    case ConsentStatus::NotRequired: return "not_required";
    case ConsentStatus::Required: return "required";
    case ConsentStatus::Obtained: return "obtained";
  }
  return "?";
}

std::string FormError::to_string() const {
  return "FormError { Code: " + std::to_string(error_code) + ", Message: " + message + " }";
}

void ConsentService::restore() {
  if (restored_) return;
  // Set before the checks, so the store is looked at once even when it holds nothing usable.
  restored_ = true;
  Store& store = kit_.engine().store();
  if (pinned_ || !store.has_key(kStatusKey)) return;
  const int s = store.get_int(kStatusKey);
  // A stored number outside the enum, such as 7, is ignored and the status stays as it was.
  if (s < static_cast<int>(ConsentStatus::Unknown) || s > static_cast<int>(ConsentStatus::Obtained)) return;
  status_ = static_cast<ConsentStatus>(s);
  if (store.has_key(kChoiceKey)) choice_ = store.get_int(kChoiceKey) != 0;
  kit_.trace(kSdk, "restored", "", "", status_name(status_));
}

void ConsentService::persist() {
  // A pinned status is test setup and must not reach the next launch through the store.
  if (pinned_) return;
  Store& store = kit_.engine().store();
  bool ok = store.set_int(kStatusKey, static_cast<int>(status_));
  // The choice is written only if there is one and the status was stored; otherwise the first
  // error is the one logged.
  if (ok && choice_) ok = store.set_int(kChoiceKey, *choice_ ? 1 : 0);
  if (!ok)
    kit_.engine().log().error("consent service: could not keep the consent status: " + store.last_error());
}

void ConsentService::reset() {
  restored_ = true;  // nothing from an earlier launch comes back after this
  // A pin outlives the reset, and so do the form override and the last request.
  status_ = pinned_ ? *pinned_ : ConsentStatus::Unknown;
  choice_.reset();
  updated_ = false;
  form_available_ = false;
  Store& store = kit_.engine().store();
  store.delete_key(kStatusKey);
  store.delete_key(kChoiceKey);
  kit_.trace(kSdk, "reset", "", "", status_name(status_));
}

void ConsentService::update(const ConsentRequestParameters& request,
                            std::function<void(std::optional<FormError>)> done) {
  // The kept status must be in place before the answer arrives, or an obtained consent would be
  // replaced by required.
  restore();
  last_request_ = request;
  // The outcome is fixed at the call, so a profile changed during the delay does not alter it.
  const bool ok = kit_.decide(Call::ConsentUpdate);
  kit_.trace(kSdk, "update", "", "", ok ? "ok" : "network_error");
  kit_.later(kit_.timing.consent_update, [this, ok, request, done = std::move(done)] {
    // A failed update leaves the status and the form's availability from before untouched.
    if (!ok) {
      kit_.trace(kSdk, "update_failed", "", "", "network_error");
      if (done) done(FormError{form_error::network, "Error making request: the device is offline."});
      return;
    }
    updated_ = true;
    const bool in_eea = request.consent_debug_settings.debug_geography == DebugGeography::EEA;
    if (pinned_) {
      status_ = *pinned_;
    } else if (status_ != ConsentStatus::Obtained) {
      // Any geography other than EEA, including Disabled, gives not required.
      status_ = in_eea ? ConsentStatus::Required : ConsentStatus::NotRequired;
    }
    // Availability does not depend on the status, so in the EEA a person who has already answered
    // can still open the form and choose again.
    form_available_ = form_override_ ? *form_override_ : in_eea;
    persist();
    kit_.trace(kSdk, "updated", "", "", status_name(status_));
    if (done) done(std::nullopt);
  });
}

bool ConsentService::is_consent_form_available() {
  const bool on = updated_ && form_available_;
  kit_.trace(kSdk, "is_consent_form_available", "", "", on ? "true" : "false");
  return on;
}

ConsentStatus ConsentService::consent_status() {
  restore();
  kit_.trace(kSdk, "consent_status", "", "", status_name(status_));
  return status_;
}

void ConsentService::load_form(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) {
  std::optional<FormError> err;
  // Without an available form no outcome is decided, so a forced ConsentFormLoad waits for a load
  // that gets past this check.
  if (!updated_ || !form_available_)
    err = FormError{form_error::invalid_operation, "No available form can be built."};
  else if (!kit_.decide(Call::ConsentFormLoad))
    err = FormError{form_error::timeout, "Loading the consent form timed out."};
  kit_.trace(kSdk, "load_form", format_name(Format::ConsentForm), "", err ? "error" : "ok");
  kit_.later(kit_.timing.consent_form_load, [this, err, done = std::move(done)] {
    if (err) {
      kit_.trace(kSdk, "load_form_failed", format_name(Format::ConsentForm), "", err->message);
      if (done) done(nullptr, err);
      return;
    }
    auto form = std::make_shared<ConsentForm>(*this, ++forms_);
    kit_.trace(kSdk, "form_loaded", format_name(Format::ConsentForm), "", "ok");
    if (done) done(form, std::nullopt);
  });
}

void ConsentForm::show(std::function<void(std::optional<FormError>)> on_dismissed) {
  // shared_from_this() needs the form to be owned by a shared_ptr, as the ones from load_form()
  // are.
  service_.open(shared_from_this(), std::move(on_dismissed));
}

void ConsentService::open(std::shared_ptr<ConsentForm> f,
                          std::function<void(std::optional<FormError>)> on_dismissed) {
  std::optional<FormError> err;
  if (f->used_)
    err = FormError{form_error::invalid_operation, "The consent form has already been shown."};
  else if (showing_)
    err = FormError{form_error::invalid_operation, "Another consent form is showing."};
  else if (!kit_.decide(Call::ConsentFormShow))
    err = FormError{form_error::internal, "The consent form could not be presented."};
  kit_.trace(kSdk, "show_form", format_name(Format::ConsentForm), "", err ? "error" : "ok");
  // The form is spent even when showing it fails, so another try needs a newly loaded form.
  f->used_ = true;
  if (err) {
    kit_.later(kit_.timing.callback, [this, err, on_dismissed = std::move(on_dismissed)] {
      kit_.trace(kSdk, "show_form_failed", format_name(Format::ConsentForm), "", err->message);
      if (on_dismissed) on_dismissed(err);
    });
    return;
  }
  // The service now owns the form too, so it stays up even if the caller drops its pointer.
  showing_ = f;
  on_dismissed_ = std::move(on_dismissed);
  ++shown_;
  kit_.sync_input_hold();
  if (!kit_.interactive) {
    std::weak_ptr<ConsentForm> weak = f;
    kit_.later(kit_.timing.consent_auto_answer, [this, weak] {
      // The timer answers only the form it was started for, and reads auto_answer when it fires,
      // so a test may switch it off after the form is shown.
      if (auto form = weak.lock(); form && showing_ == form && auto_answer) choose(true);
    });
  }
}

bool ConsentService::choose(bool consent) {
  if (!showing_) return false;
  choice_ = consent;
  // Declining also counts as obtained; only choice_ tells the two answers apart.
  if (!pinned_) status_ = ConsentStatus::Obtained;
  persist();
  kit_.trace(kSdk, "choose", format_name(Format::ConsentForm), "", consent ? "consent" : "decline");
  // Cleared before the dismissal is queued, so a second choose() returns false and the callback
  // can show another form.
  showing_.reset();
  kit_.sync_input_hold();
  auto cb = std::move(on_dismissed_);
  on_dismissed_ = nullptr;
  kit_.later(kit_.timing.callback, [this, cb] {
    kit_.trace(kSdk, "form_dismissed", format_name(Format::ConsentForm), "", "ok");
    if (cb) cb(std::nullopt);
  });
  return true;
}

}  // namespace fd::ads
