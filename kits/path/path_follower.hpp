#pragma once
// Moves its object along a list of waypoints at a steady speed, turning to face the way
// it goes. The waypoints are objects (their current positions count, so a path can be laid
// out in a scene with marker objects) or, when no object is given, plain positions.
//
// pause(duration) stops the object where it is; 0 means until resume(). resume() goes on
// toward the same waypoint from where it stopped. The traffic cars use this.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/engine.hpp"

namespace fd::kits {

class PathFollower : public Behaviour {
 public:
  std::vector<ObjRef> waypoints;  // marker objects, in order
  std::vector<glm::vec3> points;  // used when `waypoints` is empty
  float speed = 5.0f;             // units per second of game time
  bool loop = true;               // closed path: after the last point comes the first
  float turn_speed = 360.0f;      // degrees per second toward the way ahead; 0 turns at once
  int start_index = 0;            // the first waypoint to head for
  bool face_way = true;           // turn the object about Y to face where it goes

  void pause(float duration);
  void resume();
  bool paused() const { return paused_; }
  // Seconds of pause left; 0 while paused until resumed or while moving.
  float pause_left() const { return paused_ ? pause_left_ : 0.0f; }
  // The waypoint the object heads for.
  int target_index() const { return index_; }
  // An open path whose last waypoint was reached.
  bool finished() const { return finished_; }
  std::size_t point_count() const;

  void start() override;
  void update() override;

  static void reflect(ClassBuilder<PathFollower>& c);

 private:
  void pause_until_resumed() { pause(0.0f); }
  // The position of waypoint i, or false when its marker object is gone.
  bool point(std::size_t i, glm::vec3& out);
  void advance();
  void face(const glm::vec3& dir, float dt);

  int index_ = 0;
  bool paused_ = false;
  float pause_left_ = 0.0f;  // > 0: the pause ends by itself after this many seconds
  bool finished_ = false;
  bool reported_missing_ = false;
};

}  // namespace fd::kits
