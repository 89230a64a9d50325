#include "render/mesh_lod.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>

namespace fd::render {
namespace {

// The bone a vertex follows most; 255 for none.
int main_joint(std::span<const glm::u8vec4> joints, std::span<const glm::vec4> weights, std::size_t v) {
  if (v >= joints.size() || v >= weights.size()) return 255;
  int best = 0;
  for (int k = 1; k < 4; ++k)
    if (weights[v][k] > weights[v][best]) best = k;
  return joints[v][best];
}

struct CellKey {
  std::int32_t x, y, z, joint;
  std::uint32_t normal, colour, uv;  // 0 where not compared
  bool operator==(const CellKey&) const = default;
};

// The direction of a normal in one of 6 x 8 x 8 bins (the cube face it points to, then a grid
// on that face): normals in one bin differ by under about 15 degrees.
std::uint32_t normal_bin(glm::vec3 n) {
  const glm::vec3 a = glm::abs(n);
  if (!(a.x + a.y + a.z > 0.0f)) return 1;
  int axis = 0;
  if (a.y > a[axis]) axis = 1;
  if (a.z > a[axis]) axis = 2;
  const float m = a[axis];
  const int face = axis * 2 + (n[axis] < 0.0f ? 1 : 0);
  const float u = n[(axis + 1) % 3] / m, v = n[(axis + 2) % 3] / m;  // -1..1 on the face
  const auto grid = [](float t) {
    return static_cast<std::uint32_t>(std::clamp((t + 1.0f) * 4.0f, 0.0f, 7.0f));
  };
  return 1 + static_cast<std::uint32_t>(face) * 64 + grid(u) * 8 + grid(v);
}

// A colour as the renderer stores it, 8 bits a channel.
std::uint32_t colour_key(glm::vec4 c) {
  std::uint32_t k = 0;
  for (int i = 0; i < 4; ++i)
    k = (k << 8) | static_cast<std::uint32_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
  return k + 1;
}

// A texture place to 1/256 of the texture.
std::uint32_t uv_key(glm::vec2 uv) {
  const auto q = [](float t) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(t * 256.0f)) & 0x7fff);
  };
  return (q(uv.x) << 15 | q(uv.y)) + 1;
}

std::int32_t cell_of(float v, float cell) {
  const double c = std::floor(static_cast<double>(v) / static_cast<double>(cell));
  constexpr double lim = 1e9;
  return static_cast<std::int32_t>(std::clamp(c, -lim, lim));
}

}  // namespace

std::vector<std::uint32_t> cluster_vertices(std::span<const glm::vec3> positions,
                                            std::span<const glm::u8vec4> joints,
                                            std::span<const glm::vec4> weights, float cell,
                                            const VertexLook& look) {
  const std::size_t n = positions.size();
  std::vector<std::uint32_t> out(n);
  std::iota(out.begin(), out.end(), 0u);
  if (!(cell > 0.0f) || !std::isfinite(cell)) return out;
  std::vector<CellKey> keys(n);
  for (std::size_t v = 0; v < n; ++v) {
    const glm::vec3 p = positions[v];
    keys[v] = {cell_of(p.x, cell),
               cell_of(p.y, cell),
               cell_of(p.z, cell),
               main_joint(joints, weights, v),
               v < look.normals.size() ? normal_bin(look.normals[v]) : 0u,
               v < look.colours.size() ? colour_key(look.colours[v]) : 0u,
               v < look.uvs.size() ? uv_key(look.uvs[v]) : 0u};
  }
  // The vertices by cell (in their own order within one), then each cell's run in turn.
  const auto tied = [](const CellKey& k) {
    return std::tie(k.x, k.y, k.z, k.joint, k.normal, k.colour, k.uv);
  };
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return tied(keys[a]) < tied(keys[b]); });
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    glm::dvec3 sum(0.0);
    while (j < n && keys[order[j]] == keys[order[i]]) sum += glm::dvec3(positions[order[j++]]);
    const glm::dvec3 middle = sum / static_cast<double>(j - i);
    // The vertex nearest the middle stands for its cell; the first of equals.
    std::uint32_t best = order[i];
    double best_d = std::numeric_limits<double>::infinity();
    for (std::size_t k = i; k < j; ++k) {
      const glm::dvec3 d = glm::dvec3(positions[order[k]]) - middle;
      if (const double dd = glm::dot(d, d); dd < best_d) {
        best_d = dd;
        best = order[k];
      }
    }
    for (std::size_t k = i; k < j; ++k) out[order[k]] = best;
    i = j;
  }
  return out;
}

