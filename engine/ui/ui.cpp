/*
 * Runs the UI model and queues sounds. Canvases enlist themselves by id when they awake, and
 * drawing and hit testing start from that list: it is resolved to live canvases, sorted, walked
 * for buttons, then tested against rectangles computed from the parent chain. A press, toggle or
 * slider drag changes state first and then runs its bindings, which find a component method by
 * name on the target object. Audio sources turn play and stop calls into events that wait in the
 * audio system's queue until drained.
 */
#include "engine/ui/ui.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"

namespace fd {

void Text::set_text(std::string t) {
  // Setting the same text again leaves no trace entry. The entry below reads the member because t
  // has been moved from by then.
  if (t == text) return;
  text = std::move(t);
  if (object().watched()) trace().emit("text", {{"object", object().name()}, {"text", text}});
}

void Canvas::reflect(ClassBuilder<Canvas>& c) { c.field("sort_order", &Canvas::sort_order); }
void Canvas::awake() { engine().ui().add_canvas(*this); }
void Canvas::on_destroy() { engine().ui().remove_canvas(*this); }

void UiSystem::add_canvas(Canvas& c) {
  // Adding a canvas twice keeps its first place, which decides the order among equal sort orders.
  if (std::find(canvases_.begin(), canvases_.end(), c.id()) == canvases_.end()) canvases_.push_back(c.id());
}
void UiSystem::remove_canvas(Canvas& c) { std::erase(canvases_, c.id()); }

void Image::reflect(ClassBuilder<Image>& c) {
  UiElement::reflect_element(c);
  c.field("color", &Image::color)
      .field("sprite", &Image::sprite)
      .field("fill", &Image::fill)
      .field("angle", &Image::angle);
}

void Text::reflect(ClassBuilder<Text>& c) {
  UiElement::reflect_element(c);
  c.field("text", &Text::text)
      .field("font_size", &Text::font_size)
      .field("color", &Text::color)
      .field("align", &Text::align)
      .field("bold", &Text::bold);
}

void UiBinding::reflect(RecordTable<UiBinding>& t) {
  t.field("target", &UiBinding::target)
      .field("method", &UiBinding::method)
      .field("arg", &UiBinding::arg)
      .field("has_arg", &UiBinding::has_arg);
}

void Button::reflect(ClassBuilder<Button>& c) {
  UiElement::reflect_element(c);
  c.field("interactable", &Button::interactable)
      .field("cancel", &Button::cancel)
      .field("color", &Button::color)
      .field("onClick", &Button::onClick);
}

void Slider::set_value(float v) {
  // NaN must go first: its comparisons are all false, so the clamp would let it through.
  if (std::isnan(v)) v = minValue;
  // The ends may be given in reverse, and std::clamp needs lo <= hi.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  value_ = std::clamp(v, lo, hi);
}

// The position along the range, also for a reversed one: min 10, max 0 and value 2.5 give -7.5 /
// -10 = 0.75. An empty range gives 0 instead of dividing by zero.
float Slider::normalized() const {
  float span = maxValue - minValue;
  return span == 0.0f ? 0.0f : (value_ - minValue) / span;
}

void Slider::reflect(ClassBuilder<Slider>& c) {
  UiElement::reflect_element(c);
  c.field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("value", &Slider::value_)
      .field("interactable", &Slider::interactable)
      .field("fill_color", &Slider::fill_color)
      .field("back_color", &Slider::back_color)
      .field("onValueChanged", &Slider::onValueChanged);
}

void Toggle::reflect(ClassBuilder<Toggle>& c) {
  UiElement::reflect_element(c);
  c.field("isOn", &Toggle::isOn)
      .field("interactable", &Toggle::interactable)
      .field("onValueChanged", &Toggle::onValueChanged);
}

// Calls the first component on the target that has the method; later components with the same
// method are not called. A given arg wins over the binding's own. A missing target or method is
// only logged, so the callers still report success.
void UiSystem::run_binding(Component& source, const UiBinding& b, std::optional<int> arg) {
  Object* target = b.target.get();
  if (!target) {
    source.log_error("binding to '" + b.method + "' has no target object");
    return;
  }
  for (auto& comp : target->components()) {
    if (const MethodInfo* m = comp->class_info().find_method(b.method)) {
      int a = arg ? *arg : b.arg;
      engine_.guarded(*comp, m->name, [&] { m->call(*comp, a); });
      return;
    }
  }
  engine_.log().error("no behaviour on '" + target->name() + "' has a method '" + b.method + "'");
}

bool UiSystem::press(Button& b) {
  if (!b.object().active_in_hierarchy() || !b.interactable || b.destroying()) return false;
  nlohmann::json ev = {{"object", b.object().name()}};
  // The trace names just the first binding, though all of them run.
  if (!b.onClick.empty()) {
    ev["handler"] = b.onClick.front().method;
    if (b.onClick.front().has_arg) ev["arg"] = b.onClick.front().arg;
  }
  engine_.trace().emit("button", ev);
  auto bindings = b.onClick;  // a handler may destroy the button
  for (auto& binding : bindings) run_binding(b, binding, std::nullopt);
  return true;
}

bool UiSystem::set_toggle(Toggle& t, bool on) {
  if (!t.object().active_in_hierarchy() || !t.interactable) return false;
  // Set before the handlers run, so they see the new state. They run even when the value did not
  // change.
  t.isOn = on;
  engine_.trace().emit("button", {{"object", t.object().name()}, {"arg", on ? 1 : 0}});
  auto bindings = t.onValueChanged;
  for (auto& binding : bindings) run_binding(t, binding, on ? 1 : 0);
  return true;
}

bool UiSystem::drag_slider(Slider& s, float value) {
  if (!s.object().active_in_hierarchy() || !s.interactable) return false;
  s.set_value(value);
  auto bindings = s.onValueChanged;
  // Handlers get the clamped value in rounded hundredths: on a 0..1 slider, 0.756 arrives as 76
  // and a drag to 1.4 as 100.
  for (auto& binding : bindings) run_binding(s, binding, static_cast<int>(std::lround(s.value() * 100.0f)));
  return true;
}

// Works down from the nearest ancestor that is a canvas or no UI element; that one counts as the
// full 1280 x 720. With default anchors and pivot (0.5) and size 100 there, both anchors fall on
// (640, 360), so the result is x 590, y 310, 100 x 100. Anchors 0 and 1 with size 0 fill the
// parent.
UiRect UiSystem::rect_of(const Object& o) const {
  const Object* p = o.parent();
  UiRect parent{0, 0, kRefWidth, kRefHeight};
  if (p && !p->get_component<Canvas>() && p->get_component<UiElement>()) parent = rect_of(*p);
  const UiElement* el = o.get_component<UiElement>();
  if (!el) return parent;
  float ax0 = parent.x + parent.w * el->anchor_min.x, ay0 = parent.y + parent.h * el->anchor_min.y;
  float ax1 = parent.x + parent.w * el->anchor_max.x, ay1 = parent.y + parent.h * el->anchor_max.y;
  float w = (ax1 - ax0) + el->size.x, h = (ay1 - ay0) + el->size.y;
  float cx = (ax0 + ax1) * 0.5f + el->pos.x, cy = (ay0 + ay1) * 0.5f + el->pos.y;
  return {cx - w * el->pivot.x, cy - h * el->pivot.y, w, h};
}

std::vector<Canvas*> UiSystem::canvases() const {
  std::vector<Canvas*> out;
  // An id that no longer resolves is skipped, as are inactive canvases and those being destroyed.
  for (auto id : canvases_)
    if (auto* c = static_cast<Canvas*>(engine_.component(id));
        c && c->object().active_in_hierarchy() && !c->destroying())
      out.push_back(c);
  // Must be stable, so that canvases with equal sort_order stay in creation order.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  return out;
}

namespace {
// Parents come before their children, matching drawing order. An inactive object hides its whole
// subtree.
void collect_buttons(const Object& o, std::vector<Button*>& out) {
  if (!o.active_in_hierarchy()) return;
  if (auto* b = o.get_component<Button>()) out.push_back(b);
  for (std::size_t i = 0; i < o.child_count(); ++i)
    if (Object* c = o.child(i)) collect_buttons(*c, out);
}
}  // namespace

std::vector<Button*> UiSystem::shown_buttons() const {
  std::vector<Button*> out;
  for (Canvas* c : canvases()) collect_buttons(c->object(), out);
  return out;
}

Button* UiSystem::button_at(glm::vec2 p) const {
  auto buttons = shown_buttons();
  // Searched backwards because the last drawn lies on top. A button that is not interactable is
  // passed over, so one beneath it can be found.
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
    if ((*it)->interactable && rect_of((*it)->object()).contains(p)) return *it;
  return nullptr;
}

std::string strip_markup(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {
      auto end = s.find('>', i);
      // An unclosed '<' gives an empty tag and is kept as plain text, as are other tags:
      // "a<size=30>b</size><i>" becomes "ab<i>".
      std::string tag = end == std::string::npos ? "" : s.substr(i, end - i + 1);
      if (tag.rfind("<size=", 0) == 0 || tag == "</size>") {
        // The loop's ++i then steps past the '>'.
        i = end;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// ---- audio ------------------------------------------------------------------------

void AudioSource::play() {
  playing_ = true;
  ++plays_;
  audio().push({clip, volume, false, loop, id(), false, music});
}

// Counts as a play but leaves playing_ alone, so a one-shot does not alter the state of the main
// clip.
void AudioSource::play_one_shot(const std::string& c, float scale) {
  ++plays_;
  audio().push({c, volume * scale, true, false, id(), false, music});
}

void AudioSource::stop() {
  playing_ = false;
  audio().push({clip, 0.0f, false, false, id(), true, music});
}

void AudioSource::start() {
  if (playOnAwake) play();
}

void AudioSource::reflect(ClassBuilder<AudioSource>& c) {
  c.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("music", &AudioSource::music);
}

void AudioSystem::push(SoundEvent e) {
  // Counted before the checks, so the total includes events that are not queued. Once 256 are
  // waiting, new ones are dropped until the next drain.
  ++total_;
  if (!attached_) return;  // headless: counted, not kept
  if (queue_.size() < 256) queue_.push_back(std::move(e));
}

// Hands over the waiting events and leaves an empty queue, so each is delivered once.
std::vector<SoundEvent> AudioSystem::drain() { return std::exchange(queue_, {}); }

}  // namespace fd

FD_REGISTER_COMPONENT_AS(fd::Canvas, "Canvas")
FD_REGISTER_COMPONENT_AS(fd::Image, "Image")
FD_REGISTER_COMPONENT_AS(fd::Text, "Text")
FD_REGISTER_COMPONENT_AS(fd::Button, "Button")
FD_REGISTER_COMPONENT_AS(fd::Slider, "Slider")
FD_REGISTER_COMPONENT_AS(fd::Toggle, "Toggle")
FD_REGISTER_COMPONENT_AS(fd::AudioSource, "AudioSource")
