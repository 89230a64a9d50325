/*
 * Asks for up-to-date consent information at start, then loads a form if one is available and
 * shows it only if the status is Required. An answered form leads back to LoadConsentForm, so load
 * and show repeat until a load fails or finds another status. The paths that end without a form on
 * screen go through NotShown. The SDK's answers come in through bound, so they are dropped once
 * the component is gone.
 */
#include "ads/GDPRInitilizationForm.hpp"

#include "ads/ads_support.hpp"

using adsupport::bound;

void GDPRInitilizationForm::start() {
  // A malformed id is only logged; the request below still goes out with it.
  if (!adsupport::all_digits(TestDeviceHashedId, 32, true))
    log_error("TestDeviceHashedId \"" + TestDeviceHashedId + "\" is not 32 upper-case hexadecimal digits");
  fd::ads::ConsentRequestParameters request;
  request.tag_for_under_age_of_consent = false;
  request.consent_debug_settings.debug_geography = fd::ads::DebugGeography::EEA;
  request.consent_debug_settings.test_device_hashed_ids = {TestDeviceHashedId};
  adsupport::kit_of(*this).consent().update(
      request, bound(this, "OnConsentInfoUpdated", [this](const std::optional<fd::ads::FormError>& error) {
        OnConsentInfoUpdated(error);
      }));
}

void GDPRInitilizationForm::OnConsentInfoUpdated(const std::optional<fd::ads::FormError>& error) {
  if (error) {
    log().error("Consent information update failed: " + error->to_string());
    NotShown();
    return;
  }
  if (adsupport::kit_of(*this).consent().is_consent_form_available())
    LoadConsentForm();
  else
    NotShown();
}

void GDPRInitilizationForm::NotShown() {
  if (!on_not_shown) return;
  // Emptied before the call, so a callback that leads back here does not run twice.
  auto tell = std::move(on_not_shown);
  on_not_shown = nullptr;
  tell();
}

void GDPRInitilizationForm::LoadConsentForm() {
  adsupport::kit_of(*this).consent().load_form(
      bound(this, "OnLoadConsentForm",
            [this](const std::shared_ptr<fd::ads::ConsentForm>& form,
                   const std::optional<fd::ads::FormError>& error) { OnLoadConsentForm(form, error); }));
}

void GDPRInitilizationForm::OnLoadConsentForm(const std::shared_ptr<fd::ads::ConsentForm>& consentForm,
                                              const std::optional<fd::ads::FormError>& error) {
  if (error) {
    log().error("Consent form failed to load: " + error->to_string());
    NotShown();
    return;
  }
  // Kept even when it is not needed, so consent_form() can be set though nothing was shown.
  _consentForm = consentForm;
  if (adsupport::kit_of(*this).consent().consent_status() != fd::ads::ConsentStatus::Required) {
    NotShown();
    return;
  }
  _consentForm->show(
      bound(this, "OnShowForm", [this](const std::optional<fd::ads::FormError>& e) { OnShowForm(e); }));
}

void GDPRInitilizationForm::OnShowForm(const std::optional<fd::ads::FormError>& error) {
  if (error) {
    log().error("Consent form failed to show: " + error->to_string());
    NotShown();
    return;
  }
  // Cleared before the reload, whose usual end is NotShown once consent is settled.
  on_not_shown = nullptr;  // it was on screen and answered
  LoadConsentForm();       // shown again only while consent is still required
}

void GDPRInitilizationForm::reflect(fd::ClassBuilder<GDPRInitilizationForm>& c) {
  c.field("TestDeviceHashedId", &GDPRInitilizationForm::TestDeviceHashedId);
}

FD_REGISTER_COMPONENT(GDPRInitilizationForm)
