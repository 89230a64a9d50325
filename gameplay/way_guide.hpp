#pragma once
// Finding the way to the next task: a marker over the task spot that the shown guide path
// leads to, or an arrow at the screen's edge pointing to it when it is out of sight, with
// the distance in metres; a compass while driving; and, when the player has left the guide
// path, a line saying so while the marker points back to the path's nearest arrow.
//
// The next spot is where the guide path shown last ends (its last point); with no guide path
// shown, the nearest garbage of a room being cleaned. A guide path that goes round the pieces
// of garbage of a room leads to the room; once the player is at its first piece, the marker
// leads to the nearest piece still lying there (the one at the path's end may be long gone). It reads only
// what a player sees and writes only its own UI elements: the day's chain is not touched.
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"

class WayGuide : public fd::Behaviour {
 public:
  fd::ObjRef walker;                  // the walking player
  fd::ObjRef car;                     // the player's car
  fd::ObjRef footControls;            // shown while the player walks
  fd::ObjRef carControls;             // shown while the player drives
  fd::CompRef<fd::Image> marker;      // an arrow (sprite "arrow"), anchored at the top-left
  fd::CompRef<fd::Text> markerLabel;  // the distance beside it
  fd::ObjRef offPathHint;             // shown while off the guide path
  fd::ObjRef compass;                 // shown while driving
  std::vector<fd::ObjRef> panels;     // while one of these is up (pause, level complete) it all hides
  fd::CompRef<fd::Image> compassNeedle;
  fd::CompRef<fd::Text> compassLabel;
  float foot_off_path = 4.0f;  // metres from the nearest arrow that count as off the way
  float car_off_path = 16.0f;
  float edge_margin = 70.0f;  // reference pixels kept between an edge arrow and the screen's edge
  float top_margin = 120.0f;  // below the instruction box

  // What the marker shows, for tests and tools.
  struct State {
    bool shown = false;
    bool on_screen = false;  // the target is in view (the marker stands over it)
    bool off_path = false;
    bool driving = false;
    glm::vec3 target{0.0f};  // the point the marker leads to
    float distance = 0.0f;   // metres, flat
    glm::vec2 screen{0.0f};  // the marker's centre, reference pixels
    float angle = 0.0f;      // the arrow's turn, degrees clockwise (0 points up)
  };
  const State& state() const { return state_; }

  void start() override;
  void late_update() override;

  static void reflect(fd::ClassBuilder<WayGuide>& c) {
    c.field("walker", &WayGuide::walker)
        .field("car", &WayGuide::car)
        .field("footControls", &WayGuide::footControls)
        .field("carControls", &WayGuide::carControls)
        .field("marker", &WayGuide::marker)
        .field("markerLabel", &WayGuide::markerLabel)
        .field("offPathHint", &WayGuide::offPathHint)
        .field("compass", &WayGuide::compass)
        .field("panels", &WayGuide::panels, fd::Optional)
        .field("compassNeedle", &WayGuide::compassNeedle)
        .field("compassLabel", &WayGuide::compassLabel)
        .field("foot_off_path", &WayGuide::foot_off_path)
        .field("car_off_path", &WayGuide::car_off_path)
        .field("edge_margin", &WayGuide::edge_margin)
        .field("top_margin", &WayGuide::top_margin);
  }

 private:
  fd::Object* current_guide();
  std::size_t round_start(const fd::Object* guide) const;  // its first point on garbage, or npos
  void hide_all();
  std::vector<fd::ObjRef> guides_;
  std::vector<fd::ObjRef> garbage_;
  std::vector<fd::ObjRef> cameras_;
  std::vector<bool> was_shown_;
  std::vector<std::size_t> first_piece_;  // per guide: its first point on a piece of garbage, or npos
  fd::ObjRef current_;
  State state_;
};
