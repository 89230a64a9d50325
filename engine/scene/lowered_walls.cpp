#include "engine/scene/lowered_walls.hpp"

#include <algorithm>
#include <cmath>

namespace fd {
namespace {

// Which of the box's level columns (0: x, 2: z) runs along its length; -1: not an upright box.
int along_column(const glm::mat4& m) {
  const glm::vec3 x(m[0]), y(m[1]), z(m[2]);
  if (!(y.y > 0.0f) || std::abs(y.x) + std::abs(y.z) > 1e-4f * y.y) return -1;
  const float lx = glm::length(x), lz = glm::length(z);
  if (!(lx > 0.0f) || !(lz > 0.0f) || std::abs(x.y) > 1e-4f * lx || std::abs(z.y) > 1e-4f * lz) return -1;
  return lx >= lz ? 0 : 2;
}

}  // namespace

bool wall_box(const glm::mat4& model, WallBox& out) {
  const int a = along_column(model);
  if (a < 0) return false;
  const int b = 2 - a;
  const glm::vec3 u(model[a]), v(model[b]);
  out.centre = glm::vec3(model[3]);
  out.length = glm::length(u);
  out.thickness = glm::length(v);
  out.along = glm::vec2(u.x, u.z) / out.length;
  out.height = model[1].y;
  return true;
}

WallSpan near_span(const WallBox& w, glm::vec2 toward, float depth) {
  const glm::vec2 across(-w.along.y, w.along.x);
  const float d0 = glm::dot(toward, glm::vec2(w.centre.x, w.centre.z));
  const float half_thick = 0.5f * w.thickness * std::abs(glm::dot(toward, across));
  const float g = w.length * glm::dot(toward, w.along);  // depth gained per unit along
  const float room = depth - half_thick - d0;            // near where a * g < room
  if (std::abs(g) < 1e-6f) return room > 0.0f ? WallSpan{-0.5f, 0.5f} : WallSpan{};
  const float at = room / g;
  WallSpan s = g > 0.0f ? WallSpan{-0.5f, std::min(0.5f, at)} : WallSpan{std::max(-0.5f, at), 0.5f};
  if (s.empty()) return {};
  return s;
}

int lower_box(const glm::mat4& model, glm::vec2 toward, float depth, float top, std::array<glm::mat4, 2>& out,
              std::array<bool, 2>& lowered) {
  WallBox w;
  const int a = along_column(model);
  if (a < 0 || !wall_box(model, w)) {
    out[0] = model;
    lowered[0] = false;
    return 1;
  }
  const WallSpan near = near_span(w, toward, depth);
  if (near.empty()) {
    out[0] = model;
    lowered[0] = false;
    return 1;
  }
  // The box between a0 and a1 along its length, its height from `bottom` to `upto`.
  auto part = [&](float a0, float a1, float upto) {
    glm::mat4 m = model;
    m[a] = model[a] * (a1 - a0);
    glm::vec3 centre = glm::vec3(model[3]) + glm::vec3(model[a]) * (0.5f * (a0 + a1));
    const float h = upto - w.bottom();
    m[1] = model[1] * (h / w.height);
    centre.y = w.bottom() + 0.5f * h;
    m[3] = glm::vec4(centre, 1.0f);
    return m;
  };
  int n = 0;
  // The rest of the wall, beyond the plane: whole.
  if (near.from > -0.5f) {
    out[n] = part(-0.5f, near.from, w.top());
    lowered[n++] = false;
  } else if (near.to < 0.5f) {
    out[n] = part(near.to, 0.5f, w.top());
    lowered[n++] = false;
  }
  const float upto = std::min(top, w.top());
  if (upto > w.bottom() + 1e-4f) {
    out[n] = part(near.from, near.to, upto);
    lowered[n++] = true;
  }
  return n;
}

namespace {
constexpr float kHungGap = 0.04f;    // metres between a hung thing's back and the wall's face
constexpr float kHungDepth = 0.16f;  // the deepest a hung thing stands out (a shelf)
constexpr float kHungClear = 0.1f;   // over the wall's bottom: standing on the floor is not hanging

// The span of a level box [lo, hi] along the unit level direction `d` (x, z), from `at`.
WallSpan span_along(const glm::vec3& lo, const glm::vec3& hi, glm::vec2 d, glm::vec2 at) {
  const glm::vec2 c(0.5f * (lo.x + hi.x) - at.x, 0.5f * (lo.z + hi.z) - at.y);
  const float mid = glm::dot(c, d);
  const float half = 0.5f * ((hi.x - lo.x) * std::abs(d.x) + (hi.z - lo.z) * std::abs(d.y));
  return {mid - half, mid + half};
}
}  // namespace

bool hangs_on(const WallBox& w, const glm::vec3& lo, const glm::vec3& hi) {
  if (!(w.length > 0.0f) || !(w.thickness > 0.0f) || !(hi.x >= lo.x && hi.y >= lo.y && hi.z >= lo.z))
    return false;
  if (lo.y < w.bottom() + kHungClear || lo.y > w.top()) return false;
  const glm::vec2 at(w.centre.x, w.centre.z), across(-w.along.y, w.along.x);
  const WallSpan u = span_along(lo, hi, w.along, at);
  if (std::abs(0.5f * (u.from + u.to)) > 0.5f * w.length) return false;
  const WallSpan n = span_along(lo, hi, across, at);
  const float face = 0.5f * w.thickness;
  // On either face: the back no further off it than the gap (nor sunk into the wall), the front
  // no deeper than a shelf.
  const bool front = n.from >= face - kHungGap && n.from <= face + kHungGap && n.to - face <= kHungDepth;
  const bool back = -n.to >= face - kHungGap && -n.to <= face + kHungGap && -n.from - face <= kHungDepth;
  return front || back;
}

bool hung_hidden(const WallBox& w, glm::vec2 toward, const LoweredWall& lw, const glm::vec3& lo,
                 const glm::vec3& hi) {
  if (!(w.length > 0.0f)) return false;
  const WallSpan near = near_span(w, toward, lw.depth);
  if (near.empty()) return false;
  const glm::vec2 mid(0.5f * (lo.x + hi.x) - w.centre.x, 0.5f * (lo.z + hi.z) - w.centre.z);
  const float a = glm::dot(mid, w.along) / w.length;
  if (a < near.from || a > near.to) return false;
  return std::min(lw.top, w.top()) < hi.y - 1e-3f;
}

}  // namespace fd
