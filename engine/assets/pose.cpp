/*
 * Builds and combines poses bone by bone, then turns them into matrices through the skeleton's
 * hierarchy. rest_pose sizes a pose's arrays and must come before sample_clip, which only
 * overwrites existing entries. The blends mix local transforms, so parents take effect only in
 * skin_matrices and bone_global. Bounds checks look at the rotation array alone, so a pose's three
 * arrays must have equal lengths.
 */
#include "engine/assets/pose.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace fd::assets {
namespace {

// glm's constructor takes w first, while the channel values hold it last.
glm::quat as_quat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

// q and -q are the same rotation, so b is negated when it lies in the opposite half and the blend
// takes the shorter way. A sum too short to normalise gives a.
glm::quat nlerp(const glm::quat& a, glm::quat b, float t) {
  if (glm::dot(a, b) < 0.0f) b = -b;
  glm::quat q = a * (1.0f - t) + b * t;
  const float len = glm::length(q);
  return len > 1e-8f ? q / len : a;
}

// The channel's value at time t (in its key range).
glm::vec4 value_at(const Channel& c, float t, bool rotation) {
  const std::vector<float>& times = c.times;
  const bool cubic = c.interpolation == Interpolation::CubicSpline;
  // Cubic keys take three entries each: key 2 has its in tangent at 6, its value at 7 and its out
  // tangent at 8.
  auto key = [&](std::size_t k) { return cubic ? c.values[k * 3 + 1] : c.values[k]; };
  // Besides holding the end values, these two returns guarantee that the search below finds a key
  // with another before it. The caller has already skipped channels without keys.
  if (t <= times.front()) return key(0);
  if (t >= times.back()) return key(times.size() - 1);
  // The first key strictly after t. With keys at 0, 0.5 and 1, t = 0.5 gives k1 = 2, k0 = 1 and u
  // = 0, so a time exactly on a key yields that key's value.
  const auto it = std::upper_bound(times.begin(), times.end(), t);
  const std::size_t k1 = static_cast<std::size_t>(it - times.begin());
  const std::size_t k0 = k1 - 1;
  const float span = times[k1] - times[k0];
  const float u = span > 0.0f ? (t - times[k0]) / span : 0.0f;
  switch (c.interpolation) {
    case Interpolation::Step: return key(k0);
    case Interpolation::Linear:
      if (rotation) {
        const glm::quat q =
            glm::slerp(glm::normalize(as_quat(key(k0))),
                       glm::dot(as_quat(key(k0)), as_quat(key(k1))) < 0.0f ? -glm::normalize(as_quat(key(k1)))
                                                                           : glm::normalize(as_quat(key(k1))),
                       u);
        return {q.x, q.y, q.z, q.w};
      }
      return glm::mix(key(k0), key(k1), u);
    case Interpolation::CubicSpline: {
      // Tangents are per second, so they are scaled by the span to match u, which runs from 0 to
      // 1. The segment uses the out tangent of k0 and the in tangent of k1.
      const glm::vec4 p0 = c.values[k0 * 3 + 1], m0 = c.values[k0 * 3 + 2] * span;
      const glm::vec4 p1 = c.values[k1 * 3 + 1], m1 = c.values[k1 * 3 + 0] * span;
      const float u2 = u * u, u3 = u2 * u;
      // Hermite weights: at u = 0.5 they are 0.5, 0.125, 0.5 and -0.125. The sum of unit
      // quaternions is not itself unit length, so rotations are normalised afterwards.
      glm::vec4 v =
          (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * p1 + (u3 - u2) * m1;
      if (rotation) {
        const float len = glm::length(v);
        v = len > 1e-8f ? v / len : key(k0);
      }
      return v;
    }
  }
  return key(k0);
}

}  // namespace

void rest_pose(const Skeleton& s, Pose& out) {
  const std::size_t n = s.bones.size();
  out.translation.resize(n);
  out.rotation.resize(n);
  out.scale.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    out.translation[i] = s.bones[i].translation;
    out.rotation[i] = s.bones[i].rotation;
    out.scale[i] = s.bones[i].scale;
  }
}

