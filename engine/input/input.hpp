#pragma once
// One input layer for people and programs. A person's devices (keyboard, mouse,
// gamepad, on-screen controls) and a program (the autopilot, tests) write the same
// named axes and buttons; the walking, driving and camera code read them.
//
// Axes used by the game: "move_x", "move_y" (on-foot stick, -1..1), "throttle" (-1..1,
// negative is reverse), "steer" (-1..1), "look_x", "look_y". Buttons: "brake",
// "handbrake", "pause".
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace fd {

class Input {
 public:
  void set_axis(std::string_view name, float v);
  float axis(std::string_view name) const;
  void set_button(std::string_view name, bool down);
  bool button(std::string_view name) const;
  // True in the frame the button went down.
  bool button_down(std::string_view name) const;
  // Called by the engine at the end of each frame.
  void end_frame();
  void clear();
  // Lets go of everything: every axis reads 0 and every button up, and what a person's
  // devices or on-screen controls hold down right now counts again only once it is let go
  // (a key held while the steered character changes does not walk the next one). Programs
  // that write every frame just write again.
  void release_all();
  // How many times release_all has run: devices compare it with the count they last saw.
  unsigned releases() const { return releases_; }

  // While anything holds the input (an ad or a modal form covering the game), every axis
  // reads 0 and every button up, so nothing moves the player. What devices and programs
  // write meanwhile is kept and reads again once the last hold is released.
  void hold(std::string_view who, bool on);
  bool held() const { return !holds_.empty(); }

 private:
  std::unordered_map<std::string, float> axes_;
  std::unordered_map<std::string, bool> buttons_;
  std::unordered_map<std::string, bool> down_this_frame_;
  std::unordered_set<std::string> holds_;
  unsigned releases_ = 0;
};

}  // namespace fd
