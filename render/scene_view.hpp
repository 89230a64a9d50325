#pragma once
// Turns the engine's current state into a DrawList: the active camera, the sun, every shown
// mesh, and the UI of the shown canvases laid out for the window. The UI is designed on a
// 1280 x 720 reference screen; it is scaled uniformly by the smaller of the two ratios, and the
// reference screen grows along the other axis so that edge-anchored elements reach the edges.
// Hit testing uses the same layout, so what is clicked is what is drawn.
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "engine/assets/pose.hpp"
#include "engine/scene/lowered_walls.hpp"
#include "render/draw_list.hpp"

namespace fd {
class Engine;
class Object;
class Button;
class UiElement;
class CharacterModel;
class PropModel;
class Lamp;
class Camera;
}  // namespace fd

namespace fd::render {

struct PointerState {
  glm::vec2 position{-1.0f};  // window pixels, origin top-left; negative: no pointer
  bool down = false;
};

class SceneView {
 public:
  // Fills `out` (cleared first) for a framebuffer of fb_w x fb_h pixels. The pointer gives the
  // buttons their hover and pressed looks.
  void build(Engine& engine, int fb_w, int fb_h, const PointerState& pointer, DrawList& out);

  // The button a press at `px` (window pixels) reaches in the last built frame: the topmost
  // element under the point that catches the pointer decides, and a button is found on it or
  // on one of its parents. nullptr when that button is not interactable or nothing is there;
  // a panel over a button blocks it.
  Button* button_at(glm::vec2 px) const;

  // The topmost element under `px` (window pixels) that catches the pointer in the last built
  // frame, or nullptr.
  const Object* element_at(glm::vec2 px) const;

  // The control a press at `px` reaches: the object of the button, slider or toggle on the
  // topmost catcher or one of its parents (interactable or not), or nullptr.
  Object* widget_at(glm::vec2 px) const;

  // The shown, interactable buttons, sliders and toggles a person can reach in the last built
  // frame (not covered by a panel over them), in drawing order, with their window rectangles.
  struct Reachable {
    Object* object;
    Rect rect;
    float corner = 0.0f;  // the corner radius its face is drawn with, window pixels
  };
  std::vector<Reachable> reachable_widgets() const;

  // True when some shown on-screen control (stick, pedal) is not covered: the game is being
  // played, not a menu.
  bool playing_controls_reachable() const;

  // Window pixels per reference pixel, and the reference screen's size, of the last build.
  float ui_scale() const { return scale_; }
  glm::vec2 reference_size() const { return ref_size_; }

  // The rectangle of a UI element in window pixels, as last laid out; false if not drawn.
  bool rect_of(const Object& o, Rect& out) const;

 private:
  struct Placed {
    const Object* object;
    Rect rect;  // window pixels
    bool catches_pointer;
    float corner = 0.0f;  // corner radius of the face drawn over `rect`
  };
  void add_ui(const Object& o, const Rect& parent_ref, const Rect& root_ref, const PointerState& pointer,
              bool is_canvas_root, DrawList& out);

  // A character's model in its pose, or a stand-in while its model is missing.
  void add_character(CharacterModel& cm, DrawList& out);
  void add_prop(PropModel& pm, DrawList& out);
  // A shown lamp and the meshes its object added to the frame, [first, end).
  struct LampMeshes {
    const Lamp* lamp;
    std::size_t first, end;
  };
  // The light of the shown time of day, and the lit lamps (all at night, by day those of the
  // room `cam` is in), their bulbs and glowing shades.
  void add_time_of_day(Engine& engine, const fd::Camera* cam, const std::vector<LampMeshes>& lamps,
                       DrawList& out);

  // The walls the drawing camera lowers (by their objects' slot), and a wall's boxes in their
  // place: the part beyond its plane whole, the near part lowered.
  void find_lowered(Engine& engine, const fd::Camera* cam);
  void add_lowered(const MeshItem& m, const LoweredWall& w, DrawList& out);
  // Whether a prop of model bounds [lo, hi] placed by `place` hangs on a lowered wall where it
  // is lowered (it is then not drawn).
  bool hung_on_lowered(const glm::mat4& place, const glm::vec3& lo, const glm::vec3& hi) const;
  std::unordered_map<std::uint32_t, const LoweredWall*> lowered_;
  std::vector<std::pair<WallBox, const LoweredWall*>> lowered_boxes_;
  glm::vec2 toward_{0.0f, 1.0f};

  assets::Pose pose_, fading_;
  float scale_ = 1.0f;
  glm::vec2 ref_size_{1280.0f, 720.0f};
  std::vector<Placed> placed_;  // drawing order
};

}  // namespace fd::render
