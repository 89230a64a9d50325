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

MeshData make_primitive_mesh(Primitive kind);

}  // namespace fd::render
