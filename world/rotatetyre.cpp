/*
 * Each frame, looks up avoidtrafic on mycar and turns this wheel while its walk flag is true.
 */
#include "world/rotatetyre.hpp"

#include "world/avoidtrafic.hpp"

void rotatetyre::update() {
  fd::Object& car = *mycar;
  auto* a = car.get_component<avoidtrafic>();
  if (!a) {
    // reported_ keeps this error from being logged again every frame.
    if (!reported_) log_error("'" + car.name() + "' (mycar) has no avoidtrafic");
    reported_ = true;
    return;
  }
  // A fixed step per frame, whatever the frame time.
  if (a->walk) object().rotate({10.0f, 0.0f, 0.0f});
}

void rotatetyre::reflect(fd::ClassBuilder<rotatetyre>& c) { c.field("mycar", &rotatetyre::mycar); }

FD_REGISTER_COMPONENT(rotatetyre)
