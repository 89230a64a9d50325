#pragma once
// Triangle meshes of the primitive shapes (sizes in draw_list.hpp), generated in code.
// Triangles wind counter-clockwise seen from outside; normals point outwards.
#include <cstdint>
#include <vector>

#include "render/draw_list.hpp"

namespace fd::render {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Round shapes have 16 slices around (8 from pole to pole), or 8 (6) at low detail, the look
// of a far object. The flat shapes are the same at both.
enum class Detail { High, Low };
MeshData make_primitive_mesh(Primitive kind, Detail detail = Detail::High);

}  // namespace fd::render
