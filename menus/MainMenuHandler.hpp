#pragma once
// The main menu: privacy acceptance (remembered under "Check"), the menu with its
// settings, store and exit panels, the outside links, and the mode selection that loads
// "Level Selection" behind the progress bar.
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui.hpp"

class MainMenuHandler : public fd::Behaviour {
 public:
  fd::ObjRef ExitPenal;
  fd::ObjRef MainMenuPenal;
  fd::ObjRef PrivacyPenal;
  fd::ObjRef LoadingPenal;
  fd::ObjRef StorePanel;
  fd::ObjRef SettingPenal;
  fd::ObjRef ModeSelection;
  fd::CompRef<fd::Slider> loadingSlider;
  fd::CompRef<fd::Text> loadingText;
  // Outside links, set in the scene: the privacy-policy page (full address) and the
  // store's web address (scheme and host, e.g. "https://play.google.com").
  std::string PrivacyPolicyUrl;
  std::string StoreUrl;

  void start() override;

  void Accept();
  void View();
  void privacy();
  void Play();
  void ModeBack();
  void MotherMode();
  void Setting();
  void Settingback();
  void store();
  void storeback();
  void exit();
  void QuitYes();
  void QuitNo();
  void ok();
  void RateUs();
  void More();
  void ButtonClick();

  fd::Routine LoadScene();

  const std::shared_ptr<fd::AsyncOperation>& current_load() const { return load_; }

  static void reflect(fd::ClassBuilder<MainMenuHandler>& c);

 private:
  void open_link(const std::string& url, const char* field, const char* handler);
  std::string store_address() const;
  std::shared_ptr<fd::AsyncOperation> load_;
};
