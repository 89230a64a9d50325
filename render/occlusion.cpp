#include "render/occlusion.hpp"

#include <algorithm>
#include <cmath>

namespace fd::render {
namespace {

// Whether the segment from `a` to `b` meets the box [-0.5, 0.5] x [-0.5, top] x [-0.5, 0.5].
bool segment_meets_box(glm::vec3 a, glm::vec3 b, float top) {
  const glm::vec3 lo(-0.5f), hi(0.5f, top, 0.5f);
  const glm::vec3 d = b - a;
  float t0 = 0.0f, t1 = 1.0f;
  for (int k = 0; k < 3; ++k) {
    if (std::abs(d[k]) < 1e-9f) {
      if (a[k] < lo[k] || a[k] > hi[k]) return false;
      continue;
    }
    float near = (lo[k] - a[k]) / d[k], far = (hi[k] - a[k]) / d[k];
    if (near > far) std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

void Occluders::build(const std::vector<MeshItem>& meshes, glm::vec3 eye, float cut_above, float near_clip,
                      float min_size) {
  boxes_.clear();
  eye_ = eye;
  for (const MeshItem& m : meshes) {
    if (m.kind != Primitive::Box || m.colour.a < 0.999f || m.decal > 0) continue;
    const glm::vec3 x(m.model[0]), y(m.model[1]), z(m.model[2]), t(m.model[3]);
    // Upright: its own vertical is the world's, its sides level.
    if (y.y <= 0.0f || std::abs(y.x) + std::abs(y.z) > 1e-4f * y.y ||
        std::abs(x.y) > 1e-4f * glm::length(x) || std::abs(z.y) > 1e-4f * glm::length(z))
      continue;
    float sides[3] = {glm::length(x), y.y, glm::length(z)};
    std::sort(sides, sides + 3);
    if (sides[1] < min_size || !(sides[0] > 0.0f)) continue;
    const float top = std::isfinite(cut_above) ? std::min(0.5f, (cut_above - t.y) / y.y) : 0.5f;
    if (!(top > -0.5f)) continue;  // wholly cut away
    Box b;
    b.to_local = glm::inverse(m.model);
    b.eye = glm::vec3(b.to_local * glm::vec4(eye, 1.0f));
    b.top = top;
    if (glm::all(glm::greaterThanEqual(b.eye, glm::vec3(-0.5f))) &&
        glm::all(glm::lessThanEqual(b.eye, glm::vec3(0.5f, top, 0.5f))))
      continue;  // the eye is inside it
    // Its point nearest the eye, in the world: nearer than the near plane, the view sees through.
    const glm::vec3 nearest = glm::clamp(b.eye, glm::vec3(-0.5f), glm::vec3(0.5f, top, 0.5f));
    if (glm::length(glm::vec3(m.model * glm::vec4(nearest, 1.0f)) - eye) < 2.0f * near_clip) continue;
    b.centre = t;
    b.radius = 0.5f * std::sqrt(sides[0] * sides[0] + sides[1] * sides[1] + sides[2] * sides[2]);
    boxes_.push_back(b);
  }
}

bool Occluders::hides(glm::vec3 centre, float radius) const {
  // The lines run to the corners of the box round the sphere, which lie this far from its centre.
  const float reach = radius * std::sqrt(3.0f);
  const glm::vec3 to_item = centre - eye_;
  const float item_dist = glm::length(to_item);
  if (item_dist <= reach) return false;  // the eye is in it
  const float item_angle = std::asin(reach / item_dist);
  for (const Box& b : boxes_) {
    const glm::vec3 to_box = b.centre - eye_;
    const float box_dist = glm::length(to_box);
    // It must come nearer than the item's far side and cover the item's direction.
    if (box_dist - b.radius > item_dist + reach) continue;
    if (box_dist > b.radius) {
      const float box_angle = std::asin(std::min(b.radius / box_dist, 1.0f));
      const float between =
          std::acos(std::clamp(glm::dot(to_item, to_box) / (item_dist * box_dist), -1.0f, 1.0f));
      if (between > box_angle + item_angle) continue;
    }
    bool all = true;
    for (int k = 0; k < 8 && all; ++k) {
      const glm::vec3 corner =
          centre + radius * glm::vec3(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
      all = segment_meets_box(b.eye, glm::vec3(b.to_local * glm::vec4(corner, 1.0f)), b.top);
    }
    if (all) return true;
  }
  return false;
}

}  // namespace fd::render
