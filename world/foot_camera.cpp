#include "world/foot_camera.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/colliders.hpp"
#include "engine/scene/visual.hpp"

namespace {
constexpr float kBasePitch = 52.0f;  // degrees down, the usual view (height over back)
}

void FootCamera::start() { have_last_ = false; }

void FootCamera::on_enable() {
  have_last_ = false;
  place();
}

void FootCamera::on_disable() { clear_walls(); }

void FootCamera::clear_walls() {
  walls_.reset();
  if (auto* cam = object().get_component<fd::Camera>()) cam->lowered_walls.clear();
}

void FootCamera::lower_walls(const glm::vec3& feet, float dt, bool snap) {
  auto* cam = object().get_component<fd::Camera>();
  if (!cam) return;
  NearWalls::Settings s;
  s.skirting = skirting;
  s.cut_height = cut_height;
  // Square to the view: the camera looks along its forward, level part taken.
  const glm::vec3 f = object().forward();
  glm::vec2 toward(f.x, f.z);
  if (glm::length(toward) < 1e-3f) toward = {0.0f, 1.0f};
  walls_.update(engine(), feet, toward, dt, snap, s, cam->lowered_walls);
}

bool FootCamera::blocked(const glm::vec3& feet, const glm::vec3& eye) const {
  // Her chest to where the line toward the camera meets the cut-away height: anything hit
  // on that part of the line is drawn, and stands between her and the camera.
  const glm::vec3 chest = feet + glm::vec3(0.0f, 1.2f, 0.0f);
  const float cut_y = feet.y + cut_height;
  const glm::vec3 d = eye - chest;
  if (d.y <= 0.0f) return false;
  const float t = std::clamp((cut_y - chest.y) / d.y, 0.0f, 1.0f);
  const glm::vec3 to = chest + d * t;
  // From inside her own collider, which the ray skips (a ray that starts inside a wall she
  // leans on would miss that wall).
  fd::phys::BodyId self{};
  if (const fd::Object* her = target.get())
    if (const auto* col = her->get_component<fd::Collider>()) self = col->body();
  // The walls that are lowered between her and the camera no longer hide her: the ray goes on
  // past them.
  auto& physics = engine().physics();
  glm::vec3 from = chest;
  fd::phys::BodyId skip = self;
  for (int i = 0; i < 16; ++i) {
    const auto hit = physics.world().raycast(from, to, skip);
    if (!hit) return false;
    const fd::Collider* c = physics.collider_of(hit->body);
    if (!c || !walls_.lowering(c->object().id())) return true;
    skip = hit->body;
    from = hit->point;
  }
  return true;
}

void FootCamera::late_update() { place(); }

void FootCamera::place() {
  fd::Object* t = target.get();
  if (!t || !t->active_in_hierarchy()) {
    have_last_ = false;
    clear_walls();
    return;
  }
  const float dt = time().delta_time();
  const glm::vec3 p = t->position();
  if (!have_last_ || dt <= 0.0f || glm::distance(p, last_) > 3.0f) {
    // First frame, or she was placed somewhere: no lead, no smoothing.
    lead_ = glm::vec2(0.0f);
    steep_ = 0.0f;
  } else {
    const glm::vec2 v = glm::vec2(p.x - last_.x, p.z - last_.z) / dt;
    glm::vec2 want = v * lead;
    if (glm::length(want) > max_lead) want = glm::normalize(want) * max_lead;
    lead_ += (want - lead_) * std::clamp(dt * 2.5f, 0.0f, 1.0f);
  }
  const bool jumped = !have_last_ || glm::distance(p, last_) > 3.0f;
  last_ = p;
  have_last_ = true;

  const glm::vec3 focus = p + glm::vec3(lead_.x, 0.0f, lead_.y);
  // The distance from the focus stays; the pitch goes from the usual view to steep.
  const float dist = std::sqrt(height * height + back * back);
  auto eye_at = [&](float k) {
    const float pitch = glm::radians(kBasePitch + (steep_pitch - kBasePitch) * k);
    return focus + glm::vec3(0.0f, dist * std::sin(pitch), -dist * std::cos(pitch));
  };
  lower_walls(p, dt, jumped);
  const float want = blocked(p, eye_at(0.0f)) ? 1.0f : 0.0f;
  steep_ = jumped ? want : steep_ + (want - steep_) * std::clamp(dt * damping, 0.0f, 1.0f);

  const glm::vec3 eye = eye_at(steep_);
  object().set_position(eye);
  const float pitch = kBasePitch + (steep_pitch - kBasePitch) * steep_;
  object().set_euler_angles(glm::vec3(pitch, 0.0f, 0.0f));
}

FD_REGISTER_COMPONENT(FootCamera)
