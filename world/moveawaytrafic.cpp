/*
 * Pauses the path follower of traficCar and plays hornsound when the player enters the trigger,
 * then resumes the follower when the player leaves.
 */
#include "world/moveawaytrafic.hpp"

#include "world/props_support.hpp"

void moveawaytrafic::on_trigger_enter(fd::Collider& other) {
  if (!props::is_player(other)) return;
  if (auto* f = props::follower_of(*this, traficCar, "traficCar")) f->pause(0.0f);
  // Sounds even when the car has no follower.
  hornsound->play();
}

void moveawaytrafic::on_trigger_exit(fd::Collider& other) {
  if (!props::is_player(other)) return;
  if (auto* f = props::follower_of(*this, traficCar, "traficCar")) f->resume();
}

void moveawaytrafic::reflect(fd::ClassBuilder<moveawaytrafic>& c) {
  c.field("traficCar", &moveawaytrafic::traficCar).field("hornsound", &moveawaytrafic::hornsound);
}

FD_REGISTER_COMPONENT(moveawaytrafic)
