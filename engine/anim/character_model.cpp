#include "engine/anim/character_model.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.hpp"
#include "engine/core/engine.hpp"

namespace fd {

Animator* CharacterModel::driver() const {
  if (Animator* a = animator.get()) return a;
  if (Animator* a = found_.get()) return a;
  for (const Object* o = &object(); o; o = o->parent()) {
    if (Animator* a = o->get_component<Animator>()) {
      found_.set(a);
      return a;
    }
  }
  return nullptr;
}

bool CharacterModel::drawn() const {
  auto any_shown = [](const std::vector<ObjRef>& list) {
    return std::any_of(list.begin(), list.end(), [](const ObjRef& r) {
      const Object* o = r.get();
      return o && o->active_in_hierarchy() && !o->destroying();
    });
  };
  if (any_shown(hidden_with)) return false;
  return shown_with.empty() || any_shown(shown_with);
}

void CharacterModel::pose(const assets::Model& m, assets::Pose& out, assets::Pose& scratch) const {
  assets::rest_pose(m.skeleton, out);
  const assets::Clip* now = m.find_clip(current_.clip);
  const assets::Clip* before = fade_ < 1.0f ? m.find_clip(previous_.clip) : nullptr;
  if (before) {
    scratch = out;
    assets::sample_clip(*before, previous_.time, scratch);
  }
  if (now) assets::sample_clip(*now, current_.time, out);
  if (before) assets::blend_poses(scratch, out, fade_, out);
  // An upper body acting over the stride: the spine and all above it.
  const assets::Clip* up = upper_weight_ > 0.0f ? m.find_clip(upper_.clip) : nullptr;
  if (const int spine = up ? m.skeleton.find("spine") : -1; spine >= 0) {
    scratch = out;
    assets::sample_clip(*up, upper_.time, scratch);
    assets::blend_branch(m.skeleton, spine, scratch, upper_weight_, out);
  }
}

std::string CharacterModel::model_id() const {
  if (!model.empty()) return model;
  const Animator* a = driver();
  return a ? a->avatar : std::string();
}

std::shared_ptr<const assets::Model> CharacterModel::resolved() {
  if (!library_) library_ = &assets::asset_library(engine());
  const Animator* a = model.empty() ? driver() : nullptr;
  const std::string& id = a ? a->avatar : model;
  // Loaded without meshes before a renderer asked for them: load again.
  const bool want_meshes = model_ && !model_->has_meshes && library_->meshes;
  if (id != model_for_ || want_meshes) {
    model_for_ = id;
    model_ = id.empty() ? nullptr : library_->get(assets::Kind::Character, id, &engine());
    current_ = previous_ = upper_ = {};
    fade_ = 1.0f;
    upper_weight_ = 0.0f;
    warned_outfit_ = false;
  }
  return model_;
}

std::string CharacterModel::shown_outfit(const assets::Model& m) const {
  auto wears = [&](const Object* o) {
    return o && o->active_self() && !o->destroying() && m.has_outfit(o->name());
  };
  if (!clothes.empty()) {
    for (const ObjRef& r : clothes)
      if (const Object* o = r.get(); wears(o)) return o->name();
  } else {
    for (std::size_t i = 0; i < object().child_count(); ++i)
      if (const Object* o = object().child(i); wears(o)) return o->name();
  }
  if (!outfit.empty() && m.has_outfit(outfit)) return outfit;
  const auto all = m.outfits();
  return all.empty() ? std::string() : all.front();
}

void CharacterModel::on_enable() {
  have_last_ = false;
  speed_ = 0.0f;
}

void CharacterModel::advance(ClipPlay& p, float dt) const {
  if (!model_ || p.clip.empty()) return;
  const assets::Clip* c = model_->find_clip(p.clip);
  if (!c) return;
  p.time += dt * p.rate;
  if (c->duration <= 0.0f) {
    p.time = 0.0f;
  } else if (c->loop) {
    p.time = std::fmod(p.time, c->duration);
    if (p.time < 0.0f) p.time += c->duration;
  } else {
    p.time = std::clamp(p.time, 0.0f, c->duration);
  }
}

void CharacterModel::late_update() {
  const float dt = time().delta_time();
  // Speed from the object's own movement, whoever moves it (the character controller, a
  // cutscene's keys). A jump of metres in one frame is being put somewhere, not walking.
  const glm::vec3 pos = object().position();
  if (dt > 0.0f) {
    float measured = 0.0f;
    if (have_last_) {
      const glm::vec2 d(pos.x - last_pos_.x, pos.z - last_pos_.z);
      const float dist = glm::length(d);
      if (dist < 2.0f) measured = dist / dt;
    }
    const float k = std::min(1.0f, dt / 0.1f);
    speed_ += (measured - speed_) * k;
    if (speed_ < 1e-3f) speed_ = 0.0f;
  }
  last_pos_ = pos;
  have_last_ = true;

  const auto m = resolved();
  if (!m) return;
  // A model that follows the avatar changes with it; its outfit fits the one it is shown with.
  if (!warned_outfit_ && !model.empty() && !outfit.empty() && !m->has_outfit(outfit)) {
    warned_outfit_ = true;
    log().error("CharacterModel on '" + object().name() + "': model '" + model_for_ + "' has no outfit '" +
                outfit + "'");
  }

  // A named walking clip keeps to the ground at the speed it is moved (a cutscene's keys);
  // standing, it plays at its own pace (the treadmill). Nobody driving it: it walks when moved.
  ClipChoice want;
  if (!clip.empty()) {
    want = speed_ > Animator::kMovingSpeed ? paced_clip(*m, clip, speed_) : ClipChoice{clip, 1.0f};
  } else if (const Animator* a = driver()) {
    want = a->choose_clip(speed_, *m, current_.clip);
  } else {
    want = locomotion_clip(speed_, *m, current_.clip);
  }
  if (!m->find_clip(want.clip)) want = {m->find_clip("idle") ? "idle" : "", 1.0f, want.upper};
  if (!want.upper.empty() && !m->find_clip(want.upper)) want.upper.clear();

  // The upper body's clip: it goes on from where the whole body played it (standing to
  // walking with the vacuum), and fades in or out.
  if (!want.upper.empty() && want.upper != upper_.clip)
    upper_ = {want.upper, want.upper == current_.clip ? current_.time : 0.0f, 1.0f};
  const float step = dt / kFadeSeconds;
  upper_weight_ = std::clamp(upper_weight_ + (want.upper.empty() ? -step : step), 0.0f, 1.0f);
  if (upper_weight_ <= 0.0f) upper_ = {};
  advance(upper_, dt);

  if (want.clip != current_.clip) {
    const assets::Clip* from = m->find_clip(current_.clip);
    const assets::Clip* to = m->find_clip(want.clip);
    ClipPlay next{want.clip, 0.0f, want.rate};
    // Between two walking clips the stride goes on at the same phase.
    if (from && to && from->speed > 0.0f && to->speed > 0.0f && from->duration > 0.0f)
      next.time = current_.time / from->duration * to->duration;
    if (current_.clip.empty()) {
      fade_ = 1.0f;
    } else {
      previous_ = current_;
      fade_ = 0.0f;
    }
    current_ = next;
  } else {
    current_.rate = want.rate;
  }
  advance(current_, dt);
  if (fade_ < 1.0f) {
    advance(previous_, dt);
    // Fading between two strides, the one going keeps step with the one coming, so both
    // plant the same foot at once.
    const assets::Clip* from = m->find_clip(previous_.clip);
    const assets::Clip* to = m->find_clip(current_.clip);
    if (from && to && from->speed > 0.0f && to->speed > 0.0f && to->duration > 0.0f)
      previous_.time = current_.time / to->duration * from->duration;
    fade_ = std::min(1.0f, fade_ + dt / kFadeSeconds);
    if (fade_ >= 1.0f) previous_ = {};
  }
}

void CharacterModel::reflect(ClassBuilder<CharacterModel>& c) {
  c.field("model", &CharacterModel::model)
      .field("outfit", &CharacterModel::outfit)
      .field("clothes", &CharacterModel::clothes, Optional)
      .field("clip", &CharacterModel::clip)
      .field("animator", &CharacterModel::animator, Optional)
      .field("shown_with", &CharacterModel::shown_with, Optional)
      .field("hidden_with", &CharacterModel::hidden_with, Optional)
      .field("cast_shadows", &CharacterModel::cast_shadows);
}

}  // namespace fd

FD_REGISTER_COMPONENT_AS(fd::CharacterModel, "CharacterModel")
