#include "engine/anim/prop_model.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/asset_library.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"

namespace fd {

std::shared_ptr<const assets::Model> PropModel::resolved() {
  if (!library_) library_ = &assets::asset_library(engine());
  const bool want_meshes = model_ && !model_->has_meshes && library_->meshes;
  if (!looked_ || model != model_for_ || want_meshes) {
    looked_ = true;
    model_for_ = model;
    // No model named yet (--validate reports one left so): nothing to read.
    model_ = model.empty() ? nullptr : library_->get(assets::Kind::Prop, model, &engine());
  }
  return model_;
}

glm::mat4 PropModel::placement() {
  const Object& o = object();
  if (!held()) return o.world_matrix();
  auto broken = [&](const std::string& key, const std::string& why) {
    if (warned_for_ != key) {
      warned_for_ = key;
      log().error("PropModel on '" + o.name() + "': " + why + "; drawn where it stands");
    }
    return o.world_matrix();
  };
  CharacterModel* cm = character.get();
  if (!cm) return broken("character", "the character holding it is missing");
  std::shared_ptr<const assets::Model> m = cm->resolved();
  // A character without its model is logged by the character and drawn as a stand-in.
  if (!m) return o.world_matrix();
  const int b = bone.empty() ? -1 : m->skeleton.find(bone);
  if (b < 0)
    return broken("bone:" + cm->model_id() + ":" + bone,
                  "character model '" + cm->model_id() + "' has no bone '" + bone + "'");
  warned_for_.clear();
  cm->pose(*m, pose_, scratch_);
  glm::mat4 at = assets::bone_global(m->skeleton, pose_, b);
  const glm::mat4 scale = glm::scale(glm::mat4(1.0f), o.local_scale());
  if (!turn_with_bone && on_floor) {
    const auto prop = resolved();
    const glm::vec3 lo = prop ? prop->bounds_min : glm::vec3(0.0f),
                    hi = prop ? prop->bounds_max : glm::vec3(0.0f);
    return cm->object().world_matrix() * on_the_floor(glm::vec3(at[3]), lo, hi) * scale;
  }
  // Not turning with the bone: only its place is taken, the turn is the character's.
  if (!turn_with_bone) at = glm::translate(glm::mat4(1.0f), glm::vec3(at[3]));
  return cm->object().world_matrix() * at * glm::translate(glm::mat4(1.0f), offset) *
         glm::mat4_cast(quat_from_euler(rotation)) * scale;
}

glm::mat4 PropModel::on_the_floor(const glm::vec3& hand, const glm::vec3& lo, const glm::vec3& hi) const {
  // The point of the prop in the hand, in the prop's own space, as offset and rotation hold it.
  const glm::vec3 r = glm::radians(rotation);
  const glm::vec3 grip = glm::inverse(quat_from_euler(rotation)) * -offset;
  auto turned = [&](float pitch) {
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  };
  // How high the grip is over the prop's lowest corner when pitched so.
  auto grip_height = [&](const glm::quat& q) {
    float low = 1e9f;
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 c(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
      low = std::min(low, (q * c).y);
    }
    return (q * grip).y - low;
  };
  // Of the leans to the side it is held leant to, the one that puts its lowest corner on the
  // floor with the grip at the hand (the nearest to the held lean if two do); a hand too high
  // for any: the most upright, lifted off the floor.
  const float side = r.x < 0.0f ? -1.0f : 1.0f;
  float best = r.x, miss = 1e9f;
  for (int step = 0; step <= 180; ++step) {
    const float pitch = side * glm::radians(0.5f * static_cast<float>(step));
    const float m = std::abs(grip_height(turned(pitch)) - hand.y) + 1e-4f * std::abs(pitch - r.x);
    if (m < miss) miss = m, best = pitch;
  }
  const glm::quat turn = turned(best);
  return glm::translate(glm::mat4(1.0f), hand - turn * grip) * glm::mat4_cast(turn);
}

void PropModel::on_enable() { resolved(); }

void PropModel::reflect(ClassBuilder<PropModel>& c) {
  c.field("model", &PropModel::model)
      .field("cast_shadows", &PropModel::cast_shadows, Optional)
      .field("character", &PropModel::character, Optional)
      .field("bone", &PropModel::bone, Optional)
      .field("offset", &PropModel::offset, Optional)
      .field("rotation", &PropModel::rotation, Optional)
      .field("turn_with_bone", &PropModel::turn_with_bone, Optional)
      .field("on_floor", &PropModel::on_floor, Optional)
      .check("bone", [](const PropModel& p) -> std::string {
        // The character is checked as a reference (it must have a CharacterModel).
        if (p.bone.empty()) return "";
        const auto& bones = kCharacterBones;
        if (std::find(bones.begin(), bones.end(), p.bone) == bones.end())
          return "unknown bone \"" + p.bone + "\" (a character has hips, spine, chest, neck, head and " +
                 "shoulder, upper_arm, lower_arm, hand, upper_leg, lower_leg, foot .L and .R)";
        return "";
      });
}

}  // namespace fd

FD_REGISTER_COMPONENT_AS(fd::PropModel, "PropModel")
