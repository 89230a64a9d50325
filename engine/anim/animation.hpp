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

// A clip to play and how fast: 1 is the clip's own pace. `upper`, when set, plays over it
// from the spine up (vacuuming while the legs walk).
struct ClipChoice {
  std::string clip;
  float rate = 1.0f;
  std::string upper;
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
  // ones (sit, lie, drive, ...); "vacumnanim" (vacuum standing; moving, the stride with the
  // vacuum's upper body over it); "pickfood"
  // (carry, held still while standing); else locomotion_clip(). `playing` is the clip the
  // character plays now (it keeps walk or run a little past the line between them).
  ClipChoice choose_clip(float speed, const assets::Model& model, const std::string& playing = {}) const;
  // Slower than this counts as standing.
  static constexpr float kMovingSpeed = 0.2f;
  void update() override;
  static void reflect(ClassBuilder<Animator>& c);

 private:
  std::map<std::string, bool> bools_;
  float state_time_ = 0.0f;
};

// Standing, walking or running at `speed` with `model`'s clips: idle below kMovingSpeed, else
// walk, or run from halfway between their two speeds. While one of them plays the other
// takes over only kGaitBand of the gap past that line, so a speed hovering there does not
// flick between them.
ClipChoice locomotion_clip(float speed, const assets::Model& model, const std::string& playing = {});
// `clip` at `speed`: a clip with a stride speed of its own plays at speed / that speed, so the
// feet keep to the ground (from kMinPace to kMaxPace of its own pace); others at their own.
ClipChoice paced_clip(const assets::Model& model, const std::string& clip, float speed);
inline constexpr float kGaitBand = 0.1f;
inline constexpr float kMinPace = 0.1f;
inline constexpr float kMaxPace = 3.0f;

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
