#pragma once
// Coarser versions of a skinned mesh for when it is seen small: far away, or in the shadow map.
// Vertices that lie in the same cell of a grid and follow the same bone most merge into one of
// them (the one nearest their middle), and the triangles that collapse are left out. Every
// vertex kept is one of the mesh's own, with its weights, colour and texture place, so a
// coarser version is only another list of indices over the same vertex buffer. No vertex
// moves by more than a cell's diagonal, so a version whose cell covers under a pixel keeps the
// mesh's outline. For the view, vertices also merge only with those that look the same (a
// like normal, the same colour and texture place): a hard edge or a colour seam keeps its
// two sides; the shadow map needs none of that.
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/assets/model.hpp"

namespace fd::render {

// What a vertex looks like, for the view's versions; any span may be empty (not compared).
struct VertexLook {
  std::span<const glm::vec3> normals;
  std::span<const glm::vec4> colours;
  std::span<const glm::vec2> uvs;
};

// For each vertex, the vertex that stands for it at cells of `cell` (model units; <= 0: each
// vertex stands for itself). Joints and weights may be empty (a mesh bound to no bone).
// With `look`, only vertices that look alike merge.
std::vector<std::uint32_t> cluster_vertices(std::span<const glm::vec3> positions,
                                            std::span<const glm::u8vec4> joints,
                                            std::span<const glm::vec4> weights, float cell,
                                            const VertexLook& look = {});

// The triangles of `indices` with every vertex replaced by the one that stands for it;
// triangles that lose a corner that way, and repeats of a triangle already kept (the same
// corners the same way round), are left out.
std::vector<std::uint32_t> merge_triangles(std::span<const std::uint32_t> indices,
                                           std::span<const std::uint32_t> stands_for);

// One version of a whole model at cells of `cell` (<= 0: the model as it is), made only when
// first wanted. The model's parts lie one after another in one vertex buffer; `indices` runs
// over it, and `parts[p]` holds part p's sections as runs of `indices` (a section whose
// triangles all collapse is left out, as is a section that reaches past its part's indices).
// `outline`: merge regardless of look (the shadow map's and the tiniest models' versions).
struct ModelVersion {
  std::vector<std::uint32_t> indices;
  std::vector<std::vector<assets::MeshPart::Section>> parts;
  long long triangles() const { return static_cast<long long>(indices.size() / 3); }
};
ModelVersion model_version(const assets::Model& model, float cell, bool outline);

}  // namespace fd::render
