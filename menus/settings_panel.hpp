#pragma once
// The settings panel of the main menu: a music-volume and an effects-volume slider (range
// 0..1) and a mute toggle, kept in the store as "music_volume" and "fx_volume" (0..100,
// absent: 100) and "muted" (0/1), and applied to the engine's music and effects volumes and
// mute. The stored values are applied when the behaviour is created, so they hold while its
// panel is still hidden.
//
// "Privacy choices" is the place the consent form's text points to: it makes the ads'
// consent service forget the person's answer and runs the consent flow again, which shows
// the form once more. When the form cannot come up (the ad network is out of reach), a short
// note under the button says so for a few seconds; nothing else of an ad failure is shown.
#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"

class SettingsPanel : public fd::Behaviour {
 public:
  fd::CompRef<fd::Slider> fxVolume;
  fd::CompRef<fd::Slider> musicVolume;
  fd::CompRef<fd::Toggle> muteToggle;
  fd::CompRef<fd::Text> privacyNote;  // where "cannot be shown now" appears (optional)
  float note_seconds = 4.0f;

  void awake() override;
  // Bound to the sliders' onValueChanged: the value x 100.
  void FxVolumeChanged(int percent);
  void MusicVolumeChanged(int percent);
  // Bound to the toggle's onValueChanged: 1 or 0.
  void MuteChanged(int on);
  // Bound to the "Privacy choices" button.
  void PrivacyChoices();
  // The note that the privacy choices cannot be shown now, and its clearing.
  void PrivacyNotShown();
  void HidePrivacyNote();
  static constexpr const char* kPrivacyNote =
      "Privacy choices can't be shown right now. Please try again later.";

  static void reflect(fd::ClassBuilder<SettingsPanel>& c) {
    c.field("fxVolume", &SettingsPanel::fxVolume)
        .field("musicVolume", &SettingsPanel::musicVolume, fd::Optional)
        .field("muteToggle", &SettingsPanel::muteToggle)
        .field("privacyNote", &SettingsPanel::privacyNote, fd::Optional)
        .field("note_seconds", &SettingsPanel::note_seconds, fd::Optional)
        .method("FxVolumeChanged", &SettingsPanel::FxVolumeChanged)
        .method("MusicVolumeChanged", &SettingsPanel::MusicVolumeChanged)
        .method("MuteChanged", &SettingsPanel::MuteChanged)
        .method("PrivacyChoices", &SettingsPanel::PrivacyChoices)
        .method("HidePrivacyNote", &SettingsPanel::HidePrivacyNote);
  }

 private:
  fd::ObjRef consentFlow_;  // the consent flow this panel started last
};
