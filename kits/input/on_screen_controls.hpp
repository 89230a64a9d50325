#pragma once
// On-screen controls that a finger or the mouse holds down: pedal and steering buttons for the
// car, a stick for walking. Held controls write the input layer's named axes and buttons, so
// the game reads them exactly like the keyboard, a gamepad or a program.
//
// A control sits on a UI object (usually with an Image, whose rectangle it uses) under a
// canvas. It counts only while shown: hiding the canvas lets go of everything held on it.
// Values are written only when they change, so other devices keep the axes while no on-screen
// control moves; letting go writes 0 once.
//
// The window feeds pointers in reference pixels (1280x720, origin top-left) with
// pointer_down/move/up; tests and programs may hold a control directly with hold().
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"

namespace fd::kits {

// What the held controls add up to in one frame.
struct ControlValues {
  std::map<std::string, float> axes;
  std::map<std::string, bool> buttons;
};

class OnScreenControl : public Component {
 public:
  void awake() override;
  void on_destroy() override;
  // Names this control writes (so they can be let go when it goes away).
  virtual void names(ControlValues& out) const = 0;
  // Adds what a pointer at `p` (reference pixels) holding this control gives.
  virtual void contribute(glm::vec2 p, ControlValues& out) const = 0;
};

// Held down: `axis` gets `value` (several held buttons on one axis add up, clamped to -1..1)
// and/or `button` is down.
class HoldButton : public OnScreenControl {
 public:
  std::string axis;
  float value = 1.0f;
  std::string button;
  void names(ControlValues& out) const override;
  void contribute(glm::vec2 p, ControlValues& out) const override;
  static void reflect(ClassBuilder<HoldButton>& c);
};

// A stick: the pointer's offset from the rectangle's centre, over `radius` pixels (0: half the
// rectangle's smaller side), up on screen being +1 on `axis_y`.
class TouchStick : public OnScreenControl {
 public:
  std::string axis_x = "move_x";
  std::string axis_y = "move_y";
  float radius = 0.0f;
  void names(ControlValues& out) const override;
  void contribute(glm::vec2 p, ControlValues& out) const override;
  static void reflect(ClassBuilder<TouchStick>& c);
};

class OnScreenInput {
 public:
  // The engine's one instance, made (with its frame hook) on first use.
  static OnScreenInput& of(Engine& e);
  explicit OnScreenInput(Engine& e);

  void pointer_down(int pointer, glm::vec2 p);
  void pointer_move(int pointer, glm::vec2 p);
  void pointer_up(int pointer);
  // A program's finger on a control, at its centre or at `p`.
  void hold(Object& control);
  void hold(Object& control, glm::vec2 p);
  void release(Object& control);
  bool held(const Object& control) const;

  // Writes the changed values into the input layer; runs at the start of every frame.
  void apply();

  void add(OnScreenControl& c);
  void remove(OnScreenControl& c);

 private:
  struct Hold {
    int pointer;
    ComponentId control;
    glm::vec2 at;
  };
  OnScreenControl* control_at(glm::vec2 p) const;
  OnScreenControl* live(ComponentId id) const;
  Engine& engine_;
  std::vector<ComponentId> controls_;
  std::vector<Hold> holds_;
  std::map<std::string, float> written_axes_;
  std::map<std::string, bool> written_buttons_;
  int next_program_pointer_ = -1;
  unsigned releases_seen_ = 0;
};

}  // namespace fd::kits
