#pragma once
// Touches on the browser build's canvas, one pointer a finger, so a player can hold the stick
// or a pedal and a steering button at once. The page queues each touch's start, move and end
// (in canvas pixels) with fd_web_touch; the windowed loop hands them out once a frame.
#include <functional>
#include <map>

#include "render/pointer_input.hpp"

namespace fd::render {

enum class TouchPhase { Down = 0, Move = 1, Up = 2 };

struct TouchEvent {
  int id = 0;
  TouchPhase phase = TouchPhase::Down;
  glm::vec2 px{0.0f};
};

class Touches {
 public:
  // Feeds the queued touches to the game; `relayout` rebuilds the layout a press is tested on.
  void pump(Engine& e, const SceneView& view, AdsOverlay& ads, const std::function<void()>& relayout);
  // Adds a touch to the queue (the page's entry point calls this).
  static void queue(const TouchEvent& t);
  bool any_down() const { return !fingers_.empty(); }

 private:
  std::map<int, PointerInput> fingers_;
  PointerInput::Memory last_;  // the last press of any finger: a double tap presses once
};

}  // namespace fd::render
