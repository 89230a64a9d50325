#include "menus/LevelHandler.hpp"

#include <algorithm>

#include "menus/loading_bar.hpp"

using menus::AskAds;

void LevelHandler::start() {
  AskAds(*this, "start", &AdsManager::ShowBannerAd);

  // Each entry in its own guard: one missing lock mark or button is logged and the rest
  // of the screen still opens.
  for (auto& mark : unlock) engine().guarded(*this, "start", [&] { mark->set_active(true); });
  for (std::size_t i = 0; i < LevelButtons.size(); ++i) set_button(i, false);

  if (unlock.size() != LevelButtons.size())
    log_error("unlock has " + std::to_string(unlock.size()) + " entries but LevelButtons has " +
              std::to_string(LevelButtons.size()));

  // Levels 0..Unlock are open. Level 0 is always open: a negative value (never written by
  // the game) must not lock the player out of every level. A value past the last level
  // opens them all; never more than the ten levels the game has.
  const int stored = store().get_int("Unlock");
  const int highest = std::max(stored, 0);
  const std::size_t shown =
      std::min({unlock.size(), LevelButtons.size(), static_cast<std::size_t>(kLevelCount)});
  for (std::size_t i = 0; i < shown && static_cast<long long>(i) <= highest; ++i) {
    engine().guarded(*this, "start", [&] { unlock[i]->set_active(false); });
    set_button(i, true);
  }
}

void LevelHandler::set_button(std::size_t i, bool interactable) {
  engine().guarded(*this, "start", [&] {
    fd::Object& holder = *LevelButtons[i];
    if (auto* b = holder.get_component<fd::Button>()) {
      b->interactable = interactable;
      return;
    }
    log_error("LevelButtons entry " + std::to_string(i) + " ('" + holder.name() + "') has no Button");
  });
}

void LevelHandler::ButtonClick() { menus::PlayClick(*this); }

void LevelHandler::LevelsSlect(int No) {
  ButtonClick();
  save_int("Levels", No);
  LevelSelection->set_active(false);
  LoadinGPenal->set_active(true);
  start_routine(LoadScene());
  AskAds(*this, "LevelsSlect", &AdsManager::ShowMediationOnLoading);
  AskAds(*this, "LevelsSlect", &AdsManager::RemoveBannerAd);
  AskAds(*this, "LevelsSlect", &AdsManager::ShowNativeBanner);
}

void LevelHandler::levelBack() {
  ButtonClick();
  scenes().load("Main Menu");
}

void LevelHandler::playgame() { scenes().load("LevelHandler.scene"); }

fd::Routine LevelHandler::LoadScene() {
  return menus::ProgressBarLoad(*this, {loadingSlider, loadingText, load_}, "GamePlay", "<size=20>{0}</size>",
                                &AdsManager::RemoveNativeBannerAd);
}

FD_REGISTER_COMPONENT(LevelHandler)