void sample_clip(const Clip& clip, float time, Pose& pose) {
  // A non-finite time becomes 0. clip.loop is not consulted: a time past the end holds the last
  // moment, so wrapping is up to the caller.
  const float t = std::clamp(std::isfinite(time) ? time : 0.0f, 0.0f, clip.duration);
  for (const Channel& c : clip.channels) {
    if (c.bone < 0 || static_cast<std::size_t>(c.bone) >= pose.rotation.size() || c.times.empty()) continue;
    switch (c.path) {
      case ChannelPath::Translation: pose.translation[c.bone] = glm::vec3(value_at(c, t, false)); break;
      case ChannelPath::Rotation: {
        const glm::vec4 v = value_at(c, t, true);
        const glm::quat q = as_quat(v);
        const float len = glm::length(q);
        if (len > 1e-8f) pose.rotation[c.bone] = q / len;
        break;
      }
      case ChannelPath::Scale: pose.scale[c.bone] = glm::vec3(value_at(c, t, false)); break;
    }
  }
}

void blend_poses(const Pose& a, const Pose& b, float w, Pose& out) {
  // The shorter pose sets the length. Each bone is read before the same index is written, which
  // lets out be one of the inputs.
  const std::size_t n = std::min(a.rotation.size(), b.rotation.size());
  w = std::clamp(w, 0.0f, 1.0f);
  out.translation.resize(n);
  out.rotation.resize(n);
  out.scale.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    out.translation[i] = glm::mix(a.translation[i], b.translation[i], w);
    out.rotation[i] = nlerp(a.rotation[i], b.rotation[i], w);
    out.scale[i] = glm::mix(a.scale[i], b.scale[i], w);
  }
}

void blend_branch(const Skeleton& s, int root, const Pose& from, float w, Pose& pose) {
  const std::size_t n = std::min({s.bones.size(), from.rotation.size(), pose.rotation.size()});
  if (root < 0 || static_cast<std::size_t>(root) >= n) return;
  w = std::clamp(w, 0.0f, 1.0f);
  // Sized by the skeleton rather than by n, so looking up a parent the poses don't reach still
  // reads a valid 0.
  std::vector<char> in(s.bones.size(), 0);
  for (int i : s.order) {
    if (i < 0 || static_cast<std::size_t>(i) >= n) continue;
    const int parent = s.bones[i].parent;
    // One pass marks the whole branch because s.order puts parents first: a bone joins if it is
    // the root or its parent has joined.
    in[i] = i == root || (parent >= 0 && in[parent]);
    if (!in[i]) continue;
    pose.translation[i] = glm::mix(pose.translation[i], from.translation[i], w);
    pose.rotation[i] = nlerp(pose.rotation[i], from.rotation[i], w);
    pose.scale[i] = glm::mix(pose.scale[i], from.scale[i], w);
  }
}

namespace {
// Scale applies first, then rotation, then translation, so a bone's own scale does not stretch its
// offset from the parent.
glm::mat4 local_matrix(const Pose& p, std::size_t i) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), p.translation[i]) * glm::mat4_cast(p.rotation[i]);
  return glm::scale(m, p.scale[i]);
}
}  // namespace

void skin_matrices(const Skeleton& s, const Pose& pose, const glm::mat4& model, std::vector<glm::mat4>& out) {
  const std::size_t n = s.bones.size();
  out.resize(n + 1);
  if (pose.rotation.size() < n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = model;  // no pose: the bind pose
    out[n] = model;
    return;
  }
  // Globals first (parents before children), then the inverse binds.
  for (int i : s.order) {
    const Bone& b = s.bones[i];
    const glm::mat4 parent = b.parent < 0 ? model * b.base : out[b.parent];
    out[i] = parent * local_matrix(pose, i);
  }
  // A separate pass, because children above read out[b.parent] as a plain global; an inverse bind
  // already multiplied in would carry down to them.
  for (std::size_t i = 0; i < n; ++i) out[i] = out[i] * s.bones[i].inverse_bind;
  out[n] = model;
}

// Walks up from the bone instead of computing the whole skeleton, putting each parent's matrix on
// the left: base * root * ... * bone. An invalid bone or too short a pose gives the identity.
glm::mat4 bone_global(const Skeleton& s, const Pose& pose, int bone) {
  if (bone < 0 || static_cast<std::size_t>(bone) >= s.bones.size() || pose.rotation.size() < s.bones.size())
    return glm::mat4(1.0f);
  glm::mat4 m = local_matrix(pose, bone);
  int p = s.bones[bone].parent;
  int root = bone;
  while (p >= 0) {
    m = local_matrix(pose, p) * m;
    root = p;
    p = s.bones[p].parent;
  }
  return s.bones[root].base * m;
}

}  // namespace fd::assets
