/*
 * Switches the door's active state directly in the trigger callbacks, without looking at the
 * collider.
 */
#include "world/dooranimscript.hpp"

void dooranimscript::on_trigger_enter(fd::Collider&) { door->set_active(false); }
void dooranimscript::on_trigger_exit(fd::Collider&) { door->set_active(true); }

void dooranimscript::reflect(fd::ClassBuilder<dooranimscript>& c) { c.field("door", &dooranimscript::door); }

FD_REGISTER_COMPONENT(dooranimscript)
