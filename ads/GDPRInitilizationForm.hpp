#pragma once
// The consent flow: brings the user's consent information up to date, loads the form
// when there is one, and shows it for as long as consent is required.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.hpp"
#include "kits/ads/consent_service.hpp"

class GDPRInitilizationForm : public fd::Behaviour {
 public:
  // The hashed id of the test device named in the request's debug settings
  // (32 upper-case hexadecimal digits).
  std::string TestDeviceHashedId = "6E1F0C2A9B34D8E75A0F4C1B2D3E9A87";

  void start() override;
  const std::shared_ptr<fd::ads::ConsentForm>& consent_form() const { return _consentForm; }
  // Called once when this run ends without putting the form on screen (the network cannot be
  // reached, no form to load, it would not show). Set by code only: the launch's run leaves it
  // empty, so nothing of a failure reaches the player there.
  std::function<void()> on_not_shown;

  static void reflect(fd::ClassBuilder<GDPRInitilizationForm>& c);

 private:
  void OnConsentInfoUpdated(const std::optional<fd::ads::FormError>& error);
  void LoadConsentForm();
  void OnLoadConsentForm(const std::shared_ptr<fd::ads::ConsentForm>& consentForm,
                         const std::optional<fd::ads::FormError>& error);
  void OnShowForm(const std::optional<fd::ads::FormError>& error);
  void NotShown();
  std::shared_ptr<fd::ads::ConsentForm> _consentForm;
};
