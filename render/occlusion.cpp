#include "render/occlusion.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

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
  along_.clear();
  eye_ = eye;
  cut_ = cut_above;
  std::vector<Span> spans;
  for (const MeshItem& m : meshes) {
    if (m.kind != Primitive::Box || m.colour.a < 0.999f || m.decal > 0 || !m.drawn) continue;
    const glm::vec3 x(m.model[0]), y(m.model[1]), z(m.model[2]), t(m.model[3]);
    // Upright: its own vertical is the world's, its sides level.
    if (y.y <= 0.0f || std::abs(y.x) + std::abs(y.z) > 1e-4f * y.y ||
        std::abs(x.y) > 1e-4f * glm::length(x) || std::abs(z.y) > 1e-4f * glm::length(z))
      continue;
    float sides[3] = {glm::length(x), y.y, glm::length(z)};
    std::sort(sides, sides + 3);
    if (sides[1] < min_size || !(sides[0] > 0.0f)) continue;
    add(m.model, cut_above, near_clip);
    // Along the world's axes (its sides along X and Z, either way round, to a hair): the box
    // along the axes inside it may join others.
    const bool along = (std::abs(x.z) <= 1e-4f * std::abs(x.x) && std::abs(z.x) <= 1e-4f * std::abs(z.z)) ||
                       (std::abs(x.x) <= 1e-4f * std::abs(x.z) && std::abs(z.z) <= 1e-4f * std::abs(z.x));
    if (!along) continue;
    // Within a turn that small the box [-h, h] with these half sides lies inside it.
    const glm::vec3 h(std::max(0.0f, std::abs(std::abs(x.x) - std::abs(z.x))) * 0.5f, 0.5f * y.y,
                      std::max(0.0f, std::abs(std::abs(x.z) - std::abs(z.z))) * 0.5f);
    spans.push_back({t - h, t + h});
  }
  const std::size_t given = spans.size();
  along_ = spans;
  join_meeting(spans);
  for (std::size_t i = given; i < spans.size(); ++i) {
    const glm::vec3 size = spans[i].hi - spans[i].lo;
    float sides[3] = {size.x, size.y, size.z};
    std::sort(sides, sides + 3);
    if (sides[1] < min_size || !(sides[0] > 0.0f)) continue;
    add(glm::scale(glm::translate(glm::mat4(1.0f), 0.5f * (spans[i].lo + spans[i].hi)), size), cut_above,
        near_clip);
  }
}

void Occluders::add(const glm::mat4& model, float cut_above, float near_clip) {
  const glm::vec3 x(model[0]), y(model[1]), z(model[2]), t(model[3]);
  const float top = std::isfinite(cut_above) ? std::min(0.5f, (cut_above - t.y) / y.y) : 0.5f;
  if (!(top > -0.5f)) return;  // wholly cut away
  Box b;
  b.model = model;
  b.to_local = glm::inverse(model);
  b.eye = glm::vec3(b.to_local * glm::vec4(eye_, 1.0f));
  b.top = top;
  if (glm::all(glm::greaterThanEqual(b.eye, glm::vec3(-0.5f))) &&
      glm::all(glm::lessThanEqual(b.eye, glm::vec3(0.5f, top, 0.5f))))
    return;  // the eye is inside it
  // Its point nearest the eye, in the world: nearer than the near plane, the view sees through.
  const glm::vec3 nearest = glm::clamp(b.eye, glm::vec3(-0.5f), glm::vec3(0.5f, top, 0.5f));
  if (glm::length(glm::vec3(model * glm::vec4(nearest, 1.0f)) - eye_) < 2.0f * near_clip) return;
  b.centre = t;
  b.radius = 0.5f * std::sqrt(glm::dot(x, x) + glm::dot(y, y) + glm::dot(z, z));
  b.dist = glm::length(t - eye_);
  b.dir = b.dist > 0.0f ? (t - eye_) / b.dist : glm::vec3(0.0f);
  b.sin_span = b.dist > b.radius ? b.radius / b.dist : 1.0f;
  b.cos_span = std::sqrt(std::max(0.0f, 1.0f - b.sin_span * b.sin_span));
  boxes_.push_back(b);
}

