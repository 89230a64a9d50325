/*
 * Turns the player's enter and leave into a stop and a start of the car. An entry finds the horn,
 * sounds it and calls stop1(); a leave sets `walk` and calls play1(). Other colliders are ignored.
 */
#include "world/avoidtrafic.hpp"

#include "world/playhorn.hpp"
#include "world/props_support.hpp"

void avoidtrafic::start() { walk = true; }

void avoidtrafic::on_trigger_enter(fd::Collider& other) {
  if (!props::is_player(other)) return;
  // Every traffic car sounds the one horn the scene has, found by its name.
  horn = engine().find_object("horn");
  if (fd::Object* h = horn.get()) {
    if (auto* p = h->get_component<playhorn>())
      p->playhorn1();
    else
      log_error("the object named \"horn\" has no playhorn");
  } else {
    log_error("no shown object named \"horn\"; the car stops silently");
  }
  // Reached whether or not a horn was found, so a missing one never keeps the car moving.
  stop1();
}

void avoidtrafic::on_trigger_exit(fd::Collider& other) {
  if (!props::is_player(other)) return;
  walk = true;
  play1();
}

void avoidtrafic::stop1() {
  // Cleared before the follower is looked up, so the wheels stop even if there is none.
  walk = false;
  if (auto* f = props::follower_of(*this, car, "car")) f->pause(0.0f);
}

// Leaves `walk` alone; on_trigger_exit sets it before calling this.
void avoidtrafic::play1() {
  if (auto* f = props::follower_of(*this, car, "car")) f->resume();
}

void avoidtrafic::reflect(fd::ClassBuilder<avoidtrafic>& c) {
  c.field("horn", &avoidtrafic::horn, fd::Optional)
      .field("car", &avoidtrafic::car)
      .method("stop1", &avoidtrafic::stop1)
      .method("play1", &avoidtrafic::play1);
}

FD_REGISTER_COMPONENT(avoidtrafic)
