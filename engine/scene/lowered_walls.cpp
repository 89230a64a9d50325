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

}  // namespace fd
