#pragma once
// Animation: animators with bool parameters and a swappable avatar (the model a character
// shows; character_model.hpp plays the clips they choose), and keyframe clips that play
// while their object is shown, from the start each time it is shown (cutscenes, doors).
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry.hpp"

namespace fd {

namespace assets {
struct Model;
}

// A clip to play and how fast: 1 is the clip's own pace.
struct ClipChoice {
  std::string clip;
  float rate = 1.0f;
};

class Animator : public Component {
 public:
  std::string avatar;      // which character model the animated body shows
  std::string controller;  // which set of poses (for the renderer)

  void set_bool(const std::string& name, bool v);
  bool get_bool(const std::string& name) const;
  void set_trigger(const std::string& name) { set_bool(name, true); }
  const std::map<std::string, bool>& bools() const { return bools_; }
  // Seconds since any parameter last changed (drives pose blending).
  float state_time() const { return state_time_; }

  // The clip of `model` its bools and the character's horizontal speed (m/s) call for, in
  // this order: a true bool named after one of the model's clips other than the walking
  // ones (sit, lie, drive, ...); "vacumnanim" (vacuum standing, carry moving); "pickfood"
  // (carry, held still while standing); walk or run while moving, run from halfway between
  // their two speeds; idle. Walking clips play at speed / the clip's own speed, so the feet
  // keep to the ground.
  ClipChoice choose_clip(float speed, const assets::Model& model) const;
  // Slower than this counts as standing.
  static constexpr float kMovingSpeed = 0.2f;
  void update() override;
  static void reflect(ClassBuilder<Animator>& c);

 private:
  std::map<std::string, bool> bools_;
  float state_time_ = 0.0f;
};

// One key: at time `t` set `what` ("pos", "rot", "shown", "text", "look", "anim": the
// animator's bool `s` to `on`, "clip": the character model's clip to `s`) on `target` (this
// object when unset). Positions and rotations are interpolated between keys of the same
// target and kind; the others switch at their key.
struct Keyframe {
  float t = 0.0f;
  ObjRef target;
  std::string what = "pos";
  glm::vec3 v{0.0f};
  bool on = true;
  std::string s;
  static void reflect(RecordTable<Keyframe>& t);
};

class KeyframeClip : public Component {
 public:
  float duration = 1.0f;
  bool loop = false;
  bool playOnEnable = true;
  std::vector<Keyframe> keys;

  void on_enable() override;
  void update() override;
  float clip_time() const { return t_; }
  bool playing() const { return playing_; }
  void play();
  static void reflect(ClassBuilder<KeyframeClip>& c);

 private:
  void apply(float t);
  float t_ = 0.0f;
  bool playing_ = false;
};

}  // namespace fd
