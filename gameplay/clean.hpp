#pragma once
// The room-cleaning counter of level 5: counts the "Garbage" its object meets down to 0,
// then ends the level.
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/ui/ui.hpp"
#include "gameplay/task_behaviour.hpp"

class clean : public gameplay::TaskBehaviour {
 public:
  int clean1 = 10;  // pieces of garbage still to clean
  fd::CompRef<fd::Text> cleanText;
  fd::ObjRef cleantextpic;

  void on_trigger_enter(fd::Collider& other) override;

  static void reflect(fd::ClassBuilder<clean>& c) {
    c.field("clean1", &clean::clean1)
        .field("cleanText", &clean::cleanText)
        .field("cleantextpic", &clean::cleantextpic);
  }
};
