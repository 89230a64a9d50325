/*
 * Turns engine callbacks and calls by name into lines of text, nearly all through write(), so
 * their order in the shared sink is the order they ran in.
 */
#include "support/behaviours.hpp"

#include "engine/physics/colliders.hpp"

namespace fd::test {

// Without a sink the line is dropped, but the callers' counters still go up.
void Recorder::write(const std::string& what) {
  if (sink) sink->push_back(what + " " + label);
}

void Recorder::update() {
  if (log_frames) write("update");
  if (on_update) on_update(*this);
}

void Recorder::late_update() {
  if (log_frames) write("late_update");
}

void Recorder::on_trigger_enter(Collider& c) {
  ++enters;
  last_entered = c.object().name();
  write("enter");
  // Destroyed after the write, so "enter" comes before "destroy".
  if (destroy_on_enter) engine().destroy(object());
}

void Recorder::on_trigger_exit(Collider&) {
  ++leaves;
  write("exit");
}

void Recorder::ring() {
  ++rings;
  write("ring");
}

void Recorder::touch_other() {
  other->set_active(false);
  if (sink) sink->push_back("after touch");
}

void Recorder::again() {
  write("again");
  // With again_left at 2 this writes three lines and leaves the counter at -1.
  if (again_left-- > 0) invoke("again", 0.0f);
}

// `name` is taken by value because the routine reads it after it has been suspended, when a
// caller's string may be gone.
Routine Recorder::steps(std::string name, float seconds) {
  co_await next_frame();
  write(name);
  co_await wait_seconds(seconds);
  write(name);
}

void Recorder::reflect(ClassBuilder<Recorder>& c) {
  c.field("label", &Recorder::label)
      .field("other", &Recorder::other, Optional)
      .method("ring", &Recorder::ring)
      .method("touch_other", &Recorder::touch_other)
      .method("again", &Recorder::again);
}

FD_REGISTER_COMPONENT(Recorder)

}  // namespace fd::test
