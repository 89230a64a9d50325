/*
 * Turns held on-screen controls into the input layer's named axes and buttons. Controls register
 * their ids when they wake, and pointer events or hold() only record which pointer holds which
 * control and where. Once a frame the hook runs apply(), which sums what the live holds contribute
 * and writes only what differs from its own last write. Ids are kept instead of pointers and
 * resolved through live() at each use, so a control that was hidden or destroyed simply drops out.
 */
#include "kits/input/on_screen_controls.hpp"

#include <algorithm>

#include "engine/ui/ui.hpp"

namespace fd::kits {

// ---- controls -------------------------------------------------------------------------

void OnScreenControl::awake() { OnScreenInput::of(engine()).add(*this); }
void OnScreenControl::on_destroy() { OnScreenInput::of(engine()).remove(*this); }

// Entries start at 0 or false without touching a value already there, so a name is known to
// apply() even while nobody holds the button.
void HoldButton::names(ControlValues& out) const {
  if (!axis.empty()) out.axes.try_emplace(axis, 0.0f);
  if (!button.empty()) out.buttons.try_emplace(button, false);
}

void HoldButton::contribute(glm::vec2, ControlValues& out) const {
  // Added, not assigned: a left button of -1 and a right one of +1 held together cancel to 0.
  if (!axis.empty()) out.axes[axis] += value;
  if (!button.empty()) out.buttons[button] = true;
}

void HoldButton::reflect(ClassBuilder<HoldButton>& c) {
  c.field("axis", &HoldButton::axis).field("value", &HoldButton::value).field("button", &HoldButton::button);
}

void TouchStick::names(ControlValues& out) const {
  if (!axis_x.empty()) out.axes.try_emplace(axis_x, 0.0f);
  if (!axis_y.empty()) out.axes.try_emplace(axis_y, 0.0f);
}

void TouchStick::contribute(glm::vec2 p, ControlValues& out) const {
  const UiRect r = engine().ui().rect_of(object());
  const glm::vec2 centre(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
  // The floor of 1 pixel keeps the division below defined for an empty rectangle. A 200x120
  // rectangle has a reach of 60, so a pointer 30 pixels right of the centre gives 0.5.
  const float reach = radius > 0.0f ? radius : std::max(1.0f, std::min(r.w, r.h) * 0.5f);
  glm::vec2 off = (p - centre) / reach;
  const float len = glm::length(off);
  // Past the reach the direction is kept and the length cut to 1: (3, 4) becomes (0.6, 0.8).
  if (len > 1.0f) off /= len;
  if (!axis_x.empty()) out.axes[axis_x] += off.x;
  if (!axis_y.empty()) out.axes[axis_y] -= off.y;  // screen y grows downward
}

void TouchStick::reflect(ClassBuilder<TouchStick>& c) {
  c.field("axis_x", &TouchStick::axis_x)
      .field("axis_y", &TouchStick::axis_y)
      .field("radius", &TouchStick::radius, above_zero(10000.0));
}

// ---- the service ------------------------------------------------------------------------

OnScreenInput& OnScreenInput::of(Engine& e) {
  if (auto* s = e.find_service<OnScreenInput>()) return *s;
  return e.add_service(std::make_unique<OnScreenInput>(e));
}

OnScreenInput::OnScreenInput(Engine& e) : engine_(e) {
  // The hook lives as long as the engine, like this service.
  engine_.add_frame_hook([this] { apply(); });
}

void OnScreenInput::add(OnScreenControl& c) {
  // The order of this list decides which control is on top in control_at(), so a repeated add
  // keeps the first position.
  if (std::find(controls_.begin(), controls_.end(), c.id()) == controls_.end()) controls_.push_back(c.id());
}

// The names the control wrote stay in the written maps, which is how the next apply() still brings
// them back to 0.
void OnScreenInput::remove(OnScreenControl& c) {
  std::erase(controls_, c.id());
  std::erase_if(holds_, [&](const Hold& h) { return h.control == c.id(); });
}

OnScreenControl* OnScreenInput::live(ComponentId id) const {
  auto* c = dynamic_cast<OnScreenControl*>(engine_.component(id));
  if (!c || c->destroying() || !c->object().active_in_hierarchy()) return nullptr;
  return c;
}

OnScreenControl* OnScreenInput::control_at(glm::vec2 p) const {
  // Later controls are drawn over earlier ones.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if (OnScreenControl* c = live(*it); c && engine_.ui().rect_of(c->object()).contains(p)) return c;
  return nullptr;
}

void OnScreenInput::pointer_down(int pointer, glm::vec2 p) {
  // A second down without an up replaces the old hold, so a pointer holds at most one control.
  pointer_up(pointer);
  if (OnScreenControl* c = control_at(p)) holds_.push_back({pointer, c->id(), p});
}

// The hold stays with its control even when the pointer leaves the rectangle, so a stick can be
// dragged past its edge.
void OnScreenInput::pointer_move(int pointer, glm::vec2 p) {
  for (auto& h : holds_)
    if (h.pointer == pointer) h.at = p;
}

void OnScreenInput::pointer_up(int pointer) {
  std::erase_if(holds_, [&](const Hold& h) { return h.pointer == pointer; });
}

void OnScreenInput::hold(Object& control) {
  const UiRect r = engine_.ui().rect_of(control);
  hold(control, {r.x + r.w * 0.5f, r.y + r.h * 0.5f});
}

void OnScreenInput::hold(Object& control, glm::vec2 p) {
  auto* c = control.get_component<OnScreenControl>();
  if (!c) {
    engine_.log().error("on-screen controls: '" + control.name() + "' is not an on-screen control");
    return;
  }
  for (auto& h : holds_)
    if (h.control == c->id()) {
      // Whoever holds the control already, finger or program, keeps the hold; only its position
      // changes.
      h.at = p;
      return;
    }
  // Program holds count down from -1, giving each its own id apart from non-negative pointer ids.
  holds_.push_back({next_program_pointer_--, c->id(), p});
}

void OnScreenInput::release(Object& control) {
  if (auto* c = control.get_component<OnScreenControl>())
    std::erase_if(holds_, [&](const Hold& h) { return h.control == c->id(); });
}

bool OnScreenInput::held(const Object& control) const {
  auto* c = control.get_component<OnScreenControl>();
  if (!c) return false;
  return std::any_of(holds_.begin(), holds_.end(),
                     [&](const Hold& h) { return h.control == c->id() && live(h.control); });
}

void OnScreenInput::apply() {
  // A control that was hidden or destroyed lets go of its pointer for good.
  std::erase_if(holds_, [&](const Hold& h) { return !live(h.control); });
  // Everything was let go (the steered character changed): a finger still down holds
  // nothing until it touches again, and what was written reads 0 already.
  if (engine_.input().releases() != releases_seen_) {
    releases_seen_ = engine_.input().releases();
    holds_.clear();
    // The records are zeroed without a write, so the comparison below finds no change and leaves
    // the axis alone.
    for (auto& [name, v] : written_axes_) v = 0.0f;
    for (auto& [name, down] : written_buttons_) down = false;
  }
  ControlValues now;
  // Names written earlier start at 0 even if their control is gone; without this its last value
  // would stick.
  for (auto& [name, v] : written_axes_) now.axes.try_emplace(name, 0.0f);
  for (auto& [name, v] : written_buttons_) now.buttons.try_emplace(name, false);
  for (ComponentId id : controls_)
    if (auto* c = dynamic_cast<OnScreenControl*>(engine_.component(id))) c->names(now);
  for (const Hold& h : holds_)
    if (OnScreenControl* c = live(h.control)) c->contribute(h.at, now);
  Input& in = engine_.input();
  for (auto& [name, v] : now.axes) {
    // Clamped after summing, so two buttons of +1 give 1.
    const float value = std::clamp(v, -1.0f, 1.0f);
    auto [it, fresh] = written_axes_.try_emplace(name, 0.0f);
    if (it->second != value) in.set_axis(name, value);
    it->second = value;
  }
  for (auto& [name, down] : now.buttons) {
    auto [it, fresh] = written_buttons_.try_emplace(name, false);
    if (it->second != down) in.set_button(name, down);
    it->second = down;
  }
}

}  // namespace fd::kits

FD_REGISTER_COMPONENT_AS(fd::kits::HoldButton, "HoldButton")
FD_REGISTER_COMPONENT_AS(fd::kits::TouchStick, "TouchStick")