std::vector<std::uint32_t> merge_triangles(std::span<const std::uint32_t> indices,
                                           std::span<const std::uint32_t> stands_for) {
  auto at = [&](std::uint32_t i) { return i < stands_for.size() ? stands_for[i] : i; };
  // The triangles left whole, each also as it reads from its lowest corner: the same triangle
  // the same way round, whichever corner it starts from.
  struct Tri {
    std::array<std::uint32_t, 3> corners, key;
  };
  std::vector<Tri> tris;
  tris.reserve(indices.size() / 3);
  for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
    const std::uint32_t a = at(indices[k]), b = at(indices[k + 1]), c = at(indices[k + 2]);
    if (a == b || b == c || a == c) continue;
    std::array<std::uint32_t, 3> key{a, b, c};
    if (b < a && b < c) key = {b, c, a};
    if (c < a && c < b) key = {c, a, b};
    tris.push_back({{a, b, c}, key});
  }
  // The first of each repeated triangle is kept, in the mesh's order.
  std::vector<std::uint32_t> order(tris.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t x, std::uint32_t y) { return tris[x].key < tris[y].key; });
  std::vector<bool> keep(tris.size(), false);
  for (std::size_t i = 0; i < order.size(); ++i)
    keep[order[i]] = i == 0 || tris[order[i]].key != tris[order[i - 1]].key;
  std::vector<std::uint32_t> out;
  out.reserve(tris.size() * 3);
  for (std::size_t t = 0; t < tris.size(); ++t)
    if (keep[t]) out.insert(out.end(), tris[t].corners.begin(), tris[t].corners.end());
  return out;
}

ModelVersion model_version(const assets::Model& model, float cell, bool outline) {
  ModelVersion out;
  out.parts.resize(model.parts.size());
  std::uint32_t base = 0;
  for (std::size_t pi = 0; pi < model.parts.size(); ++pi) {
    const assets::MeshPart& p = model.parts[pi];
    const bool coarse = cell > 0.0f && std::isfinite(cell);
    std::vector<std::uint32_t> stands_for;
    if (coarse)
      stands_for = cluster_vertices(p.positions, p.joints, p.weights, cell,
                                    outline ? VertexLook{} : VertexLook{p.normals, p.colours, p.uvs});
    for (const assets::MeshPart::Section& sec : p.sections) {
      if (sec.first > p.indices.size() || sec.count > p.indices.size() - sec.first) continue;
      const std::span<const std::uint32_t> run = std::span(p.indices).subspan(sec.first, sec.count);
      std::vector<std::uint32_t> tris;
      if (coarse) tris = merge_triangles(run, stands_for);
      const std::span<const std::uint32_t> kept = coarse ? std::span<const std::uint32_t>(tris) : run;
      if (kept.empty()) continue;
      assets::MeshPart::Section s = sec;
      s.first = static_cast<std::uint32_t>(out.indices.size());
      s.count = static_cast<std::uint32_t>(kept.size());
      for (std::uint32_t k : kept) out.indices.push_back(base + k);
      out.parts[pi].push_back(s);
    }
    base += static_cast<std::uint32_t>(p.positions.size());
  }
  return out;
}

}  // namespace fd::render
