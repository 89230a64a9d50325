#pragma once
// Feedback on the level selection's locked levels: each lock mark is a button bound to
// LockedLevel with its level, which plays the click and says for a few seconds which level
// opens it. The lock marks themselves stay LevelHandler's (shown while a level is locked).
#include <string>

#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"

class LevelLocks : public fd::Behaviour {
 public:
  fd::CompRef<fd::Text> hint;  // where the message shows
  float show_seconds = 3.0f;

  void LockedLevel(int level);
  void HideHint();
  // What the hint says for a press on locked level `level` (0-based).
  static std::string message(int level);

  static void reflect(fd::ClassBuilder<LevelLocks>& c) {
    c.field("hint", &LevelLocks::hint)
        .field("show_seconds", &LevelLocks::show_seconds)
        .method("LockedLevel", &LevelLocks::LockedLevel)
        .method("HideHint", &LevelLocks::HideHint);
  }
};
