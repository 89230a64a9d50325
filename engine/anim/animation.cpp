/*
 * Turns an animator's bools and a measured speed into a clip choice, and plays timed keys onto
 * objects. CharacterModel asks choose_clip in its late update, passing the clip it plays now;
 * named bools are tried first, then speed decides. A KeyframeClip keeps no state for its tracks:
 * each apply() searches the keys afresh, and its "anim" and "clip" keys steer the animator and
 * character model in turn.
 */
#include "engine/anim/animation.hpp"

#include <algorithm>
#include <glm/gtx/quaternion.hpp>

#include "engine/anim/character_model.hpp"
#include "engine/assets/model.hpp"
#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"

namespace fd {

void Animator::set_bool(const std::string& name, bool v) {
  auto it = bools_.find(name);
  // Setting the same value again must not restart state_time_; a first set counts as a change,
  // even to false.
  if (it != bools_.end() && it->second == v) return;
  bools_[name] = v;
  state_time_ = 0.0f;
}

bool Animator::get_bool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::update() { state_time_ += time().delta_time(); }

namespace {
bool is_locomotion(const std::string& n) { return n == "walk" || n == "run" || n == "carry" || n == "idle"; }
}  // namespace

ClipChoice paced_clip(const assets::Model& m, const std::string& name, float speed) {
  const assets::Clip* c = m.find_clip(name);
  // A missing clip keeps its name, and CharacterModel falls back to idle. The speed test also
  // guards the division below: a 1.5 m/s stride moved at 3 m/s gets rate 2.
  if (!c || c->speed <= 0.0f) return {name, 1.0f};
  return {name, std::clamp(speed / c->speed, kMinPace, kMaxPace)};
}

ClipChoice locomotion_clip(float speed, const assets::Model& m, const std::string& playing) {
  if (speed <= Animator::kMovingSpeed) return {"idle", 1.0f};
  const assets::Clip* walk = m.find_clip("walk");
  const assets::Clip* run = m.find_clip("run");
  if (!run || run->speed <= 0.0f) return paced_clip(m, "walk", speed);
  if (!walk || walk->speed <= 0.0f) return paced_clip(m, "run", speed);
  const float gap = run->speed - walk->speed;
  // With walk at 1.5 and run at 3.5 the line is 2.5: a walker starts running at 2.7, a runner
  // drops to walking below 2.3.
  float line = 0.5f * (walk->speed + run->speed);
  if (playing == "walk") line += kGaitBand * gap;
  if (playing == "run") line -= kGaitBand * gap;
  return paced_clip(m, speed >= line ? "run" : "walk", speed);
}

ClipChoice Animator::choose_clip(float speed, const assets::Model& m, const std::string& playing) const {
  const bool moving = speed > kMovingSpeed;
  // The map iterates in name order, so of several true bools the alphabetically first with a clip
  // wins.
  for (const auto& [name, on] : bools_)
    if (on && !is_locomotion(name) && m.find_clip(name)) return {name, 1.0f};
  if (get_bool("vacumnanim")) {
    if (!moving) return {"vacuum", 1.0f};
    ClipChoice c = locomotion_clip(speed, m, playing);
    if (m.find_clip("vacuum")) c.upper = "vacuum";
    return c;
  }
  // Rate 0 freezes the carry clip at the time it has reached.
  if (get_bool("pickfood")) return moving ? paced_clip(m, "carry", speed) : ClipChoice{"carry", 0.0f};
  return locomotion_clip(speed, m, playing);
}

void Animator::reflect(ClassBuilder<Animator>& c) {
  c.field("avatar", &Animator::avatar).field("controller", &Animator::controller);
}

void Keyframe::reflect(RecordTable<Keyframe>& t) {
  t.field("t", &Keyframe::t)
      .field("target", &Keyframe::target, Optional)
      .field("what", &Keyframe::what)
      .field("v", &Keyframe::v)
      .field("on", &Keyframe::on)
      .field("s", &Keyframe::s);
}

void KeyframeClip::on_enable() {
  if (playOnEnable) play();
}

void KeyframeClip::play() {
  t_ = 0.0f;
  playing_ = true;
  // Sets the starting keys at once instead of at the next update.
  apply(0.0f);
}

void KeyframeClip::update() {
  if (!playing_) return;
  t_ += time().delta_time();
  if (t_ >= duration) {
    if (loop && duration > 0) {
      // Keeps the overshoot: 2.1 s into a 2 s loop resumes at 0.1. A zero duration takes the other
      // branch, which applies the end once and stops.
      t_ = std::fmod(t_, duration);
    } else {
      t_ = duration;
      playing_ = false;
    }
  }
  apply(t_);
}

void KeyframeClip::apply(float t) {
  // For each (target, kind): the last key at or before t, and the next one.
  struct Track {
    Object* target;
    std::string what;
    const Keyframe* before = nullptr;
    const Keyframe* after = nullptr;
  };
  std::vector<Track> tracks;
  for (auto& k : keys) {
    Object* target = k.target.assigned() ? k.target.get() : &object();
    if (!target) continue;  // its object is gone: the clip plays the rest
    Track* tr = nullptr;
    for (auto& x : tracks)
      if (x.target == target && x.what == k.what) tr = &x;
    if (!tr) {
      tracks.push_back({target, k.what});
      tr = &tracks.back();
    }
    // The tolerance lets rounding just short of a key still reach it; of keys at equal times, the
    // later in the list wins.
    if (k.t <= t + 1e-6f) {
      if (!tr->before || k.t >= tr->before->t) tr->before = &k;
    } else if (!tr->after || k.t < tr->after->t) {
      tr->after = &k;
    }
  }
  for (auto& tr : tracks) {
    // Before its first key, a track leaves the target untouched.
    if (!tr.before) continue;
    const Keyframe& a = *tr.before;
    float u = 0.0f;
    // Keys at 1 s and 3 s give u = 0.25 at 1.5 s; without a next key the value holds.
    if (tr.after && tr.after->t > a.t) u = std::clamp((t - a.t) / (tr.after->t - a.t), 0.0f, 1.0f);
    if (tr.what == "pos") {
      glm::vec3 p = tr.after ? glm::mix(a.v, tr.after->v, u) : a.v;
      tr.target->set_local_position(p);
    } else if (tr.what == "rot") {
      glm::quat q = quat_from_euler(a.v);
      // Slerp takes the shorter arc, so a key from 0 to 350 degrees turns 10 degrees backwards.
      if (tr.after) q = glm::slerp(q, quat_from_euler(tr.after->v), u);
      tr.target->set_local_rotation(q);
    } else if (tr.what == "shown") {
      if (tr.target != &object()) tr.target->set_active(a.on);
    } else if (tr.what == "text") {
      if (auto* txt = tr.target->get_component<Text>()) txt->set_text(a.s);
    } else if (tr.what == "look") {
      tr.target->look_at(a.v);
    } else if (tr.what == "anim") {
      // Sent again on every apply; set_bool ignores the repeats.
      if (auto* an = tr.target->get_component<Animator>()) an->set_bool(a.s, a.on);
    } else if (tr.what == "clip") {
      // The name stays set after the keys end, overriding the animator until something empties it.
      if (auto* cm = tr.target->get_component<CharacterModel>()) cm->clip = a.s;
    }
  }
}

void KeyframeClip::reflect(ClassBuilder<KeyframeClip>& c) {
  c.field("duration", &KeyframeClip::duration)
      .field("loop", &KeyframeClip::loop)
      .field("playOnEnable", &KeyframeClip::playOnEnable)
      .field("keys", &KeyframeClip::keys);
}

}  // namespace fd

FD_REGISTER_COMPONENT_AS(fd::Animator, "Animator")
FD_REGISTER_COMPONENT_AS(fd::KeyframeClip, "KeyframeClip")
