/*
 * Registers DontDestroy with the engine; its behaviour is inline in the header.
 */
#include "menus/DontDestroy.hpp"

FD_REGISTER_COMPONENT(DontDestroy)
