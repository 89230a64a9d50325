/*
 * Reacts to trigger volumes by opening or hiding doors and by pausing and resuming traffic cars,
 * and turns wheels frame by frame. The traffic handlers reach a car through follower_of, which
 * returns null after logging when the car has no path follower. avoidtrafic and rotatetyre share
 * the walk flag: the trigger handlers write it, and each wheel reads it from the component on its
 * mycar.
 */
#include "world/props.hpp"

#include "kits/path/path_follower.hpp"

namespace {

bool is_player(const fd::Collider& other) { return other.object().compare_tag("Player"); }

// The path follower on a traffic car; a car without one is reported and left alone.
fd::kits::PathFollower* follower_of(fd::Component& self, const fd::ObjRef& car, const char* field) {
  fd::Object& o = *car;
  auto* f = o.get_component<fd::kits::PathFollower>();
  if (!f)
    self.log().error(std::string(self.type_name()) + " on '" + self.object().name() + "': '" + o.name() + "' (" +
                     field + ") has no path follower");
  // Null when the component is missing, so callers test the result before using it.
  return f;
}

}  // namespace

// ---- doors ----------------------------------------------------------------------------

void doorhandler::on_trigger_enter(fd::Collider& other) {
  // The flag stays set until the player leaves; other colliders passing through change nothing.
  if (is_player(other)) dooranim->set_bool("OpenDoor", true);
}

void doorhandler::on_trigger_exit(fd::Collider& other) {
  if (is_player(other)) dooranim->set_bool("OpenDoor", false);
}

void doorhandler::reflect(fd::ClassBuilder<doorhandler>& c) { c.field("dooranim", &doorhandler::dooranim); }

void dooranimscript::on_trigger_enter(fd::Collider&) { door->set_active(false); }
void dooranimscript::on_trigger_exit(fd::Collider&) { door->set_active(true); }

void dooranimscript::reflect(fd::ClassBuilder<dooranimscript>& c) { c.field("door", &dooranimscript::door); }

// ---- traffic ----------------------------------------------------------------------------

void moveawaytrafic::on_trigger_enter(fd::Collider& other) {
  if (!is_player(other)) return;
  if (auto* f = follower_of(*this, traficCar, "traficCar")) f->pause(0.0f);
  hornsound->play();
}

void moveawaytrafic::on_trigger_exit(fd::Collider& other) {
  if (!is_player(other)) return;
  if (auto* f = follower_of(*this, traficCar, "traficCar")) f->resume();
}

void moveawaytrafic::reflect(fd::ClassBuilder<moveawaytrafic>& c) {
  c.field("traficCar", &moveawaytrafic::traficCar).field("hornsound", &moveawaytrafic::hornsound);
}

// The field starts as false, so wheels reading walk stand still until this has run.
void avoidtrafic::start() { walk = true; }

// The horn is looked up again on each entry, replacing whatever the field held. Neither a missing
// horn nor one without playhorn keeps the car from stopping, as stop1 runs in all three cases.
void avoidtrafic::on_trigger_enter(fd::Collider& other) {
  if (!is_player(other)) return;
  // Every traffic car sounds the one horn the scene has, found by its name.
  horn = engine().find_object("horn");
  if (fd::Object* h = horn.get()) {
    if (auto* p = h->get_component<playhorn>())
      p->playhorn1();
    else
      log().error("avoidtrafic on '" + object().name() + "': the object named \"horn\" has no playhorn");
  } else {
    log().error("avoidtrafic on '" + object().name() + "': no shown object named \"horn\"; the car stops silently");
  }
  stop1();
}

void avoidtrafic::on_trigger_exit(fd::Collider& other) {
  if (!is_player(other)) return;
  walk = true;
  play1();
}

// Clears walk before looking for the follower, so the wheels stop even on a car that has none.
void avoidtrafic::stop1() {
  walk = false;
  if (auto* f = follower_of(*this, car, "car")) f->pause(0.0f);
}

// Leaves walk alone: on_trigger_exit sets it before calling this.
void avoidtrafic::play1() {
  if (auto* f = follower_of(*this, car, "car")) f->resume();
}

void avoidtrafic::reflect(fd::ClassBuilder<avoidtrafic>& c) {
  // Optional, since on_trigger_enter fills it by name.
  c.field("horn", &avoidtrafic::horn, fd::Optional)
      .field("car", &avoidtrafic::car)
      .method("stop1", &avoidtrafic::stop1)
      .method("play1", &avoidtrafic::play1);
}

void playhorn::playhorn1() { audio->play_one_shot(impact, 0.7f); }

void playhorn::reflect(fd::ClassBuilder<playhorn>& c) {
  c.field("impact", &playhorn::impact).field("audio", &playhorn::audio).method("playhorn1", &playhorn::playhorn1);
}

// ---- wheels -------------------------------------------------------------------------------

void tyrerotate::start() { startingRotation = object().local_rotation(); }

void tyrerotate::update() {
  // Scaled by frame time: at 360 degrees per second, a frame of 0.02 s turns the wheel 7.2
  // degrees.
  const float deg = rotationSpeed * time().delta_time();
  // The step is multiplied on the right, so it turns about the wheel's own x axis however the
  // wheel is already turned.
  object().set_local_rotation(object().local_rotation() * glm::angleAxis(glm::radians(deg), glm::vec3(1, 0, 0)));
}

// Goes back to the rotation saved in start, so it is meant for use after start has run.
void tyrerotate::ResetRotation() { object().set_local_rotation(startingRotation); }

void tyrerotate::reflect(fd::ClassBuilder<tyrerotate>& c) {
  c.field("rotationSpeed", &tyrerotate::rotationSpeed).method("ResetRotation", &tyrerotate::ResetRotation);
}

void rotatetyre::update() {
  fd::Object& car = *mycar;
  auto* a = car.get_component<avoidtrafic>();
  if (!a) {
    // Logged once per wheel, not every frame. The lookup itself is repeated, so an avoidtrafic
    // added later is picked up.
    if (!reported_)
      log().error("rotatetyre on '" + object().name() + "': '" + car.name() + "' (mycar) has no avoidtrafic");
    reported_ = true;
    return;
  }
  // A fixed step per frame, whatever the frame time.
  if (a->walk) object().rotate({10.0f, 0.0f, 0.0f});
}

void rotatetyre::reflect(fd::ClassBuilder<rotatetyre>& c) { c.field("mycar", &rotatetyre::mycar); }

FD_REGISTER_COMPONENT(doorhandler)
FD_REGISTER_COMPONENT(dooranimscript)
FD_REGISTER_COMPONENT(moveawaytrafic)
FD_REGISTER_COMPONENT(avoidtrafic)
FD_REGISTER_COMPONENT(playhorn)
FD_REGISTER_COMPONENT(tyrerotate)
FD_REGISTER_COMPONENT(rotatetyre)
FD_REGISTER_COMPONENT(changetalk)
