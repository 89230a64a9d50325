/*
 * Keeps axis values and button states by name, and gates only the reading side: writes land in the
 * maps even while a hold makes the readers return neutral values. Presses are stored apart from
 * the button state and last until the frame ends.
 */
#include "engine/input/input.hpp"

#include <algorithm>

namespace fd {

void Input::set_axis(std::string_view name, float v) {
  axes_[std::string(name)] = std::clamp(v, -1.0f, 1.0f);
}

float Input::axis(std::string_view name) const {
  if (held()) return 0.0f;
  auto it = axes_.find(std::string(name));
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::set_button(std::string_view name, bool down) {
  auto& b = buttons_[std::string(name)];
  // Only a change from up to down counts, so writing true every frame gives one press.
  if (down && !b) down_this_frame_[std::string(name)] = true;
  b = down;
}

bool Input::button(std::string_view name) const {
  if (held()) return false;
  auto it = buttons_.find(std::string(name));
  return it != buttons_.end() && it->second;
}

bool Input::button_down(std::string_view name) const {
  if (held()) return false;
  auto it = down_this_frame_.find(std::string(name));
  return it != down_this_frame_.end() && it->second;
}

void Input::end_frame() { down_this_frame_.clear(); }

void Input::clear() {
  axes_.clear();
  buttons_.clear();
  down_this_frame_.clear();
}

void Input::release_all() {
  for (auto& [name, v] : axes_) v = 0.0f;
  for (auto& [name, down] : buttons_) down = false;
  down_this_frame_.clear();
  ++releases_;
}

// Holds are a set, so one release frees a name held twice.
void Input::hold(std::string_view who, bool on) {
  if (on)
    holds_.insert(std::string(who));
  else
    holds_.erase(std::string(who));
}

}  // namespace fd
