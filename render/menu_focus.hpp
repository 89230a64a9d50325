#pragma once
// Menus by keyboard and gamepad. Focus moves over the buttons, sliders and toggles a person
// can reach on screen (none under a panel): Tab and Shift+Tab go in order, the arrows and the
// d-pad to the nearest one that way; Enter, Space or the gamepad's A press the focused button
// or flip the focused toggle, Left and Right move the focused slider. Esc or B press the
// shown back/close button (Button::cancel), else pause or resume as before. While on-screen
// controls are reachable (a level is being played) the arrows and Space stay with the
// player's movement and only Tab moves the focus. The focus ring shows only once a key has
// moved it; a mouse press hides it again.
#include <vector>

#include "engine/core/ids.hpp"
#include "render/draw_list.hpp"

namespace fd {
class Engine;
class Object;
}  // namespace fd

namespace fd::render {

class SceneView;

// One frame's menu keys, from whatever device.
struct MenuKeys {
  bool next = false, previous = false;  // Tab, Shift+Tab
  bool left = false, right = false, up = false, down = false;
  bool press = false;     // Enter, keypad Enter, A
  bool space = false;     // Space: presses like Enter in menus only
  bool back = false;      // Esc
  bool pad_back = false;  // B: the handbrake in a level, so a back key in menus only
  bool pause = false;     // the gamepad's Start
};

class MenuFocus {
 public:
  // Acts on the keys against the last built layout. True when a key did something.
  bool handle(Engine& e, const SceneView& view, const MenuKeys& keys);
  // Draws the focus ring (after the scene's UI).
  void decorate(const SceneView& view, DrawList& out) const;
  void hide() { visible_ = false; }
  Object* focused(Engine& e) const;

 private:
  ObjectId focus_{};  // the focused button, slider or toggle
  bool visible_ = false;
};

// The cancel button a person can reach now, or nullptr.
Object* reachable_cancel(const SceneView& view);

}  // namespace fd::render
