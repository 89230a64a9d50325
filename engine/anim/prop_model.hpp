#pragma once
// A static prop model on an object (assets/props/<model>.glb): a plate of food, a bed, a car
// body. Drawn at the object's place while the object is shown; a model that cannot be read
// is logged once and a box stands in. Loaded when the object is first enabled, so a scene
// naming a prop that is not there says so headless too.
//
// A prop may be held: with `character` and `bone` set it is drawn at that bone of the
// character's skinned model in the pose the character is drawn in, moved by `offset` and
// turned by `rotation` (degrees) in the bone's own space: a toothbrush in a fist, a vacuum
// cleaner in both hands. Whether it shows is still its own object's part. A character that is
// gone or a bone its model does not have is logged once and the prop is drawn where its
// object stands.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/character_model.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/pose.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry.hpp"

namespace fd {
namespace assets {
class AssetLibrary;
}

class PropModel : public Component {
 public:
  std::string model;  // prop id
  bool cast_shadows = true;
  CompRef<CharacterModel> character;  // set: held by this character
  std::string bone;                   // the bone holding it (one of kCharacterBones)
  glm::vec3 offset{0.0f};             // in the bone's space, metres
  glm::vec3 rotation{0.0f};           // in the bone's space, degrees
  // false: the prop goes where the bone is but keeps the character's own turn, `offset` and
  // `rotation` in the character's space (a vacuum cleaner's handle in the hand, its head on
  // the floor ahead, whatever the wrist does).
  bool turn_with_bone = true;
  // With turn_with_bone false: the prop stands on the character's floor and leans to the hand
  // (a vacuum cleaner whose head stays on the floor however high the hand goes): it pitches
  // about its own X axis so that, with the point of it `offset` and `rotation` put in the
  // hand still in the hand, its lowest corner is on the floor; a hand higher than that point
  // can reach lifts it off the floor, upright under the hand.
  bool on_floor = false;

  // The bones every character model has, by the names a scene may hold a prop with.
  static constexpr std::array<std::string_view, 19> kCharacterBones = {
      "hips",        "spine",  "chest",       "neck",        "head",        "shoulder.L", "upper_arm.L",
      "lower_arm.L", "hand.L", "shoulder.R",  "upper_arm.R", "lower_arm.R", "hand.R",     "upper_leg.L",
      "lower_leg.L", "foot.L", "upper_leg.R", "lower_leg.R", "foot.R"};

  // The model (nullptr while missing), loaded again with meshes when a renderer wants them.
  std::shared_ptr<const assets::Model> resolved();
  // Where the model is drawn now: at the holding bone, else the object's own placement.
  // Evaluates the character's pose, so only a renderer asks (headless runs never do).
  glm::mat4 placement();
  bool held() const { return character.assigned() || !bone.empty(); }

  void on_enable() override;
  static void reflect(ClassBuilder<PropModel>& c);

 private:
  std::shared_ptr<const assets::Model> model_;
  assets::AssetLibrary* library_ = nullptr;
  std::string model_for_;
  bool looked_ = false;
  // Standing on the floor, leant so its grip is at the hand (in the character's space); lo and
  // hi: the model's bounds.
  glm::mat4 on_the_floor(const glm::vec3& hand, const glm::vec3& lo, const glm::vec3& hi) const;
  assets::Pose pose_, scratch_;
  std::string warned_for_;  // the hold last logged as broken, so it is logged once
};

}  // namespace fd
