#include "gameplay/clean.hpp"

#include <climits>
#include <string>

#include "engine/anim/animation.hpp"
#include "gameplay/playerhandler.hpp"

void clean::on_trigger_enter(fd::Collider& other) {
  if (other.object().compare_tag("Garbage")) {
    show(cleantextpic);
    destroy(other.object());
    clean1 = gameplay::SaturatingAdd(clean1, -1);
    if (fd::Text* t = need(cleanText)) t->set_text(std::to_string(clean1));
  }
  // Once the room is clean, every later entry ends the level again, whatever it met.
  if (clean1 <= 0) {
    complete();
    if (playerhandler* p = walking())
      if (fd::Animator* a = need(p->playeranim)) a->set_bool("vacumnanim", false);
  }
}

FD_REGISTER_COMPONENT(clean)
