/*
 * Registers the type so it can be found by name.
 */
#include "world/changetalk.hpp"

FD_REGISTER_COMPONENT(changetalk)
