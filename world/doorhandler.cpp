/*
 * Copies the player's presence in the trigger to the animator's "OpenDoor" flag; other colliders
 * neither open nor close the door.
 */
#include "world/doorhandler.hpp"

#include "world/props_support.hpp"

void doorhandler::on_trigger_enter(fd::Collider& other) {
  if (props::is_player(other)) dooranim->set_bool("OpenDoor", true);
}

void doorhandler::on_trigger_exit(fd::Collider& other) {
  if (props::is_player(other)) dooranim->set_bool("OpenDoor", false);
}

void doorhandler::reflect(fd::ClassBuilder<doorhandler>& c) { c.field("dooranim", &doorhandler::dooranim); }

FD_REGISTER_COMPONENT(doorhandler)
