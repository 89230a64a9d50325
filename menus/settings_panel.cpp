#include "menus/settings_panel.hpp"

#include <algorithm>

#include "ads/GDPRInitilizationForm.hpp"
#include "engine/audio/audio.hpp"
#include "kits/ads/ads_kit.hpp"
#include "menus/loading_bar.hpp"

namespace {
// A stored percentage; out of range (another tool wrote it) reads as the nearest valid one.
int stored_percent(fd::Store& store, const char* key) {
  return store.has_key(key) ? std::clamp(store.get_int(key), 0, 100) : 100;
}
}  // namespace

void SettingsPanel::awake() {
  const int fx = stored_percent(store(), "fx_volume");
  const int music = stored_percent(store(), "music_volume");
  const bool muted = store().get_int("muted") != 0;
  audio().effects_volume = static_cast<float>(fx) / 100.0f;
  audio().music_volume = static_cast<float>(music) / 100.0f;
  audio().muted = muted;
  // Show what is in effect; set_value and isOn do not call the bindings back.
  engine().guarded(*this, "awake", [&] { fxVolume->set_value(static_cast<float>(fx) / 100.0f); });
  if (musicVolume.assigned())
    engine().guarded(*this, "awake", [&] { musicVolume->set_value(static_cast<float>(music) / 100.0f); });
  engine().guarded(*this, "awake", [&] { muteToggle->isOn = muted; });
}

void SettingsPanel::FxVolumeChanged(int percent) {
  percent = std::clamp(percent, 0, 100);
  audio().effects_volume = static_cast<float>(percent) / 100.0f;
  save_int("fx_volume", percent);
}

void SettingsPanel::MusicVolumeChanged(int percent) {
  percent = std::clamp(percent, 0, 100);
  audio().music_volume = static_cast<float>(percent) / 100.0f;
  save_int("music_volume", percent);
}

void SettingsPanel::MuteChanged(int on) {
  audio().muted = on != 0;
  save_int("muted", on != 0 ? 1 : 0);
}

void SettingsPanel::PrivacyChoices() {
  fd::ads::AdsKit* kit = fd::ads::AdsKit::of(engine());
  if (!kit) {
    log_error("no ads SDK to ask for the privacy choices");
    PrivacyNotShown();
    return;
  }
  if (kit->consent().form_showing()) return;  // the form is up already
  HidePrivacyNote();
  kit->consent().reset();
  // The same flow the game runs at launch, on an object of its own: it starts next frame,
  // finds consent required again and shows the form. An earlier run ends with its object.
  if (fd::Object* old = consentFlow_.get()) engine().destroy(*old);
  fd::Object& flow = engine().create_object("PrivacyChoicesConsent");
  auto& run = flow.add_component<GDPRInitilizationForm>();
  // Told through a handle: the panel may be gone by the time the network answers.
  run.on_not_shown = [self = fd::ObjRef(&object())] {
    if (fd::Object* o = self.get())
      if (auto* panel = o->get_component<SettingsPanel>()) panel->PrivacyNotShown();
  };
  consentFlow_ = &flow;
}

void SettingsPanel::PrivacyNotShown() {
  log().info("privacy choices could not be shown now");
  if (!privacyNote.assigned()) return;
  engine().guarded(*this, "PrivacyNotShown", [&] { privacyNote->set_text(kPrivacyNote); });
  cancel_invoke("HidePrivacyNote");
  invoke("HidePrivacyNote", note_seconds);
}

void SettingsPanel::HidePrivacyNote() {
  cancel_invoke("HidePrivacyNote");
  if (privacyNote.assigned()) engine().guarded(*this, "HidePrivacyNote", [&] { privacyNote->set_text(""); });
}

FD_REGISTER_COMPONENT(SettingsPanel)
