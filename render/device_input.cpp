/*
 * Merges keyboard and gamepad into one DeviceAxes and writes it into the engine's Input.
 * read_devices builds the raw state and remembers nothing; DeviceBridge::apply blanks what was
 * already held at the input layer's last release, then passes the result to apply_device_axes with
 * the state it wrote the time before. Since a return to rest is found by comparing those two
 * states, the bridge has to run on frames with nothing held too, or a let-go key is never written
 * back to 0.
 */
#include "render/device_input.hpp"

#include "render/glfw.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input.hpp"

namespace fd::render {
namespace {

constexpr float kDeadZone = 0.2f;

// Rescales what lies outside the dead zone so that the output starts at 0 on its edge instead of
// jumping to 0.2, and still reaches 1: 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5.
float dead_zone(float v) {
  if (std::abs(v) < kDeadZone) return 0.0f;
  return std::copysign((std::abs(v) - kDeadZone) / (1.0f - kDeadZone), v);
}

// Opposite keys cancel to 0, and two keys for the same direction count once: A with Left is -1,
// not -2.
float keys_axis(const std::function<bool(int)>& down, int neg1, int neg2, int pos1, int pos2) {
  float v = 0.0f;
  if (down(neg1) || down(neg2)) v -= 1.0f;
  if (down(pos1) || down(pos2)) v += 1.0f;
  return v;
}

}  // namespace

DeviceAxes read_devices(const std::function<bool(int)>& key_down, const GamepadState& pad) {
  DeviceAxes a;
  const float kx = keys_axis(key_down, GLFW_KEY_A, GLFW_KEY_LEFT, GLFW_KEY_D, GLFW_KEY_RIGHT);
  const float ky = keys_axis(key_down, GLFW_KEY_S, GLFW_KEY_DOWN, GLFW_KEY_W, GLFW_KEY_UP);
  float px = 0, py = 0, accel = 0, reverse = 0;
  if (pad.connected) {
    px = dead_zone(pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X]);
    py = -dead_zone(pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);  // the stick's up is negative
    a.look_x = dead_zone(pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_X]);
    a.look_y = -dead_zone(pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y]);
    // Triggers rest at -1.
    accel = std::clamp((pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] + 1.0f) * 0.5f, 0.0f, 1.0f);
    reverse = std::clamp((pad.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] + 1.0f) * 0.5f, 0.0f, 1.0f);
    a.brake = pad.down[GLFW_GAMEPAD_BUTTON_A];
    a.handbrake = pad.down[GLFW_GAMEPAD_BUTTON_B];
    a.pause = pad.down[GLFW_GAMEPAD_BUTTON_START];
  }
  a.move_x = std::clamp(kx + px, -1.0f, 1.0f);
  a.move_y = std::clamp(ky + py, -1.0f, 1.0f);
  // Keyboard length is 1 on a diagonal too, as with a stick.
  const float len = std::sqrt(a.move_x * a.move_x + a.move_y * a.move_y);
  // W with D gives (1, 1), of length 1.41, which becomes about (0.71, 0.71). Shorter vectors stay
  // as they are, so a half-pushed stick keeps its half speed.
  if (len > 1.0f) {
    a.move_x /= len;
    a.move_y /= len;
  }
  // Steering takes the sideways sum again, not the shortened move_x: W with D steers by the full
  // 1.
  a.steer = std::clamp(kx + px, -1.0f, 1.0f);
  a.throttle = std::clamp(ky + accel - reverse, -1.0f, 1.0f);
  a.brake = a.brake || key_down(GLFW_KEY_SPACE);
  a.handbrake = a.handbrake || key_down(GLFW_KEY_SPACE);
  a.pause = a.pause || key_down(GLFW_KEY_ESCAPE);
  return a;
}

void apply_device_axes(const DeviceAxes& now, const DeviceAxes& before, Input& input) {
  // An axis is written while a device holds it and once more when it is let go (back to 0).
  auto axis = [&](const char* name, float v, float was) {
    // Going from 1 to 0 writes one 0; the next frame compares 0 with 0 and writes nothing.
    if (v != 0.0f || was != 0.0f) input.set_axis(name, v);
  };
  auto button = [&](const char* name, bool v, bool was) {
    if (v || was) input.set_button(name, v);
  };
  axis("move_x", now.move_x, before.move_x);
  axis("move_y", now.move_y, before.move_y);
  axis("throttle", now.throttle, before.throttle);
  axis("steer", now.steer, before.steer);
  axis("look_x", now.look_x, before.look_x);
  axis("look_y", now.look_y, before.look_y);
  button("brake", now.brake, before.brake);
  button("handbrake", now.handbrake, before.handbrake);
  button("pause", now.pause, before.pause);
}

namespace {
float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }
}  // namespace

void DeviceBridge::apply(const DeviceAxes& raw, Input& input) {
  // Both lists have to name each field of DeviceAxes: one left out would not be ignored after a
  // release.
  float DeviceAxes::*const axes[] = {&DeviceAxes::move_x, &DeviceAxes::move_y, &DeviceAxes::throttle,
                                     &DeviceAxes::steer,  &DeviceAxes::look_x, &DeviceAxes::look_y};
  bool DeviceAxes::*const buttons[] = {&DeviceAxes::brake, &DeviceAxes::handbrake, &DeviceAxes::pause};
  if (input.releases() != releases_seen_) {
    releases_seen_ = input.releases();
    // The sign is kept rather than the value, so a stick easing from 0.9 to 0.4 is still the same
    // hold.
    for (auto a : axes) latched_.*a = sign(raw.*a);
    for (auto b : buttons) latched_.*b = raw.*b;
    before_ = {};  // the input layer reads all at rest now
  }
  DeviceAxes now = raw;
  for (auto a : axes) {
    if (latched_.*a == 0.0f) continue;
    // With D held at the release the latch is +1 and steer is blanked. Switching to A makes the
    // sign -1, which clears the latch and lets -1 through in this same call.
    if (sign(raw.*a) == latched_.*a)
      now.*a = 0.0f;  // still the key held at the release
    else
      latched_.*a = 0.0f;  // let go (or turned the other way): it counts again
  }
  for (auto b : buttons) {
    if (!(latched_.*b)) continue;
    if (raw.*b)
      now.*b = false;
    else
      latched_.*b = false;
  }
  apply_device_axes(now, before_, input);
  // The filtered state is kept, not the raw one, because the next comparison must be with what was
  // written.
  before_ = now;
}

}  // namespace fd::render
