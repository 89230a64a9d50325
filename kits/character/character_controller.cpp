#include "kits/character/character_controller.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics/colliders.hpp"

namespace fd::kits {

namespace {
constexpr float kSkin = 0.02f;  // the gap kept between the capsule and what it touches
}

CharacterController::Capsule CharacterController::capsule() const {
  Capsule c{radius, height, glm::vec3(0.0f, height * 0.5f, 0.0f), {}};
  if (auto* col = object().get_component<CapsuleCollider>()) {
    const glm::vec3 s = glm::abs(object().lossy_scale());
    c.radius = col->radius * std::max(s.x, s.z);
    c.height = col->height * s.y;
    c.center = col->center * s;
    c.self = col->body();
  } else if (auto* any = object().get_component<Collider>()) {
    c.self = any->body();
  }
  c.radius = std::max(c.radius, 0.05f);
  c.height = std::max(c.height, 2.0f * c.radius);
  return c;
}

glm::vec3 CharacterController::slide(const Capsule& c, glm::vec3 from, glm::vec3 move) const {
  const phys::PhysicsWorld& w = engine().physics().world();
  glm::vec3 pos = from;
  for (int i = 0; i < 4; ++i) {
    const float len = glm::length(move);
    if (len < 1e-5f) break;
    auto hit = w.sweep_capsule(c.radius, c.height, pos, pos + move, c.self);
    if (!hit) {
      pos += move;
      break;
    }
    const glm::vec3 dir = move / len;
    const float travel = std::max(0.0f, len * hit->fraction - kSkin);
    pos += dir * travel;
    // Along the wall: drop the part of the rest that goes into it.
    glm::vec3 n(hit->normal.x, 0.0f, hit->normal.z);
    if (glm::length(n) < 1e-4f) break;
    n = glm::normalize(n);
    glm::vec3 rest = dir * (len - travel);
    rest -= n * glm::dot(rest, n);
    rest.y = 0.0f;
    move = rest;
  }
  return pos;
}

void CharacterController::set_walking(bool on) {
  walking_ = on;
  Animator* a = animator.get();
  if (!a) a = object().get_component_in_children<Animator>();
  if (a && a->get_bool(walk_parameter) != on) a->set_bool(walk_parameter, on);
}

void CharacterController::update() {
  const float dt = time().delta_time();
  if (dt <= 0.0f) return;
  const Capsule c = capsule();

  glm::vec2 stick(0.0f);
  const Object* pad = controls.get();
  if (!controls.assigned() || (pad && pad->active_in_hierarchy()))
    stick = {input().axis("move_x"), input().axis("move_y")};
  if (glm::length(stick) > 1.0f) stick = glm::normalize(stick);
  glm::vec3 dir(stick.x, 0.0f, stick.y);
  if (const Object* cam = camera.get()) {
    const float yaw = glm::radians(cam->euler_angles().y);
    const glm::vec3 fwd(std::sin(yaw), 0.0f, std::cos(yaw)), right(std::cos(yaw), 0.0f, -std::sin(yaw));
    dir = right * stick.x + fwd * stick.y;
  }

  // Put somewhere by game code (a position marker): it settles from there.
  if (object().transform_version() != written_version_) {
    grounded_ = false;
    fall_speed_ = 0.0f;
  }
  const bool wants = glm::length(dir) > 0.01f;
  if (!wants && grounded_) {
    set_walking(false);
    return;
  }

  const phys::PhysicsWorld& w = engine().physics().world();
  const glm::vec3 start = object().position() + c.center;
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  const glm::vec3 walk = wants ? dir * speed * dt : glm::vec3(0.0f);
  // Up and down she sweeps a slightly thinner capsule: a wall she is pressed against is
  // no floor to stand on and no ceiling over her.
  const float thin = std::max(0.05f, c.radius - 3.0f * kSkin);
  const float min_up = std::cos(glm::radians(max_slope));
  const float fall = grounded_ ? 0.0f : fall_speed_ + gravity * dt;

  struct Result {
    glm::vec3 end;
    bool grounded;
  };
  // 1. Lift by up to `step` (less under a low ceiling), 2. walk, 3. come down onto the floor.
  auto step_with = [&](float step) -> Result {
    float lift = step;
    if (lift > 0.0f)
      if (auto hit = w.sweep_capsule(thin, c.height, start, start + up * lift, c.self))
        lift = std::max(0.0f, lift * hit->fraction - kSkin);
    const glm::vec3 lifted = start + up * lift;
    glm::vec3 moved = wants ? slide(c, lifted, walk) : lifted;
    auto ground = [&](const glm::vec3& from, float& reach) {
      reach = lift + (grounded_ ? step_height : 0.0f) + fall * dt + kSkin;
      return w.sweep_capsule(thin, c.height, from, from - up * reach, c.self);
    };
    // The capsule's round bottom touching the edge of a step reports a slanted normal; what
    // counts is the surface under the middle of the feet: nothing there (standing on an
    // edge) or a floor at most a step below the edge.
    auto walkable = [&](const std::optional<phys::RayHit>& h, const glm::vec3& from, float reach) {
      if (!h) return false;
      if (std::abs(h->normal.y) >= min_up) return true;
      auto under = w.raycast(from, from - up * (c.height * 0.5f + reach + kSkin), c.self);
      if (!under) return true;
      return std::abs(under->normal.y) >= min_up && under->point.y >= h->point.y - step_height - kSkin;
    };
    float reach = 0.0f;
    auto hit = ground(moved, reach);
    if (hit && !walkable(hit, moved, reach) && wants) {
      // Too steep to walk on: stay where it stood this frame.
      moved = lifted;
      hit = ground(moved, reach);
    }
    if (walkable(hit, moved, reach))
      return {moved - up * std::max(0.0f, reach * hit->fraction - kSkin), true};
    if (hit) return {moved - up * std::max(0.0f, reach * hit->fraction - kSkin), false};
    return {moved - up * (lift + fall * dt), false};
  };
  Result r = step_with(step_height);
  // A step lifts her only onto something to stand on: never up a wall, frame by frame.
  if (!r.grounded && r.end.y > start.y + 1e-4f) r = step_with(0.0f);
  const glm::vec3 end = r.end;
  grounded_ = r.grounded;
  fall_speed_ = r.grounded ? 0.0f : fall;
  object().set_position(end - c.center);

  if (wants) {
    const float want = glm::degrees(std::atan2(dir.x, dir.z));
    float yaw = object().euler_angles().y;
    const float diff = std::fmod(want - yaw + 540.0f, 360.0f) - 180.0f;
    const float step = turn_speed * dt;
    yaw = std::abs(diff) <= step ? want : yaw + std::copysign(step, diff);
    object().set_rotation(quat_from_euler({0.0f, yaw, 0.0f}));
  }
  const glm::vec3 walked = end - start;
  set_walking(wants && glm::length(glm::vec2(walked.x, walked.z)) > 0.05f * speed * dt);
  written_version_ = object().transform_version();
}

void CharacterController::reflect(ClassBuilder<CharacterController>& c) {
  c.field("controls", &CharacterController::controls, Optional)
      .field("camera", &CharacterController::camera, Optional)
      .field("animator", &CharacterController::animator, Optional)
      .field("walk_parameter", &CharacterController::walk_parameter)
      .field("speed", &CharacterController::speed, above_zero(50.0))
      .field("turn_speed", &CharacterController::turn_speed, above_zero(1.0e5))
      .field("radius", &CharacterController::radius, above_zero(10.0))
      .field("height", &CharacterController::height, above_zero(20.0))
      .field("step_height", &CharacterController::step_height, zero_to(5.0))
      .field("max_slope", &CharacterController::max_slope, zero_to(89.0))
      .field("gravity", &CharacterController::gravity, zero_to(1000.0));
}

}  // namespace fd::kits

FD_REGISTER_COMPONENT_AS(fd::kits::CharacterController, "CharacterController")
