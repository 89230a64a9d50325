/*
 * Moves an object from point to point, spending speed times frame time as a distance that may span
 * several points. update() does the walking, advance() chooses the next index or ends an open
 * path, and face() turns toward the last direction travelled. The index survives a pause, and
 * marker positions are read afresh, so markers may move meanwhile.
 */
#include "kits/path/path_follower.hpp"

#include <algorithm>
#include <cmath>

namespace fd::kits {

std::size_t PathFollower::point_count() const { return waypoints.empty() ? points.size() : waypoints.size(); }

void PathFollower::start() {
  const auto n = static_cast<int>(point_count());
  index_ = n > 0 ? std::clamp(start_index, 0, n - 1) : 0;
}

void PathFollower::pause(float duration) {
  paused_ = true;
  // Zero, negative, infinite and NaN durations all become 0, which waits for resume().
  pause_left_ = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
}

void PathFollower::resume() {
  paused_ = false;
  pause_left_ = 0.0f;
}

bool PathFollower::point(std::size_t i, glm::vec3& out) {
  if (waypoints.empty()) {
    out = points[i];
    return true;
  }
  if (Object* o = waypoints[i].get()) {
    out = o->position();
    return true;
  }
  if (!reported_missing_) {
    reported_missing_ = true;
    log_error("waypoint " + std::to_string(i) + " is missing; it is skipped");
  }
  return false;
}

void PathFollower::advance() {
  const auto n = static_cast<int>(point_count());
  if (index_ + 1 < n) {
    ++index_;
  } else if (loop) {
    index_ = 0;
  } else {
    finished_ = true;
  }
}

void PathFollower::face(const glm::vec3& dir, float dt) {
  // A zero or purely vertical direction has no yaw, so the object keeps its rotation.
  if (!face_way || dir.x * dir.x + dir.z * dir.z < 1e-8f) return;
  const float want = glm::degrees(std::atan2(dir.x, dir.z));
  float yaw = object().euler_angles().y;
  // From yaw 350 to 10: 10 - 350 + 540 = 200, less 180 gives +20, not -340.
  float diff = std::fmod(want - yaw + 540.0f, 360.0f) - 180.0f;  // the shorter way round
  const float step = turn_speed * dt;
  if (turn_speed <= 0.0f || std::abs(diff) <= step)
    yaw = want;
  else
    yaw += std::copysign(step, diff);
  object().set_rotation(quat_from_euler({0.0f, yaw, 0.0f}));
}

void PathFollower::update() {
  const float dt = time().delta_time();
  if (paused_) {
    if (pause_left_ > 0.0f) {
      pause_left_ -= dt;
      if (pause_left_ <= 0.0f) resume();
    }
    if (paused_) return;
  }
  const std::size_t n = point_count();
  if (n == 0 || finished_ || !(speed > 0.0f) || dt <= 0.0f) return;
  // The list may have shrunk since the last frame.
  if (static_cast<std::size_t>(index_) >= n) index_ = 0;

  glm::vec3 pos = object().position();
  // At speed 5 and 0.1 s this is 0.5: a point 0.2 away is reached and 0.3 goes toward the next.
  float budget = speed * dt;
  glm::vec3 heading(0.0f);
  // Several points may be passed in one frame; each one is visited at most once.
  for (std::size_t visited = 0; budget > 0.0f && visited <= n && !finished_; ++visited) {
    glm::vec3 goal;
    // A missing point uses no budget; the visit count ends the loop if all are missing.
    if (!point(static_cast<std::size_t>(index_), goal)) {
      advance();
      continue;
    }
    glm::vec3 d = goal - pos;
    float len = glm::length(d);
    if (len > 1e-6f) heading = d / len;
    if (len <= budget) {
      pos = goal;
      budget -= len;
      advance();
    } else {
      pos += d * (budget / len);
      budget = 0.0f;
    }
  }
  object().set_position(pos);
  face(heading, dt);
}

void PathFollower::reflect(ClassBuilder<PathFollower>& c) {
  c.field("waypoints", &PathFollower::waypoints, Optional)
      .field("points", &PathFollower::points, between(-1.0e6, 1.0e6))
      .field("speed", &PathFollower::speed, above_zero(1000.0))
      .field("loop", &PathFollower::loop)
      .field("turn_speed", &PathFollower::turn_speed, zero_to(1.0e5))
      .field("start_index", &PathFollower::start_index)
      .field("face_way", &PathFollower::face_way)
      .method("pause", &PathFollower::pause_until_resumed)
      .method("resume", &PathFollower::resume);
}

}  // namespace fd::kits

FD_REGISTER_COMPONENT_AS(fd::kits::PathFollower, "PathFollower")
