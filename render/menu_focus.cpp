#include "render/menu_focus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"
#include "render/pointer_input.hpp"
#include "render/scene_view.hpp"

namespace fd::render {
namespace {

glm::vec2 centre(const Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

// The nearest widget from `from` in direction `dir`: within a cone of about 60 degrees each
// side, ahead counted more than aside.
int nearest_toward(const std::vector<SceneView::Reachable>& ws, int from, glm::vec2 dir) {
  const glm::vec2 c = centre(ws[static_cast<std::size_t>(from)].rect);
  int best = -1;
  float best_cost = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < ws.size(); ++i) {
    if (static_cast<int>(i) == from) continue;
    const glm::vec2 d = centre(ws[i].rect) - c;
    const float ahead = glm::dot(d, dir);
    if (ahead <= 1.0f) continue;
    const float aside = std::abs(d.x * dir.y - d.y * dir.x);
    if (aside > ahead * 1.8f) continue;
    const float cost = ahead + aside * 2.5f;
    if (cost < best_cost) {
      best_cost = cost;
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace

Object* reachable_cancel(const SceneView& view) {
  for (const auto& w : view.reachable_widgets())
    if (const auto* b = w.object->get_component<Button>(); b && b->cancel) return w.object;
  return nullptr;
}

Object* MenuFocus::focused(Engine& e) const { return focus_ ? e.object(focus_) : nullptr; }

bool MenuFocus::handle(Engine& e, const SceneView& view, const MenuKeys& k) {
  if (k.back || (k.pad_back && !view.playing_controls_reachable())) {
    if (Object* c = reachable_cancel(view)) {
      if (auto* b = c->get_component<Button>()) e.ui().press(*b);
      return true;
    }
    return press_pause_key(e, &view) != nullptr;
  }
  if (k.pause) return press_pause_key(e, &view) != nullptr;

  const auto ws = view.reachable_widgets();
  if (ws.empty()) {
    focus_ = {};
    return false;
  }
  // In a level the arrows and Space steer the player; only Tab moves the focus there.
  const bool playing = view.playing_controls_reachable();
  const bool arrows = !playing && (k.left || k.right || k.up || k.down);
  // In a level Enter and A press only a control the player has tabbed to (A also brakes).
  const bool press = (k.press && (!playing || visible_)) || (k.space && !playing);
  if (!k.next && !k.previous && !arrows && !press) return false;

  int at = -1;
  for (std::size_t i = 0; i < ws.size(); ++i)
    if (ws[i].object->id() == focus_) at = static_cast<int>(i);
  const bool was_visible = visible_;
  visible_ = true;
  if (at < 0 || !was_visible) {
    // The first key shows where the focus is: on the first control (or the one kept).
    if (at < 0) at = 0;
    focus_ = ws[static_cast<std::size_t>(at)].object->id();
    return true;
  }
  Object& o = *ws[static_cast<std::size_t>(at)].object;
  auto* slider = o.get_component<Slider>();
  if (slider && (k.left || k.right) && !playing) {
    const float step = (slider->maxValue - slider->minValue) * 0.1f;
    e.ui().drag_slider(*slider, slider->value() + (k.right ? step : -step));
    return true;
  }
  if (press) {
    if (auto* b = o.get_component<Button>()) {
      e.ui().press(*b);
    } else if (auto* t = o.get_component<Toggle>()) {
      e.ui().set_toggle(*t, !t->isOn);
    }
    return true;
  }
  const int n = static_cast<int>(ws.size());
  int to = at;
  if (k.next) to = (at + 1) % n;
  if (k.previous) to = (at + n - 1) % n;
  if (arrows) {
    const glm::vec2 dir = k.left    ? glm::vec2(-1, 0)
                          : k.right ? glm::vec2(1, 0)
                          : k.up    ? glm::vec2(0, -1)
                                    : glm::vec2(0, 1);
    const int t = nearest_toward(ws, at, dir);
    if (t >= 0) to = t;
  }
  focus_ = ws[static_cast<std::size_t>(to)].object->id();
  return true;
}

void MenuFocus::decorate(const SceneView& view, DrawList& out) const {
  if (!visible_ || !focus_) return;
  for (const auto& w : view.reachable_widgets()) {
    if (w.object->id() != focus_) continue;
    const float g = std::max(3.0f, 4.0f * view.ui_scale());
    const Rect r{w.rect.x - g, w.rect.y - g, w.rect.w + 2 * g, w.rect.h + 2 * g};
    UiRect ring{r, {0, 0, 0, 0}, {0.1f, 0.45f, 1.0f, 1.0f}, g};
    // A gap's width out from a round control, the ring runs round its corners with it.
    if (w.corner > 0.0f) ring.corner_radius = w.corner + g;
    out.ui.push_back(ring);
    return;
  }
}

}  // namespace fd::render