void Occluders::join_meeting(std::vector<Span>& spans) {
  // Closer than this they touch; a gap this narrow shows nothing through it.
  constexpr float kTouch = 1e-4f;
  // Along the other two axes they must share this much, or the joined box is a sliver.
  constexpr float kShare = 0.05f;
  // And it must reach this much further than each of the two, or it adds nothing.
  constexpr float kGain = 0.05f;
  const std::size_t limit = 3 * spans.size() + 16;
  std::size_t fresh = 0;  // spans from here on are new since the last round
  for (int round = 0; round < 3 && fresh < spans.size() && spans.size() < limit; ++round) {
    const std::size_t end = spans.size();
    std::vector<std::size_t> order(end);
    for (std::size_t i = 0; i < end; ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return spans[a].lo.x < spans[b].lo.x; });
    for (std::size_t oi = 0; oi < end && spans.size() < limit; ++oi) {
      const std::size_t i = order[oi];
      for (std::size_t oj = oi + 1; oj < end && spans.size() < limit; ++oj) {
        const std::size_t j = order[oj];
        if (spans[j].lo.x > spans[i].hi.x + kTouch) break;  // sorted: none further meets i
        if (i < fresh && j < fresh) continue;               // joined in an earlier round
        const Span a = spans[i], b = spans[j];
        bool meet = true;
        glm::vec3 share;
        for (int k = 0; k < 3; ++k) {
          share[k] = std::min(a.hi[k], b.hi[k]) - std::max(a.lo[k], b.lo[k]);
          meet = meet && share[k] >= -kTouch;
        }
        if (!meet) continue;
        for (int k = 0; k < 3; ++k) {
          if (share[(k + 1) % 3] < kShare || share[(k + 2) % 3] < kShare) continue;
          Span d{glm::max(a.lo, b.lo), glm::min(a.hi, b.hi)};
          d.lo[k] = std::min(a.lo[k], b.lo[k]);
          d.hi[k] = std::max(a.hi[k], b.hi[k]);
          const float reach = d.hi[k] - d.lo[k];
          if (reach < a.hi[k] - a.lo[k] + kGain || reach < b.hi[k] - b.lo[k] + kGain) continue;
          const bool known = std::any_of(spans.begin(), spans.end(), [&](const Span& s) {
            return glm::all(glm::lessThanEqual(s.lo, d.lo + kTouch)) &&
                   glm::all(glm::greaterThanEqual(s.hi, d.hi - kTouch));
          });
          if (!known) spans.push_back(d);
          if (spans.size() >= limit) break;
        }
      }
    }
    fresh = end;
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
    // For each row of the grid's corners, the span of x inside the outline (on an edge counts),
    // from the outline's edges: counter-clockwise, a point lies on an edge's inner side where
    // cross(from, to, point) >= 0, which bounds x from below or above along a row.
    const auto row_span = [&](float qy, float& lo_x, float& hi_x) {
      lo_x = -inf;
      hi_x = inf;
      for (int i = 0; i < n; ++i) {
        const glm::vec2 h = hull[i], e = hull[(i + 1) % n] - hull[i];
        const float side = e.x * (qy - h.y);
        if (e.y == 0.0f) {
          if (side < 0.0f) hi_x = -inf;  // wholly outside
        } else if (e.y > 0.0f) {
          hi_x = std::min(hi_x, h.x + side / e.y);
        } else {
          lo_x = std::max(lo_x, h.x + side / e.y);
        }
      }
    };
    float lo_x = 0.0f, hi_x = 0.0f;
    row_span(static_cast<float>(y0), lo_x, hi_x);
    for (int y = y0; y <= y1; ++y) {
      float next_lo = 0.0f, next_hi = 0.0f;
      row_span(static_cast<float>(y + 1), next_lo, next_hi);
      // A cell counts only when all of it lies inside the outline (its corners do: convex).
      const float l = std::max(lo_x, next_lo), r = std::min(hi_x, next_hi);
      lo_x = next_lo;
      hi_x = next_hi;
      if (!(l <= r)) continue;
      const int from = std::max(x0, static_cast<int>(std::ceil(std::max(l, -1.0f))));
      const int to =
          std::min(x1, static_cast<int>(std::floor(std::min(r, static_cast<float>(kGridW + 1)))) - 1);
      for (int x = from; x <= to; ++x) {
        float& cell = grid_[static_cast<std::size_t>(y) * kGridW + x];
        cell = std::min(cell, far);
      }
    }
  }
}

