#pragma once
// The UI model: rectangles laid out on a reference resolution, texts with <size=N>
// mark-up kept in the string, images, buttons bound to behaviour methods by name,
// sliders that clamp, toggles. Headless code presses a button the same way a click does.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry.hpp"

namespace fd {

// Screen rectangle in reference pixels, origin top-left.
struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

// Placement of a UI element in its parent's rectangle (anchors 0..1, top-left origin):
// the element spans from anchor_min to anchor_max of the parent, grown by `size`, with
// its pivot put at `pos` from the anchor point.
class UiElement : public Component {
 public:
  glm::vec2 anchor_min{0.5f};
  glm::vec2 anchor_max{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 pos{0.0f};
  glm::vec2 size{100.0f};
  bool raycast_target = true;  // blocks clicks to what lies below
  static void reflect_element(auto& c) {
    c.field("anchor_min", &UiElement::anchor_min)
        .field("anchor_max", &UiElement::anchor_max)
        .field("pivot", &UiElement::pivot)
        .field("pos", &UiElement::pos)
        .field("size", &UiElement::size)
        .field("raycast_target", &UiElement::raycast_target);
  }
};

// The root of a UI tree, drawn over the 3D view in order of sort_order.
class Canvas : public Component {
 public:
  int sort_order = 0;
  void awake() override;
  void on_destroy() override;
  static void reflect(ClassBuilder<Canvas>& c);
};

class Image : public UiElement {
 public:
  glm::vec4 color{1.0f};
  // A named look the renderer knows: "round" (an ellipse), "arrow" (a triangle), "rounded"
  // (round corners), "picture:NAME" (the game's picture NAME.png); else a plain rectangle.
  std::string sprite;
  float fill = 1.0f;   // 0..1: horizontal fill (progress bars, the fade's alpha is in color)
  float angle = 0.0f;  // degrees clockwise on screen: the turn of an arrow
  static void reflect(ClassBuilder<Image>& c);
};

enum class TextAlign { Left, Center, Right };
inline std::span<const char* const> fd_enum_names(TextAlign) {
  static const char* const n[] = {"Left", "Center", "Right"};
  return n;
}

class Text : public UiElement {
 public:
  std::string text;
  float font_size = 24.0f;
  glm::vec4 color{0, 0, 0, 1};
  TextAlign align = TextAlign::Center;
  bool bold = false;

  // Setting the text through here traces it for watched objects.
  void set_text(std::string t);
  static void reflect(ClassBuilder<Text>& c);
};

// A method binding: a behaviour method by name on an object, with an optional int.
struct UiBinding {
  ObjRef target;
  std::string method;
  int arg = 0;
  bool has_arg = false;
  static void reflect(RecordTable<UiBinding>& t);
};

class Button : public UiElement {
 public:
  bool interactable = true;
  // The panel's back or close button: Esc and the gamepad's B press it.
  bool cancel = false;
  glm::vec4 color{1.0f};
  std::vector<UiBinding> onClick;
  static void reflect(ClassBuilder<Button>& c);
};

class Slider : public UiElement {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool interactable = true;
  glm::vec4 fill_color{0.2f, 0.7f, 0.3f, 1.0f};
  glm::vec4 back_color{0.2f, 0.2f, 0.2f, 1.0f};
  std::vector<UiBinding> onValueChanged;  // called with the value x 100 as the int argument
  float value() const { return value_; }
  // Clamps to [minValue, maxValue]; NaN reads as minValue.
  void set_value(float v);
  float normalized() const;
  static void reflect(ClassBuilder<Slider>& c);

 private:
  float value_ = 0.0f;
};

class Toggle : public UiElement {
 public:
  bool isOn = false;
  bool interactable = true;
  std::vector<UiBinding> onValueChanged;  // called with 1 or 0
  static void reflect(ClassBuilder<Toggle>& c);
};

class UiSystem {
 public:
  explicit UiSystem(Engine& e) : engine_(e) {}
  static constexpr float kRefWidth = 1280.0f;
  static constexpr float kRefHeight = 720.0f;

  // Presses a button like a click: only when it is shown in the hierarchy and
  // interactable. Runs its bindings in order and traces the press. False when refused.
  bool press(Button& b);
  bool set_toggle(Toggle& t, bool on);
  bool drag_slider(Slider& s, float value);
  // The rectangle of a UI element, in reference pixels.
  UiRect rect_of(const Object& o) const;
  // The topmost shown, interactable button under a point (reference pixels).
  Button* button_at(glm::vec2 p) const;
  // Every shown button in drawing order.
  std::vector<Button*> shown_buttons() const;
  // The reference screen as the window lays it out: 1280 x 720 grown along one axis to the
  // window's shape (a window tells it every frame; headless it stays 1280 x 720).
  glm::vec2 screen_size() const { return screen_size_; }
  void set_screen_size(glm::vec2 s) { screen_size_ = s; }
  // Canvases in drawing order (sort order, then scene order).
  std::vector<Canvas*> canvases() const;
  void add_canvas(Canvas& c);
  void remove_canvas(Canvas& c);
  // Runs one binding (used by buttons, toggles and sliders).
  void run_binding(Component& source, const UiBinding& b, std::optional<int> arg);

 private:
  Engine& engine_;
  std::vector<ComponentId> canvases_;  // creation order
  glm::vec2 screen_size_{kRefWidth, kRefHeight};
};

// Removes <size=N> and </size> tags: what a person reads.
std::string strip_markup(const std::string& s);

}  // namespace fd
