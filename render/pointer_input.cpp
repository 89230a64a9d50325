#include "render/pointer_input.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"
#include "kits/input/on_screen_controls.hpp"
#include "render/ads_overlay.hpp"
#include "render/scene_view.hpp"

namespace fd::render {
namespace {

// The on-screen control under a point of the last layout: on the topmost element or one of
// its parents, up to a button or the canvas.
kits::OnScreenControl* control_at(const SceneView& view, glm::vec2 px) {
  for (const Object* o = view.element_at(px); o; o = o->parent()) {
    if (auto* c = o->get_component<kits::OnScreenControl>()) return c;
    if (o->get_component<Button>() || o->get_component<Canvas>()) break;
  }
  return nullptr;
}

// A window point in the engine's reference pixels, as seen from the control's own rectangle
// (the window's layout may grow the reference screen along one axis; the engine's does not).
glm::vec2 to_engine_point(Engine& e, const SceneView& view, const Object& control, glm::vec2 px) {
  Rect drawn;
  const fd::UiRect ref = e.ui().rect_of(control);
  if (!view.rect_of(control, drawn) || drawn.w <= 0.0f || drawn.h <= 0.0f) return px / view.ui_scale();
  return {ref.x + (px.x - drawn.x) / drawn.w * ref.w, ref.y + (px.y - drawn.y) / drawn.h * ref.h};
}

kits::OnScreenControl* live_control(Engine& e, ComponentId id) {
  return id ? dynamic_cast<kits::OnScreenControl*>(e.component(id)) : nullptr;
}

Button* shown_button_bound_to(Engine& e, const char* method, const SceneView* view) {
  for (Button* b : e.ui().shown_buttons()) {
    if (!b->interactable) continue;
    if (view) {
      // Only one a person could press there: not under a panel (the level-complete panel
      // over the pause button).
      const auto ws = view->reachable_widgets();
      if (std::none_of(ws.begin(), ws.end(),
                       [b](const SceneView::Reachable& w) { return w.object == &b->object(); }))
        continue;
    }
    for (const UiBinding& bind : b->onClick)
      if (bind.method == method) return b;
  }
  return nullptr;
}

}  // namespace

bool PointerInput::settling(Engine& e, ObjectId on) const {
  const Memory& m = memory_;
  return m.last_press >= 0.0 && e.time().real_time() - m.last_press < kSettleSeconds &&
         std::find(m.before.begin(), m.before.end(), on) == m.before.end();
}

void PointerInput::pressing(Engine& e, const SceneView* view) {
  memory_.last_press = e.time().real_time();
  memory_.before.clear();
  if (view)
    for (const auto& w : view->reachable_widgets()) memory_.before.push_back(w.object->id());
}

void PointerInput::down(Engine& e, const SceneView& view, AdsOverlay& ads, glm::vec2 px) {
  if (auto* held = live_control(e, control_)) kits::OnScreenInput::of(e).release(held->object());
  button_ = {};
  control_ = {};
  widget_ = {};
  if (ads.modal()) {
    // A choice or the ad's close: whatever lies below comes up new.
    if (ads.click(e, px)) pressing(e, nullptr);
    return;
  }
  if (ads.click(e, px)) return;
  if (kits::OnScreenControl* c = control_at(view, px)) {
    control_ = c->id();
    kits::OnScreenInput::of(e).hold(c->object(), to_engine_point(e, view, c->object(), px));
  } else if (Button* b = view.button_at(px)) {
    if (!settling(e, b->object().id())) button_ = b->id();
  } else if (Object* w = view.widget_at(px);
             w && (w->get_component<Slider>() || w->get_component<Toggle>()) && !settling(e, w->id())) {
    widget_ = w->id();
    if (w->get_component<Slider>()) {
      pressing(e, &view);
      drag(e, view, px);
    }
  }
}

// The held slider takes the value under the pointer's x.
void PointerInput::drag(Engine& e, const SceneView& view, glm::vec2 px) {
  Object* o = widget_ ? e.object(widget_) : nullptr;
  Slider* s = o ? o->get_component<Slider>() : nullptr;
  Rect r;
  if (!s || !view.rect_of(*o, r) || r.w <= 0.0f) return;
  const float t = std::clamp((px.x - r.x) / r.w, 0.0f, 1.0f);
  const float v = s->minValue + (s->maxValue - s->minValue) * t;
  if (v != s->value()) e.ui().drag_slider(*s, v);
}

void PointerInput::move(Engine& e, const SceneView& view, glm::vec2 px) {
  if (widget_) {
    drag(e, view, px);
    return;
  }
  if (!control_) return;
  if (auto* c = live_control(e, control_)) {
    kits::OnScreenInput::of(e).hold(c->object(), to_engine_point(e, view, c->object(), px));
  } else {
    control_ = {};  // it went away (scene change); the kit let go of it already
  }
}

void PointerInput::up(Engine& e, const SceneView& view, const AdsOverlay& ads, glm::vec2 px) {
  if (auto* c = live_control(e, control_)) kits::OnScreenInput::of(e).release(c->object());
  control_ = {};
  if (widget_) {
    Object* o = e.object(widget_);
    widget_ = {};
    if (o && !ads.modal()) {
      if (Toggle* t = o->get_component<Toggle>(); t && view.widget_at(px) == o) {
        pressing(e, &view);
        e.ui().set_toggle(*t, !t->isOn);
      }
      if (o->get_component<Slider>()) {
        widget_ = o->id();
        drag(e, view, px);
        widget_ = {};
      }
    }
    return;
  }
  const ComponentId went_down_on = button_;
  button_ = {};
  if (!went_down_on || ads.modal()) return;
  if (Button* b = view.button_at(px); b && b->id() == went_down_on) {
    pressing(e, &view);
    e.ui().press(*b);
  }
}

Button* press_pause_key(Engine& e, const SceneView* view) {
  Button* b = shown_button_bound_to(e, "Resume", view);
  if (!b) b = shown_button_bound_to(e, "pausebtn", view);
  if (b && e.ui().press(*b)) return b;
  return nullptr;
}

}  // namespace fd::render
