/*
 * Shows a hint for a pressed locked level and clears it after show_seconds through a delayed call
 * by name.
 */
#include "menus/level_locks.hpp"

#include "engine/audio/audio.hpp"

std::string LevelLocks::message(int level) {
  if (level <= 0) return "This level is locked.";
  // Level 3 counts from 0, so it reads "Level 4 is locked: finish level 3 first."
  return "Level " + std::to_string(level + 1) + " is locked: finish level " + std::to_string(level) +
         " first.";
}

void LevelLocks::LockedLevel(int level) {
  if (auto* a = object().get_component<fd::AudioSource>()) a->play();
  hint->set_text(message(level));
  // Otherwise an earlier press's pending call would clear the new hint too soon.
  cancel_invoke("HideHint");
  invoke("HideHint", show_seconds);
}

void LevelLocks::HideHint() { hint->set_text(""); }

FD_REGISTER_COMPONENT(LevelLocks)
