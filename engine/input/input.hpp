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

 private:
  std::unordered_map<std::string, float> axes_;
  std::unordered_map<std::string, bool> buttons_;
  std::unordered_map<std::string, bool> down_this_frame_;
};

}  // namespace fd
