// The primitive meshes: closed where they should be, wound outwards (back faces are culled), and
// of the sizes the scenes are laid out with.
#include "render/primitive_mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace fd::render {
namespace {

constexpr float kPi = 3.14159265f;

struct ShapeCase {
  const char* name;
  Primitive kind;
  glm::vec3 min, max;
  float volume;  // 0: an open surface
};

// Every shape at both details: far objects are drawn with the low one.
class PrimitiveMeshTest : public ::testing::TestWithParam<std::tuple<ShapeCase, Detail>> {};

TEST_P(PrimitiveMeshTest, WellFormedSizedAndOutwardWound) {
  const ShapeCase& c = std::get<0>(GetParam());
  const Detail detail = std::get<1>(GetParam());
  const MeshData m = make_primitive_mesh(c.kind, detail);
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const auto& v : m.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(lo[a], c.min[a], 1e-4f) << "axis " << a;
    EXPECT_NEAR(hi[a], c.max[a], 1e-4f) << "axis " << a;
  }
  // Signed volume by the divergence theorem: positive and right only when the surface is
  // closed and every triangle faces outwards.
  double volume = 0.0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    ASSERT_LT(m.indices[i + 2], m.vertices.size());
    const glm::vec3 a = m.vertices[m.indices[i]].position;
    const glm::vec3 b = m.vertices[m.indices[i + 1]].position;
    const glm::vec3 d = m.vertices[m.indices[i + 2]].position;
    volume += glm::dot(a, glm::cross(b, d)) / 6.0;
    // The face's winding agrees with its vertex normals.
    const glm::vec3 face = glm::cross(b - a, d - a);
    const glm::vec3 n = m.vertices[m.indices[i]].normal + m.vertices[m.indices[i + 1]].normal +
                        m.vertices[m.indices[i + 2]].normal;
    EXPECT_GT(glm::dot(face, n), 0.0f);
  }
  if (c.volume > 0.0f) {
    // Facets cut the round shapes a little, the 8 slices of the low detail more.
    EXPECT_NEAR(volume, c.volume, c.volume * (detail == Detail::High ? 0.08 : 0.2));
  } else {
    EXPECT_NEAR(volume, 0.0, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveMeshTest,
    ::testing::Combine(
        ::testing::Values(
            ShapeCase{"Box", Primitive::Box, glm::vec3(-0.5f), glm::vec3(0.5f), 1.0f},
            ShapeCase{"Sphere", Primitive::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f), kPi / 6.0f},
            ShapeCase{"Capsule",
                      Primitive::Capsule,
                      {-0.5f, -1, -0.5f},
                      {0.5f, 1, 0.5f},
                      kPi * 0.25f * (1.0f + 2.0f / 3.0f)},
            ShapeCase{"Cylinder", Primitive::Cylinder, glm::vec3(-0.5f), glm::vec3(0.5f), kPi * 0.25f},
            ShapeCase{"Plane", Primitive::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, 0.0f},
            ShapeCase{"Cone", Primitive::Cone, glm::vec3(-0.5f), glm::vec3(0.5f), kPi * 0.25f / 3.0f},
            ShapeCase{"Arrow",
                      Primitive::Arrow,
                      {-0.5f, -0.05f, -0.5f},
                      {0.5f, 0.05f, 0.5f},
                      (0.3f * 0.6f + 0.5f * 1.0f * 0.4f) * 0.1f}),
        ::testing::Values(Detail::High, Detail::Low)),
    [](const auto& tc) {
      return std::string(std::get<0>(tc.param).name) +
             (std::get<1>(tc.param) == Detail::High ? "High" : "Low");
    });

TEST(PrimitiveMesh, LowDetailHasFewerTrianglesForRoundShapesOnly) {
  for (Primitive k : {Primitive::Sphere, Primitive::Capsule, Primitive::Cylinder, Primitive::Cone}) {
    EXPECT_LE(make_primitive_mesh(k, Detail::Low).indices.size() * 2, make_primitive_mesh(k).indices.size())
        << static_cast<int>(k);
  }
  for (Primitive k : {Primitive::Box, Primitive::Plane, Primitive::Arrow}) {
    EXPECT_EQ(make_primitive_mesh(k, Detail::Low).indices, make_primitive_mesh(k).indices)
        << static_cast<int>(k);
  }
}

TEST(PrimitiveMesh, PlaneFacesUp) {
  const MeshData m = make_primitive_mesh(Primitive::Plane);
  for (const auto& v : m.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
}

TEST(PrimitiveMesh, ArrowPointsAlongPlusZ) {
  // The tip is the only vertex at z = 0.5 and it sits on the centre line.
  const MeshData m = make_primitive_mesh(Primitive::Arrow);
  for (const auto& v : m.vertices) {
    if (v.position.z > 0.49f) { EXPECT_NEAR(v.position.x, 0.0f, 1e-5f); }
  }
}

}  // namespace
}  // namespace fd::render
