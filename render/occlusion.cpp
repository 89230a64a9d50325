#include "render/occlusion.hpp"

#include <algorithm>
#include <array>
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
  grid_.clear();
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
    b.model = m.model;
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

void Occluders::cover(const glm::mat4& view_proj, float near_clip) {
  view_proj_ = view_proj;
  near_ = near_clip;
  grid_.assign(static_cast<std::size_t>(kGridW) * kGridH, std::numeric_limits<float>::infinity());
  const float inf = std::numeric_limits<float>::infinity();
  for (const Box& b : boxes_) {
    // The corners on the grid (x and y in cells), and the farthest of them.
    std::array<glm::vec2, 8> pts;
    float far = 0.0f;
    bool ok = true;
    for (int k = 0; k < 8 && ok; ++k) {
      const glm::vec3 local(k & 1 ? 0.5f : -0.5f, k & 2 ? b.top : -0.5f, k & 4 ? 0.5f : -0.5f);
      const glm::vec4 c = view_proj * (b.model * glm::vec4(local, 1.0f));
      if (!(c.w > near_clip)) ok = false;  // reaches past the near plane: left out
      pts[k] = {(c.x / c.w * 0.5f + 0.5f) * kGridW, (c.y / c.w * 0.5f + 0.5f) * kGridH};
      far = std::max(far, c.w);
    }
    if (!ok) continue;
    // The outline: the convex hull of the corners, counter-clockwise.
    std::sort(pts.begin(), pts.end(),
              [](glm::vec2 p, glm::vec2 q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    const auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 c) {
      return (a.x - o.x) * (c.y - o.y) - (a.y - o.y) * (c.x - o.x);
    };
    std::array<glm::vec2, 16> hull;
    int n = 0;
    for (int i = 0; i < 8; ++i) {
      while (n >= 2 && cross(hull[n - 2], hull[n - 1], pts[i]) <= 0.0f) --n;
      hull[n++] = pts[i];
    }
    for (int i = 6, low = n + 1; i >= 0; --i) {
      while (n >= low && cross(hull[n - 2], hull[n - 1], pts[i]) <= 0.0f) --n;
      hull[n++] = pts[i];
    }
    --n;  // the last point repeats the first
    if (n < 3) continue;
    glm::vec2 lo(inf), hi(-inf);
    for (int i = 0; i < n; ++i) {
      lo = glm::min(lo, hull[i]);
      hi = glm::max(hi, hull[i]);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x))),
              x1 = std::min(kGridW - 1, static_cast<int>(std::floor(hi.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y))),
              y1 = std::min(kGridH - 1, static_cast<int>(std::floor(hi.y)));
    const auto inside = [&](glm::vec2 q) {
      for (int i = 0; i < n; ++i)
        if (cross(hull[i], hull[(i + 1) % n], q) < 0.0f) return false;
      return true;
    };
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // A cell counts only when all of it lies inside the outline (its corners do: convex).
        const glm::vec2 q(static_cast<float>(x), static_cast<float>(y));
        if (!inside(q) || !inside(q + glm::vec2(1, 0)) || !inside(q + glm::vec2(0, 1)) ||
            !inside(q + glm::vec2(1, 1)))
          continue;
        float& cell = grid_[static_cast<std::size_t>(y) * kGridW + x];
        cell = std::min(cell, far);
      }
  }
}

bool Occluders::grid_hides(glm::vec3 centre, float radius) const {
  if (grid_.empty()) return false;
  const float inf = std::numeric_limits<float>::infinity();
  glm::vec2 lo(inf), hi(-inf);
  float nearest = inf;
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 corner =
        centre + radius * glm::vec3(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
    const glm::vec4 c = view_proj_ * glm::vec4(corner, 1.0f);
    if (!(c.w > near_)) return false;
    const glm::vec2 p((c.x / c.w * 0.5f + 0.5f) * kGridW, (c.y / c.w * 0.5f + 0.5f) * kGridH);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
    nearest = std::min(nearest, c.w);
  }
  // The cells its rectangle touches, on the screen (what lies off it is not seen).
  const int x0 = std::max(0, static_cast<int>(std::floor(lo.x))),
            x1 = std::min(kGridW - 1, static_cast<int>(std::floor(hi.x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(lo.y))),
            y1 = std::min(kGridH - 1, static_cast<int>(std::floor(hi.y)));
  if (x0 > x1 || y0 > y1) return false;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (!(grid_[static_cast<std::size_t>(y) * kGridW + x] < nearest)) return false;
  return true;
}

bool Occluders::hides(glm::vec3 centre, float radius) const {
  if (grid_hides(centre, radius)) return true;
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
