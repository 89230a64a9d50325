#pragma once
// The autopilot: a player that is a program. It reads what a person sees (the scene's
// buttons, the instruction prompt, the shown guide path, the car and the walker on screen)
// and acts only through a person's inputs: the on-foot stick, the car's pedals and wheel,
// and button presses through the UI model. It never calls game code.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"

namespace fd::app {

// Whether a body at `from`, moving along `motion`, has gone by point i of a way through `pts`
// (never the last point).
bool passed_point(const std::vector<glm::vec3>& pts, std::size_t i, const glm::vec3& from,
                  const glm::vec3& motion);

class Autopilot {
 public:
  struct Config {
    int only_level = -1;          // play just this level, then stop
    double stuck_seconds = 60.0;  // game time without progress before giving up
    // Real seconds the level-complete panel stays up before Next is pressed (0: a person's
    // glance; more lets a tool look at the panel).
    double linger_seconds = 0.0;
    bool print = true;
    std::FILE* out = stdout;
  };
  Autopilot(Engine& e, Config cfg);
  ~Autopilot();
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  bool finished() const { return finished_; }
  bool succeeded() const { return finished_ && reason_.empty(); }
  const std::string& reason() const { return reason_; }
  int levels_done() const { return levels_done_; }
  const std::vector<std::string>& instructions() const { return instructions_; }
  void print_summary(double wall_seconds) const;

 private:
  void step();
  void on_trace(const nlohmann::json& ev);
  void on_menu();
  void on_level_selection();
  void on_gameplay();
  bool press_handler(const std::string& method, int arg = -1, bool with_arg = false);
  Object* current_guide() const;
  Object* walker() const;
  Object* car() const;
  void walk_towards(Object& who, const glm::vec3& target);
  void drive_towards(Object& car, const glm::vec3& target, bool last);
  // The point of the guide path to head for: the next one not yet within `reach` (nor, with
  // `past`, gone by while moving along `motion`).
  glm::vec3 next_point(Object& guide, const glm::vec3& from, float reach, const glm::vec3& motion, bool past);
  void progress() { last_progress_ = engine_.time().time(); }
  void fail(const std::string& why);
  void release_controls();
  void scan_scene();
  Object* shown(const ObjRef& r) const;

  Engine& engine_;
  Config cfg_;
  int hook_ = 0;
  int trace_listener_ = 0;
  bool finished_ = false;
  std::string reason_;
  int levels_done_ = 0;  // distinct levels completed
  std::set<int> levels_completed_;
  bool corner_ahead_ = false;  // a sharp turn of the guide path close ahead of the car
  int first_level_ = 0;
  int levels_wanted_ = 10;
  std::vector<std::string> instructions_;
  std::vector<std::string> shown_guides_;  // most recent last
  std::string guide_name_;
  std::size_t guide_index_ = 0;
  double last_progress_ = 0.0;
  double scene_since_ = 0.0;  // real time the current scene started
  double next_press_ = 0.0;   // real time before which no button is pressed
  std::string scene_;
  bool complete_shown_ = false;
  bool day_started_ = false;
  // Getting unstuck: when the body does not move while it should.
  glm::vec3 last_pos_{0.0f};
  double still_since_ = -1.0;
  double unstick_until_ = -1.0;
  float unstick_dir_ = 1.0f;
  // What a person has learnt of the scene's layout when it opened.
  bool scan_needed_ = true;
  std::vector<ObjRef> guides_;
  ObjRef walker_, car_, rcc_canvas_, player_canvas_;
  double next_button_look_ = 0.0;
  mutable ObjRef guide_cache_;
  mutable uint64_t guide_frame_ = 0;
};

}  // namespace fd::app
