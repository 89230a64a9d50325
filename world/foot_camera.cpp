#include "world/foot_camera.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/colliders.hpp"

namespace {
constexpr float kBasePitch = 52.0f;  // degrees down, the usual view (height over back)
}

void FootCamera::start() { have_last_ = false; }

void FootCamera::on_enable() {
  have_last_ = false;
  place();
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
  return engine().physics().world().raycast(chest, to, self).has_value();
}

void FootCamera::late_update() { place(); }

void FootCamera::place() {
  fd::Object* t = target.get();
  if (!t || !t->active_in_hierarchy()) {
    have_last_ = false;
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
  const float want = blocked(p, eye_at(0.0f)) ? 1.0f : 0.0f;
  steep_ = jumped ? want : steep_ + (want - steep_) * std::clamp(dt * damping, 0.0f, 1.0f);

  const glm::vec3 eye = eye_at(steep_);
  object().set_position(eye);
  const float pitch = kBasePitch + (steep_pitch - kBasePitch) * steep_;
  object().set_euler_angles(glm::vec3(pitch, 0.0f, 0.0f));
}

FD_REGISTER_COMPONENT(FootCamera)
