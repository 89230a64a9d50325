#pragma once
// What the day's controllers share: the level being played, settings writes, and the
// small steps every task is made of (show, hide, place, write the instruction, fade,
// park the car, end the level).
//
// A missing reference in one step is logged (naming the behaviour, the field and the
// callback) and the remaining steps of the task still run, so one unset guide path does
// not stop a level's chain half way.
#include <string>
#include <string_view>

#include "engine/core/engine.hpp"
#include "gameplay/day_table.hpp"

class GamePlayHandler;
class playerhandler;
class carplayerhandler;

namespace gameplay {

inline constexpr int kLevelCount = 10;

// The level stored under "Levels", as every reader of the key sees it. A value with no
// entry in the level table (a corrupted store, a negative value, a value past the last
// level) is played as level 0; the first such read of a scene logs one error. Nothing is
// written back.
int CurrentLevel(fd::Component& reader);

// `value + add` without overflowing past the int range (a stored total written by some
// other tool may already sit at the top).
int SaturatingAdd(int value, int add);

class TaskBehaviour : public fd::Behaviour {
 protected:
  // One error line: a missing reference, named by its field, in the callback that runs.
  void missing(const char* field) const;
  // The object behind a reference, or nullptr with one error line.
  fd::Object* need(const fd::ObjRef& r) const;
  template <class T>
  T* need(const fd::CompRef<T>& r) const {
    T* c = r.get();
    if (!c) missing(r.field_name() ? r.field_name() : "(component reference)");
    return c;
  }

  // A null pointer stands for a reference whose owner is missing (already logged).
  void set_shown(const fd::ObjRef* r, bool shown) const;
  void show(const fd::ObjRef& r) const { set_shown(&r, true); }
  void hide(const fd::ObjRef& r) const { set_shown(&r, false); }
  void show(const fd::ObjRef* r) const { set_shown(r, true); }
  void hide(const fd::ObjRef* r) const { set_shown(r, false); }
  // Puts `who` at the position of `marker` (its rotation stays).
  void move_to(const fd::ObjRef* who, const fd::ObjRef* marker) const;
  void move_to(const fd::ObjRef& who, const fd::ObjRef& marker) const { move_to(&who, &marker); }
  // Gives `who` the rotation of `marker`.
  void turn_like(const fd::ObjRef& who, const fd::ObjRef& marker) const;
  // Destroys a task spot (at the end of the frame).
  void destroy(fd::Object& spot) const { engine().destroy(spot); }

  // The registered controllers; nullptr with one error line when absent.
  GamePlayHandler* game() const;
  playerhandler* walking() const;
  carplayerhandler* driving() const;

  // The instruction prompt.
  void write(std::string_view text) const;
  // A text of the day table; a row without the text is logged and nothing is written.
  void write(const char* text) const;

  // The row of the day table behind a step this behaviour runs by name; a row with
  // nothing in it (and one error line) when the table has none.
  const DayTask& task_of(std::string_view step) const;
  // A guide path or cutscene of the table on its controller (nullptr, logged, when the
  // controller is missing).
  const fd::ObjRef* ref(const FieldRef& f) const;
  // Calls the row's step by name after the row's delay.
  void schedule(const DayTask& t);
  // Shows the fade image and hides it again 3 s later through this behaviour's own
  // FadeScreenOff.
  void fade();
  // The body of every FadeScreenOff: hides the fade image.
  void fade_off() const;
  // Sets or clears the kinematic flag of the driving controller's playercar.
  void car_kinematic(bool kinematic) const;
  // Ends the level: GamePlayHandler.instance.Complete().
  void complete() const;
};

}  // namespace gameplay
