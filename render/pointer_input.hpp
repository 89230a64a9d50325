#pragma once
// A person's pointer and pause key on the game's screen: what a press reaches, in the order a
// player expects. The full-screen ad and the consent form take every press first; then an
// on-screen control (stick, pedal, steering button) is held while the pointer stays down and
// follows it; a slider follows the pointer from the press to the release; otherwise a button
// is pressed, or a toggle flipped, when the pointer comes up on the one it went down on, as on
// a touch screen. Presses go through the engine's UI model (Button presses
// honour shown and interactable) and the ad kit's own calls.
//
// A double click is one press: for a short while after a press (kSettleSeconds of real time)
// the pointer presses only what could be pressed already when it came, so the second click
// of a double click does not press what the first one put under it (the store's OK under the
// menu's Store button, the pause button under an ad's close). The same panel's other
// controls, or the same one again, are pressed as usual.
//
// Positions are window pixels against the layout of the last SceneView and AdsOverlay build;
// the caller rebuilds them before down() and up() so no object unloaded since the last drawn
// frame is looked at.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/ids.hpp"

namespace fd {
class Engine;
class Button;
}  // namespace fd

namespace fd::render {

class SceneView;
class AdsOverlay;

class PointerInput {
 public:
  void down(Engine& e, const SceneView& view, AdsOverlay& ads, glm::vec2 px);
  void move(Engine& e, const SceneView& view, glm::vec2 px);
  void up(Engine& e, const SceneView& view, const AdsOverlay& ads, glm::vec2 px);
  bool holding_control() const { return static_cast<bool>(control_) || static_cast<bool>(widget_); }

  static constexpr double kSettleSeconds = 0.35;

  // The last press, carried from one finger to the next (each touch is a pointer of its own,
  // and a double tap is two of them).
  struct Memory {
    double last_press = -1.0;      // real time of the last press
    std::vector<ObjectId> before;  // the widgets that were there to press then
  };
  const Memory& memory() const { return memory_; }
  void remember(const Memory& m) { memory_ = m; }

 private:
  void drag(Engine& e, const SceneView& view, glm::vec2 px);
  bool settling(Engine& e, ObjectId on) const;
  // A press is being made: what a person could reach before it (none: over an ad).
  void pressing(Engine& e, const SceneView* view);
  Memory memory_;
  ObjectId widget_{};      // the slider held, or the toggle the pointer went down on
  ComponentId button_{};   // the button the pointer went down on
  ComponentId control_{};  // the on-screen control it holds
};

// Esc or the gamepad's Start: resume when a shown button is bound to "Resume" (the pause panel
// is up), otherwise press the shown button bound to "pausebtn". With the layout on screen,
// only a button a person can reach there counts: none under a panel, so Esc over the
// level-complete panel pauses nothing behind it. The button pressed, or nullptr.
Button* press_pause_key(Engine& e, const SceneView* view = nullptr);

}  // namespace fd::render
