#pragma once
// A person's keyboard and gamepad turned into the engine's named input axes and buttons:
// WASD or the arrows walk ("move_x", "move_y") and drive ("throttle", "steer"), Space brakes
// ("brake", "handbrake"), Esc or the gamepad's Start pauses ("pause"); the left stick walks and
// steers, the right trigger accelerates, the left trigger reverses, A brakes.
#include <functional>

#include "render/window.hpp"

namespace fd {
class Input;
}

namespace fd::render {

struct DeviceAxes {
  float move_x = 0, move_y = 0, throttle = 0, steer = 0, look_x = 0, look_y = 0;
  bool brake = false, handbrake = false, pause = false;
};

// key_down answers for GLFW key codes.
DeviceAxes read_devices(const std::function<bool(int)>& key_down, const GamepadState& pad);

// Writes the axes into the engine's input. Only what a device moves is written, so the
// on-screen controls (which write the same names) are not overridden by a keyboard at rest.
void apply_device_axes(const DeviceAxes& now, const DeviceAxes& before, Input& input);

// The devices' state from frame to frame: writes what they hold (as apply_device_axes), and
// after the input layer let go of everything (Input::release_all) ignores each key, stick or
// trigger still held then until it is let go.
class DeviceBridge {
 public:
  void apply(const DeviceAxes& now, Input& input);

 private:
  DeviceAxes before_;
  DeviceAxes latched_;  // held at the last release: the direction (axes) or true (buttons)
  unsigned releases_seen_ = 0;
};

}  // namespace fd::render
