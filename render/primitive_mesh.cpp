/*
 * Turns a primitive kind into vertices with normals and an index list, centred on the origin. A
 * switch picks the shape, and one helper appends its points and triangles to a single mesh: round
 * shapes are a profile swept about the Y axis, the rest are flat faces or an extruded outline. A
 * triangle's facing is read from the normals of its corners, so vertices must go in with outward
 * normals before triangles use them. Where an edge should look sharp, the positions are repeated
 * with another normal instead of shared.
 */
#include "render/primitive_mesh.hpp"

#include <array>
#include <cmath>

namespace fd::render {
namespace {

constexpr float kPi = 3.14159265358979f;

// A point of a profile turned around the Y axis: radius, height and the normal in that plane.
struct ProfilePoint {
  float r, y, nr, ny;
};

class Builder {
 public:
  Builder(MeshData& m, int slices) : m_(m), slices_(slices) {}

  // The normal may have any length except zero, which cannot be normalized. The returned index
  // stays valid because vertices are only appended.
  std::uint32_t vertex(glm::vec3 p, glm::vec3 n) {
    m_.vertices.push_back({p, glm::normalize(n)});
    return static_cast<std::uint32_t>(m_.vertices.size() - 1);
  }
  // Adds the triangle wound counter-clockwise as seen from the side its normals face; drops it
  // when it has no area (the poles of the turned shapes).
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto& va = m_.vertices[a];
    const auto& vb = m_.vertices[b];
    const auto& vc = m_.vertices[c];
    const glm::vec3 cr = glm::cross(vb.position - va.position, vc.position - va.position);
    if (glm::dot(cr, cr) < 1e-12f) return;
    const glm::vec3 n = va.normal + vb.normal + vc.normal;
    // On a cylinder's side at angle 0 the quad's first edge runs along +z and the next goes up, so
    // the cross product points to -x while the normals point to +x; the swap turns it outward.
    if (glm::dot(cr, n) < 0.0f) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }
  // The corners must follow each other round the edge, since the split runs from a to c. At a pole
  // only one of the two halves has area and is kept.
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }

  void lathe(const std::vector<ProfilePoint>& profile) {
    const auto first = static_cast<std::uint32_t>(m_.vertices.size());
    for (const ProfilePoint& p : profile) {
      // The last column repeats the position of the first, so a + 1 below needs no wrap-around;
      // with 8 slices a ring holds 9 vertices.
      for (int s = 0; s <= slices_; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(slices_);
        const float cs = std::cos(a), sn = std::sin(a);
        vertex({p.r * cs, p.y, p.r * sn}, {p.nr * cs, p.ny, p.nr * sn});
      }
    }
    const auto ring = static_cast<std::uint32_t>(slices_ + 1);
    for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
      for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(slices_); ++s) {
        const std::uint32_t a = first + i * ring + s;
        const std::uint32_t b = first + (i + 1) * ring + s;
        quad(a, a + 1, b + 1, b);
      }
    }
  }

  // A flat polygon in XZ (any winding, triangulated by `tris`) extruded from y0 to y1.
  void prism(const std::vector<glm::vec2>& outline, const std::vector<std::array<int, 3>>& tris, float y0,
             float y1) {
    for (float y : {y0, y1}) {
      // y0 must lie below y1, or both caps would face into the solid.
      const glm::vec3 n{0.0f, y == y1 ? 1.0f : -1.0f, 0.0f};
      const auto first = static_cast<std::uint32_t>(m_.vertices.size());
      for (glm::vec2 p : outline) vertex({p.x, y, p.y}, n);
      for (const auto& t : tris) triangle(first + t[0], first + t[1], first + t[2]);
    }
    float area2 = 0.0f;  // twice the signed area in the (x, z) plane
    for (size_t k = 0; k < outline.size(); ++k) {
      const glm::vec2 p = outline[k], q = outline[(k + 1) % outline.size()];
      area2 += p.x * q.y - q.x * p.y;
    }
    // The sign makes the wall normals point outward whichever way the outline runs. The arrow's
    // doubled area is 0.76, so side is 1 and its first edge (0.3, 0) gets a normal towards -z.
    const float side = area2 >= 0.0f ? 1.0f : -1.0f;
    for (size_t k = 0; k < outline.size(); ++k) {
      const glm::vec2 p = outline[k], q = outline[(k + 1) % outline.size()];
      const glm::vec2 e = q - p;
      const glm::vec3 n = side * glm::vec3{e.y, 0.0f, -e.x};  // right of the edge on a positive outline
      const std::uint32_t a = vertex({p.x, y0, p.y}, n), b = vertex({q.x, y0, q.y}, n);
      const std::uint32_t c = vertex({q.x, y1, q.y}, n), d = vertex({p.x, y1, p.y}, n);
      quad(a, b, c, d);
    }
  }

 private:
  MeshData& m_;
  int slices_;
};

