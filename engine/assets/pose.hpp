#pragma once
// Poses of a skeleton: sampled from clips, blended for cross-fades, turned into the skin
// matrices the renderer's vertex shader uses. skin_vertex() is the shader's sum written in
// C++ (tests check known poses against it).
#include <vector>

#include "engine/assets/model.hpp"

namespace fd::assets {

struct Pose {
  std::vector<glm::vec3> translation;
  std::vector<glm::quat> rotation;
  std::vector<glm::vec3> scale;
};

// The skeleton's rest pose.
void rest_pose(const Skeleton& s, Pose& out);
// Writes the clip's channels at `time` (seconds, clamped to the clip) over `pose`; bones the
// clip does not move keep what `pose` held.
void sample_clip(const Clip& clip, float time, Pose& pose);
// a towards b by w (0: a, 1: b), shortest-arc for rotations. out may be a.
void blend_poses(const Pose& a, const Pose& b, float w, Pose& out);
// The bone `root` and every bone below it towards `from` by w; the rest of `pose` stays (an
// upper body acting over a stride).
void blend_branch(const Skeleton& s, int root, const Pose& from, float w, Pose& pose);
// model * global(bone) * inverse_bind for every bone, then `model` itself in the static slot.
void skin_matrices(const Skeleton& s, const Pose& pose, const glm::mat4& model, std::vector<glm::mat4>& out);
// The bone's global transform (model space) in the pose.
glm::mat4 bone_global(const Skeleton& s, const Pose& pose, int bone);

inline glm::vec3 skin_vertex(const std::vector<glm::mat4>& m, const glm::vec3& p, const glm::u8vec4& j,
                             const glm::vec4& w) {
  glm::mat4 k = m[j.x] * w.x + m[j.y] * w.y + m[j.z] * w.z + m[j.w] * w.w;
  return glm::vec3(k * glm::vec4(p, 1.0f));
}

}  // namespace fd::assets
