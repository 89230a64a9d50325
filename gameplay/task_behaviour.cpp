/*
 * Turns references, controllers and day-table rows into usable objects, and reports gaps in the
 * log so that a task can go on. Object access goes through need() and controller access through
 * game(), walking() and driving(), which all report through missing() and return null. Rows come
 * from task_of(), their fields are resolved by ref(), and schedule() passes control to the row's
 * step later. The stored level is checked separately, with a note per engine that limits repeated
 * errors.
 */
#include "gameplay/task_behaviour.hpp"

#include <climits>
#include <memory>

#include "engine/physics/colliders.hpp"
#include "gameplay/GamePlayHandler.hpp"
#include "gameplay/carplayerhandler.hpp"
#include "gameplay/playerhandler.hpp"

namespace gameplay {

namespace {
// Per engine: the scene in which a bad "Levels" was last reported, so each scene logs it once.
struct LevelReadNote {
  // Kept beside the serial so that the first report doesn't depend on 0 never being a real scene
  // serial.
  bool reported = false;
  uint32_t scene = 0;
};
}  // namespace

int CurrentLevel(fd::Component& reader) {
  const int stored = reader.store().get_int("Levels");
  std::size_t entries = kLevelCount;
  // The limit can only shrink from 10: with 12 table entries it stays 10, with 7 a stored 7 is
  // refused. Without a GamePlayHandler it is 10.
  if (GamePlayHandler* g = GamePlayHandler::instance.get()) entries = std::min(entries, g->GameLevels.size());
  if (stored >= 0 && static_cast<std::size_t>(stored) < entries) return stored;

  fd::Engine& e = reader.engine();
  auto* note = e.find_service<LevelReadNote>();
  if (!note) note = &e.add_service(std::make_unique<LevelReadNote>());
  if (!note->reported || note->scene != e.scene_serial()) {
    note->reported = true;
    note->scene = e.scene_serial();
    reader.log_error("the stored \"Levels\" is " + std::to_string(stored) +
                     ", which names no level (GameLevels has " + std::to_string(entries) +
                     " entries); level 0 is played");
  }
  return 0;
}

int SaturatingAdd(int value, int add) {
  // The room left is compared before adding, since signed overflow is undefined. For INT_MAX - 5
  // plus 10, the value exceeds INT_MAX - 10, so INT_MAX is returned.
  if (add > 0 && value > INT_MAX - add) return INT_MAX;
  if (add < 0 && value < INT_MIN - add) return INT_MIN;
  return value + add;
}

// ---- steps ----------------------------------------------------------------------------

void TaskBehaviour::missing(const char* field) const {
  log_error("missing reference '" + std::string(field) + "'");
}

fd::Object* TaskBehaviour::need(const fd::ObjRef& r) const {
  fd::Object* o = r.get();
  if (!o) missing(r.field_name() ? r.field_name() : "(object reference)");
  return o;
}

void TaskBehaviour::set_shown(const fd::ObjRef* r, bool shown) const {
  if (!r) return;
  if (fd::Object* o = need(*r)) o->set_active(shown);
}

void TaskBehaviour::move_to(const fd::ObjRef* who, const fd::ObjRef* marker) const {
  if (!who || !marker) return;
  // Both sides are resolved before the test, so if both are missing one run logs both.
  fd::Object* w = need(*who);
  fd::Object* m = need(*marker);
  if (w && m) w->set_position(m->position());
}

void TaskBehaviour::turn_like(const fd::ObjRef& who, const fd::ObjRef& marker) const {
  fd::Object* w = need(who);
  fd::Object* m = need(marker);
  if (w && m) w->set_rotation(m->rotation());
}

GamePlayHandler* TaskBehaviour::game() const {
  GamePlayHandler* g = GamePlayHandler::instance.get();
  if (!g) missing("GamePlayHandler.instance");
  return g;
}

playerhandler* TaskBehaviour::walking() const {
  playerhandler* p = playerhandler::instance.get();
  if (!p) missing("playerhandler.instance");
  return p;
}

carplayerhandler* TaskBehaviour::driving() const {
  carplayerhandler* c = carplayerhandler::instance.get();
  if (!c) missing("carplayerhandler.instance");
  return c;
}

void TaskBehaviour::write(std::string_view text) const {
  if (GamePlayHandler* g = game()) g->write_instruction(text);
}

void TaskBehaviour::write(const char* text) const {
  if (!text) {
    log_error("the day table gives no instruction");
    return;
  }
  write(std::string_view(text));
}

const DayTask& TaskBehaviour::task_of(std::string_view step) const {
  // Static because a reference to it is returned and must outlive the call.
  static const DayTask none{};
  if (const DayTask* t = find_step(step)) return *t;
  log_error("the day table has no row for the step '" + std::string(step) + "'");
  return none;
}

const fd::ObjRef* TaskBehaviour::ref(const FieldRef& f) const {
  // An empty entry means the row has no such path or cutscene, so it gives null without an error.
  if (!f) return nullptr;
  // A controller's own fields are its own, whichever instance is registered.
  if (auto* self = dynamic_cast<const playerhandler*>(this); self && f.owner == Handler::Foot)
    return f.on(self, nullptr);
  if (auto* self = dynamic_cast<const carplayerhandler*>(this); self && f.owner == Handler::Car)
    return f.on(nullptr, self);
  // Reached when the field belongs to the other controller, or when this object is neither of the
  // two; only then does the registered instance matter.
  if (f.owner == Handler::Foot) {
    playerhandler* p = walking();
    return p ? f.on(p, nullptr) : nullptr;
  }
  carplayerhandler* c = driving();
  return c ? f.on(nullptr, c) : nullptr;
}

void TaskBehaviour::schedule(const DayTask& t) {
  if (t.step) invoke(t.step, t.delay);
}

void TaskBehaviour::fade() {
  if (GamePlayHandler* g = game()) show(g->FadeImage);
  // Queued even when no GamePlayHandler was found; fade_off() then logs the missing instance
  // again.
  invoke("FadeScreenOff", 3.0f);
}

void TaskBehaviour::fade_off() const {
  if (GamePlayHandler* g = game()) hide(g->FadeImage);
}

void TaskBehaviour::car_kinematic(bool kinematic) const {
  carplayerhandler* c = driving();
  if (!c) return;
  fd::Object* car = need(c->playercar);
  if (!car) return;
  auto* body = car->get_component<fd::Rigidbody>();
  if (!body) {
    log_error("playercar '" + car->name() + "' has no Rigidbody");
    return;
  }
  body->set_kinematic(kinematic);
}

void TaskBehaviour::complete() const {
  if (GamePlayHandler* g = game()) g->Complete();
}

}  // namespace gameplay
