/*
 * Sets up the level being played and answers the gameplay screen's buttons. At start the current
 * level number picks a row of GameLevels, whose spawn point places the player and whose object
 * group is switched on. The button handlers play the click first and set the time scale last;
 * between the two come a panel or scene change and, except in Resume, an ad request.
 */
#include "gameplay/GamePlayHandler.hpp"

#include <algorithm>
#include <string>

#include "ads/AdsManager.hpp"
#include "engine/audio/audio.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui.hpp"

fd::Instance<GamePlayHandler> GamePlayHandler::instance{"GamePlayHandler.instance"};

void GamePlayHandler::awake() { instance = this; }

void GamePlayHandler::on_destroy() { instance.clear_if(this); }

void GamePlayHandler::start() { Activeplayer(); }

GamePlayHandler::Levels* GamePlayHandler::level_entry(int L) {
  // With 10 entries, levels 0 to 9 pass, while 10 and -1 fall through to the log and nullptr. The
  // pointer aims into the vector, so it must not be kept across a resize of GameLevels.
  if (L >= 0 && static_cast<std::size_t>(L) < GameLevels.size())
    return &GameLevels[static_cast<std::size_t>(L)];
  log_error("GameLevels has no entry for level " + std::to_string(L) + " (" +
            std::to_string(GameLevels.size()) + " entries)");
  return nullptr;
}

// The steps fail separately: a missing spawn point is logged, yet the player and the level group
// are still shown. Placing comes before show, so the player appears already at the spawn point.
void GamePlayHandler::Activeplayer() {
  // The level is read afresh for each step.
  if (Levels* lv = level_entry(gameplay::CurrentLevel(*this))) {
    if (fd::Object* p = need(player)) {
      if (fd::Object* spawn = lv->playerpos.get())
        p->set_position(spawn->position());
      else
        missing("GameLevels.playerpos");
    }
  }
  if (Levels* lv = level_entry(gameplay::CurrentLevel(*this))) {
    if (fd::Object* p = need(player)) {
      if (fd::Object* spawn = lv->playerpos.get())
        p->set_rotation(spawn->rotation());
      else
        missing("GameLevels.playerpos");
    }
  }
  show(player);
  if (Levels* lv = level_entry(gameplay::CurrentLevel(*this))) {
    if (fd::Object* group = lv->LevelsObjects.get())
      group->set_active(true);
    else
      missing("GameLevels.LevelsObjects");
  }
}

void GamePlayHandler::ButtonClick() {
  if (auto* source = object().get_component<fd::AudioSource>()) {
    source->play();
    return;
  }
  log_error("no AudioSource for the click sound");
}

void GamePlayHandler::ask_interstitial() {
  AdsManager* ads = AdsManager::instance.get();
  // Without an ads manager the miss is logged and the caller carries on to its time scale.
  if (!ads) {
    missing("AdsManager.instance");
    return;
  }
  engine().guarded(*ads, "ShowMediationAd", [&] { ads->ShowMediationAd(); });
}

void GamePlayHandler::pausebtn() {
  ButtonClick();
  show(pausepnl);
  ask_interstitial();
  // Slows the game to a tenth instead of stopping it; Resume, restart and Home set it back to 1.
  time().set_time_scale(0.1f);
}

void GamePlayHandler::Resume() {
  ButtonClick();
  hide(pausepnl);
  time().set_time_scale(1.0f);
}

void GamePlayHandler::restart() {
  ButtonClick();
  scenes().load(scenes().active_build_index());
  ask_interstitial();
  time().set_time_scale(1.0f);
}

void GamePlayHandler::Home() {
  ButtonClick();
  scenes().load("Main Menu");
  ask_interstitial();
  time().set_time_scale(1.0f);
}

void GamePlayHandler::next() {
  ButtonClick();
  // From the level actually played: a corrupted "Levels" was played as level 0, so the
  // next one is 1 (and no stored value can overflow here).
  const int following = gameplay::CurrentLevel(*this) + 1;
  // Replaying an earlier level never locks the later ones again.
  save_int("Unlock", std::max(store().get_int("Unlock"), following));
  // Saved before the load below, since the reloaded scene takes its level from here. Replaying
  // level 2 with "Unlock" at 7 leaves 7 there and stores 3 here.
  save_int("Levels", following);
  if (following > gameplay::kLevelCount - 1)
    scenes().load("Main Menu");
  else
    scenes().load(scenes().active_build_index());
  ask_interstitial();
  time().set_time_scale(1.0f);
}

// Saves no progress; that waits for next().
void GamePlayHandler::Complete() {
  show(CompletePanel);
  trace().emit("complete", {{"level", gameplay::CurrentLevel(*this)}});
}

void GamePlayHandler::write_instruction(std::string_view text) {
  fd::Object* box = need(InstructionBox);
  if (!box) return;
  fd::Object* first = box->child(0);
  fd::Text* label = first ? first->get_component<fd::Text>() : nullptr;
  if (!label) {
    log_error("InstructionBox '" + box->name() + "' has no first child with a Text; the instruction \"" +
              std::string(text) + "\" is not shown");
    return;
  }
  label->set_text(std::string(text));
  trace().emit("instruction", {{"text", std::string(text)}});
}

FD_REGISTER_COMPONENT(GamePlayHandler)
