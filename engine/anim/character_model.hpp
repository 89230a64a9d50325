#pragma once
// A character's skinned model on an object: which model (assets/characters/<model>.glb),
// which outfit, and the clips it plays. The outfit shown follows the clothes objects the game
// shows and hides: the first shown one whose name is an outfit of the model. The clip comes
// from the driving Animator (its bools and this object's speed, Animator::choose_clip) unless
// `clip` names one (cutscenes); with neither, it stands, walks or runs as it is moved
// (locomotion_clip). Walking clips are paced to the measured speed, a named one too while it
// moves. A change of clip cross-fades over kFadeSeconds, and so does an upper-body clip
// coming in or going.
//
// Only the playback state lives here (which clips, their times, the fade): cheap enough for
// headless runs. The renderer evaluates the pose (engine/assets/pose.hpp) from it.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/pose.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry.hpp"

namespace fd {
namespace assets {
class AssetLibrary;
}

struct ClipPlay {
  std::string clip;  // empty: none (the rest pose)
  float time = 0.0f;
  float rate = 1.0f;
};

class CharacterModel : public Component {
 public:
  std::string model;            // character id; empty: the animator's avatar
  std::string outfit;           // shown when no clothes object is: empty = the model's first
  std::vector<ObjRef> clothes;  // the clothes objects; empty: this object's children
  std::string clip;             // plays this clip whatever the animator says; empty: chosen
  CompRef<Animator> animator;   // unset: the Animator on this object or the nearest parent
  // Set: drawn only while one of these objects is shown too (the driver at the wheel while
  // the driving controls are, or a cutscene that films the car with her in it).
  std::vector<ObjRef> shown_with;
  // Not drawn while one of these is shown (a passenger while a cutscene's double of him or
  // her gets in or out); decides before shown_with.
  std::vector<ObjRef> hidden_with;
  bool cast_shadows = true;

  static constexpr float kFadeSeconds = 0.2f;

  // The model id in use, the model (nullptr while missing), the outfit and the clips now.
  std::string model_id() const;
  std::shared_ptr<const assets::Model> resolved();
  std::string shown_outfit(const assets::Model& m) const;
  const ClipPlay& current() const { return current_; }
  const ClipPlay& previous() const { return previous_; }
  float fade() const { return fade_; }  // weight of current (1: done)
  // A clip over the upper body (from the spine up) and its weight, fading in and out.
  const ClipPlay& upper() const { return upper_; }
  float upper_weight() const { return upper_weight_; }
  float speed() const { return speed_; }  // measured, horizontal, m/s
  Animator* driver() const;
  // Whether the renderer draws it (its own object shown is the caller's part).
  bool drawn() const;
  // The pose its playback gives the model's skeleton now: the clip fading out, the current
  // one over it, an upper-body clip over those. The skinning draws this pose and a prop held
  // by a bone follows it; `scratch` is working room so a caller can keep both allocated.
  void pose(const assets::Model& m, assets::Pose& out, assets::Pose& scratch) const;

  void on_enable() override;
  void late_update() override;
  static void reflect(ClassBuilder<CharacterModel>& c);

 private:
  void advance(ClipPlay& p, float dt) const;
  std::shared_ptr<const assets::Model> model_;
  mutable CompRef<Animator> found_;  // the Animator found above, until it goes
  assets::AssetLibrary* library_ = nullptr;
  std::string model_for_;
  bool have_last_ = false;
  glm::vec3 last_pos_{0.0f};
  float speed_ = 0.0f;
  ClipPlay current_, previous_, upper_;
  float fade_ = 1.0f;
  float upper_weight_ = 0.0f;
  bool warned_outfit_ = false;
};

}  // namespace fd