// Angles are in radians from the horizontal, and both ends are included, so this gives steps + 1
// points.
std::vector<ProfilePoint> arc(float radius, float centre_y, float from, float to, int steps) {
  std::vector<ProfilePoint> pts;
  for (int i = 0; i <= steps; ++i) {
    const float phi = from + (to - from) * static_cast<float>(i) / steps;
    const float c = std::cos(phi), s = std::sin(phi);
    pts.push_back({radius * c, centre_y + radius * s, c, s});
  }
  return pts;
}

void add_box(Builder& b) {
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // Two axes spanning the face.
    const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3{1, 0, 0} : glm::vec3{0, 1, 0};
    const glm::vec3 v = glm::cross(n, u);
    const glm::vec3 c = n * 0.5f;
    const std::uint32_t i0 = b.vertex(c - u * 0.5f - v * 0.5f, n), i1 = b.vertex(c + u * 0.5f - v * 0.5f, n);
    const std::uint32_t i2 = b.vertex(c + u * 0.5f + v * 0.5f, n), i3 = b.vertex(c - u * 0.5f + v * 0.5f, n);
    b.quad(i0, i1, i2, i3);
  }
}

}  // namespace

MeshData make_primitive_mesh(Primitive kind, Detail detail) {
  const int slices = detail == Detail::Low ? 8 : 16;
  // Kept even, because the capsule gives half of the stacks to each cap.
  const int stacks = detail == Detail::Low ? 6 : 8;  // pole to pole
  MeshData m;
  Builder b(m, slices);
  switch (kind) {
    case Primitive::Box: add_box(b); break;
    case Primitive::Sphere: b.lathe(arc(0.5f, 0.0f, -kPi / 2, kPi / 2, stacks)); break;
    case Primitive::Capsule: {
      // The two arcs end and start at radius 0.5 with level normals, at y -0.5 and 0.5, so the
      // band joining them forms the straight side. The whole capsule is 2 high, from -1 to 1.
      auto pts = arc(0.5f, -0.5f, -kPi / 2, 0.0f, stacks / 2);
      auto top = arc(0.5f, 0.5f, 0.0f, kPi / 2, stacks / 2);
      pts.insert(pts.end(), top.begin(), top.end());
      b.lathe(pts);
      break;
    }
    case Primitive::Cylinder:
      b.lathe({{0.0f, -0.5f, 0.0f, -1.0f}, {0.5f, -0.5f, 0.0f, -1.0f}});
      b.lathe({{0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 0.0f}});
      b.lathe({{0.5f, 0.5f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f, 1.0f}});
      break;
    case Primitive::Plane: {
      const glm::vec3 n{0, 1, 0};
      const std::uint32_t i0 = b.vertex({-0.5f, 0, -0.5f}, n), i1 = b.vertex({0.5f, 0, -0.5f}, n);
      const std::uint32_t i2 = b.vertex({0.5f, 0, 0.5f}, n), i3 = b.vertex({-0.5f, 0, 0.5f}, n);
      b.quad(i0, i1, i2, i3);
      break;
    }
    case Primitive::Cone: {
      b.lathe({{0.0f, -0.5f, 0.0f, -1.0f}, {0.5f, -0.5f, 0.0f, -1.0f}});
      // The side goes in by 0.5 while rising 1, along (-0.5, 1), and (1, 0.5) is perpendicular to
      // that.
      const glm::vec2 n = glm::normalize(glm::vec2{1.0f, 0.5f});
      b.lathe({{0.5f, -0.5f, n.x, n.y}, {0.0f, 0.5f, n.x, n.y}});
      break;
    }
    case Primitive::Arrow: {
      // Shaft from z = -0.5 to 0.1, head from 0.1 to the tip at 0.5.
      const std::vector<glm::vec2> outline{{-0.15f, -0.5f}, {0.15f, -0.5f}, {0.15f, 0.1f}, {0.5f, 0.1f},
                                           {0.0f, 0.5f},    {-0.5f, 0.1f},  {-0.15f, 0.1f}};
      // The first two triangles fill the shaft and the third the head; the outline is concave, so
      // a plain fan from one corner would not do.
      b.prism(outline, {{0, 1, 2}, {0, 2, 6}, {3, 4, 5}}, -0.05f, 0.05f);
      break;
    }
  }
  return m;
}

}  // namespace fd::render
