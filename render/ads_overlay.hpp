#pragma once
// The ad stand-ins on screen: banners at their anchors and sizes, the full-screen test ad
// with its label and close button, and the consent form as a modal with its two choices.
// Everything is read from the kit's public state each frame; clicks go back through the
// kit's own calls (close_full_screen, choose). Without the kit installed nothing is drawn.
#include <glm/glm.hpp>
#include <vector>

#include "render/draw_list.hpp"
#include "render/menu_focus.hpp"
#include "render/scene_view.hpp"

namespace fd {
class Engine;
namespace ads {
class AdsKit;
}
}  // namespace fd

namespace fd::render {

class AdsOverlay {
 public:
  // Sizes of banners are in the SDK's density-independent points; this many reference
  // pixels per point (a 320 x 50 banner is 480 x 75 on the 1280 x 720 reference screen).
  static constexpr float kRefPerPoint = 1.5f;

  // Appends the ads to `out` (after the scene's UI, so they cover it), laid out with the
  // scale of the view's last build.
  void build(Engine& e, const SceneView& view, const PointerState& pointer, DrawList& out);

  // A press at `px` (window pixels) against the last build: true when the ads took it. A shown
  // full-screen ad or consent form takes every press (the game below gets none); a press on a
  // banner stays on the banner.
  bool click(Engine& e, glm::vec2 px);

  // True while a full-screen ad or the consent form covers the game (last build).
  bool modal() const { return modal_; }

  // The menu keys while a modal is up (the game's menus get none then): Tab, Shift+Tab and the
  // arrows move a focus ring over its choices, Enter, Space or A press the focused one (the
  // first key only shows the ring), Esc or B close a full-screen ad. True when a key did
  // something.
  bool handle(Engine& e, const MenuKeys& keys);
  // A mouse press or a touch: the ring goes until a key brings it back.
  void hide_focus() { focus_visible_ = false; }

 private:
  enum class Action { None, CloseAd, Consent, Decline };
  struct Target {
    Rect rect;
    Action action;
    float corner = 0.0f;  // corner radius it is drawn with (its focus ring follows it)
  };
  static void act(ads::AdsKit& kit, Action a);
  std::vector<Target> targets_;  // topmost first
  bool modal_ = false;
  Action focus_ = Action::None;
  bool focus_visible_ = false;
};

// The window lost (false) or regained (true) the focus: the app went to the background or came
// back. The ads stand-in hands it to its app-state listeners (the app-open ad starts there).
void raise_app_state(Engine& e, bool foreground);

}  // namespace fd::render