bool Occluders::grid_hides(glm::vec3 lo_w, glm::vec3 hi_w) const {
  if (grid_.empty()) return false;
  const float inf = std::numeric_limits<float>::infinity();
  glm::vec2 lo(inf), hi(-inf);
  float nearest = inf;
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 corner(k & 1 ? hi_w.x : lo_w.x, k & 2 ? hi_w.y : lo_w.y, k & 4 ? hi_w.z : lo_w.z);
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
  return hides_box(centre - glm::vec3(radius), centre + glm::vec3(radius));
}

bool Occluders::hides_box(glm::vec3 lo, glm::vec3 hi) const {
  if (grid_hides(lo, hi)) return true;
  // The lines run to the box's corners, which lie this far from its centre.
  const glm::vec3 centre = 0.5f * (lo + hi);
  const float reach = 0.5f * glm::length(hi - lo);
  const glm::vec3 to_item = centre - eye_;
  const float item_dist = glm::length(to_item);
  if (item_dist <= reach) return false;  // the eye is in it
  const glm::vec3 item_dir = to_item / item_dist;
  const float sin_item = reach / item_dist, cos_item = std::sqrt(std::max(0.0f, 1.0f - sin_item * sin_item));
  // A box that covers the item covers the ball inside it, so its own ball must look at least
  // as big as that one.
  const glm::vec3 extent = hi - lo;
  const float sin_inner = 0.5f * std::min({extent.x, extent.y, extent.z}) / item_dist;
  for (const Box& b : boxes_) {
    if (b.sin_span < sin_inner) continue;
    // It must come nearer than the item's far side and cover the item's direction: the angle
    // between the two directions within the sum of the two spans (both under a right angle,
    // so the sum is under two, where the cosine falls as the angle grows).
    if (b.dist - b.radius > item_dist + reach) continue;
    if (b.sin_span < 1.0f && glm::dot(item_dir, b.dir) < b.cos_span * cos_item - b.sin_span * sin_item)
      continue;
    bool all = true;
    for (int k = 0; k < 8 && all; ++k) {
      const glm::vec3 corner(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);
      all = segment_meets_box(b.eye, glm::vec3(b.to_local * glm::vec4(corner, 1.0f)), b.top);
    }
    if (all) return true;
  }
  return false;
}

float Occluders::ground_under(glm::vec2 lo, glm::vec2 hi) const {
  float best = -std::numeric_limits<float>::infinity();
  const glm::vec2 eye(eye_.x, eye_.z);
  for (const Span& s : along_) {
    const glm::vec2 slo(s.lo.x, s.lo.z), shi(s.hi.x, s.hi.z);
    // A line from the eye down to a point below its top crosses its top inside it: both ends'
    // footprints lie in its own, which is convex.
    if (!(s.hi.y < eye_.y) || !(s.hi.y <= cut_) || s.hi.y <= best) continue;
    if (glm::all(glm::lessThanEqual(slo, glm::min(lo, eye))) &&
        glm::all(glm::greaterThanEqual(shi, glm::max(hi, eye))))
      best = s.hi.y;
  }
  return best;
}

bool Occluders::hides_shadow(glm::vec3 centre, float radius, glm::vec3 light_dir, float lowest) const {
  if (boxes_.empty() || !(glm::dot(light_dir, light_dir) > 1e-8f)) return false;
  light_dir = glm::normalize(light_dir);
  if (light_dir.y > -0.05f) return false;  // a low sun
  const glm::vec3 r(radius);
  // Down to the ground under the whole sweep: the sweep's footprint to the lowest ground
  // first, then, if a ground spans it, down to that ground only.
  auto sweep_to = [&](float floor_y) {
    const float drop = std::max(centre.y - (floor_y - radius), 0.0f);
    return centre + light_dir * (drop / -light_dir.y);
  };
  glm::vec3 end = sweep_to(lowest);
  glm::vec3 lo = glm::min(centre, end) - r, hi = glm::max(centre, end) + r;
  const float ground = ground_under({lo.x, lo.z}, {hi.x, hi.z});
  if (ground > lowest) {
    end = sweep_to(ground);
    lo = glm::min(centre, end) - r;
    hi = glm::max(centre, end) + r;
    lo.y = std::max(lo.y, ground);    // below the ground's top nothing is seen
    if (!(lo.y < hi.y)) return true;  // wholly under the ground
  }
  return hides_box(lo, hi);
}

}  // namespace fd::render
