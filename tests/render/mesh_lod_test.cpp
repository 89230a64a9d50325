// The coarser versions of a skinned mesh: which vertices merge, how far a kept surface may move,
// and the triangles left out.
#include "render/mesh_lod.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace fd::render {
namespace {

// A flat grid of n x n quads, `step` apart, in the XZ plane; every vertex follows `joint`, or
// joint 1 where x lies beyond `split` (two bones meeting along a line).
struct Grid {
  std::vector<glm::vec3> positions;
  std::vector<glm::u8vec4> joints;
  std::vector<glm::vec4> weights;
  std::vector<std::uint32_t> indices;
};
Grid grid(int n, float step, float split = 1e9f) {
  Grid g;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      const glm::vec3 p(static_cast<float>(x) * step, 0.0f, static_cast<float>(z) * step);
      g.positions.push_back(p);
      g.joints.push_back({p.x > split ? 1 : 0, 0, 0, 0});
      g.weights.push_back({1.0f, 0.0f, 0.0f, 0.0f});
    }
  const auto at = [n](int x, int z) { return static_cast<std::uint32_t>(z * (n + 1) + x); };
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      g.indices.insert(g.indices.end(),
                       {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
  return g;
}

glm::dvec3 cell_of(glm::vec3 p, float cell) { return glm::floor(glm::dvec3(p) / static_cast<double>(cell)); }

TEST(MeshLod, NoCellKeepsEveryVertexAndTriangle) {
  const Grid g = grid(4, 0.1f);
  for (float cell : {0.0f, -1.0f}) {
    const auto stands_for = cluster_vertices(g.positions, g.joints, g.weights, cell);
    for (std::uint32_t v = 0; v < stands_for.size(); ++v) EXPECT_EQ(stands_for[v], v);
    EXPECT_EQ(merge_triangles(g.indices, stands_for), g.indices);
  }
}

TEST(MeshLod, VerticesMergeOnlyWithinACellAndTheSameBone) {
  // 40 quads 1 cm apart, the bones meeting at x = 0.225 (inside a cell).
  const Grid g = grid(40, 0.01f, 0.225f);
  const float cell = 0.05f;
  const auto stands_for = cluster_vertices(g.positions, g.joints, g.weights, cell);
  std::set<std::uint32_t> kept(stands_for.begin(), stands_for.end());
  EXPECT_LT(kept.size(), g.positions.size() / 10);
  for (std::size_t v = 0; v < g.positions.size(); ++v) {
    const std::uint32_t r = stands_for[v];
    EXPECT_EQ(stands_for[r], r) << "a kept vertex stands for itself";
    EXPECT_EQ(g.joints[r], g.joints[v]) << "vertex " << v << " merged across bones";
    EXPECT_LE(glm::length(g.positions[r] - g.positions[v]), cell * std::sqrt(3.0f)) << "vertex " << v;
    EXPECT_EQ(cell_of(g.positions[r], cell), cell_of(g.positions[v], cell)) << "vertex " << v;
  }
  const auto tris = merge_triangles(g.indices, stands_for);
  EXPECT_GT(tris.size(), 0u);
  EXPECT_LT(tris.size(), g.indices.size() / 10);
  for (std::uint32_t i : tris) EXPECT_TRUE(kept.count(i)) << "triangle corner " << i << " was merged away";
}

TEST(MeshLod, WithALookOnlyLikeVerticesMerge) {
  // Two looks meeting along x = 0.225 (inside a cell) on one bone: a hard edge (normals a right angle apart),
  // a colour seam, a texture seam. Normals a few degrees apart still merge.
  const Grid g = grid(40, 0.01f);
  const auto left = [&](std::size_t v) { return g.positions[v].x <= 0.225f; };
  struct Case {
    const char* what;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colours;
    std::vector<glm::vec2> uvs;
    bool seam;
  };
  std::vector<Case> cases(4);
  cases[0].what = "hard edge";
  cases[1].what = "colour seam";
  cases[2].what = "texture seam";
  cases[3].what = "gently curved";
  for (std::size_t v = 0; v < g.positions.size(); ++v) {
    cases[0].normals.push_back(left(v) ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
    cases[1].colours.push_back(left(v) ? glm::vec4(1, 0, 0, 1) : glm::vec4(0.9f, 0, 0, 1));
    cases[2].uvs.push_back(left(v) ? glm::vec2(0.1f, 0.1f) : glm::vec2(0.6f, 0.1f));
    cases[3].normals.push_back(glm::normalize(glm::vec3(0.0f, 1.0f, left(v) ? 0.02f : 0.05f)));
  }
  cases[3].seam = false;
  cases[0].seam = cases[1].seam = cases[2].seam = true;
  for (const Case& c : cases) {
    const auto stands_for =
        cluster_vertices(g.positions, g.joints, g.weights, 0.05f, VertexLook{c.normals, c.colours, c.uvs});
    int across = 0;
    for (std::size_t v = 0; v < g.positions.size(); ++v) across += left(v) != left(stands_for[v]) ? 1 : 0;
    if (c.seam) {
      EXPECT_EQ(across, 0) << c.what;
    } else {
      EXPECT_GT(across, 0) << c.what;
    }
  }
}

TEST(MeshLod, CollapsedAndRepeatedTrianglesAreLeftOut) {
  // Vertices 0 and 1 merge into 0 (2 and 3 stand alone): the triangle (0, 1, 2) loses a
  // corner; (1, 2, 3) becomes (0, 2, 3), which is kept once though given twice more, the
  // second time from another corner; its reverse (0, 3, 2) is a face of its own.
  const std::vector<std::uint32_t> stands_for = {0, 0, 2, 3};
  const std::vector<std::uint32_t> indices = {0, 1, 2, 1, 2, 3, 0, 2, 3, 2, 3, 0, 0, 3, 2};
  EXPECT_EQ(merge_triangles(indices, stands_for), (std::vector<std::uint32_t>{0, 2, 3, 0, 3, 2}));
}

// A model of two parts: a triangle (part 0) and a dense grid in two sections, the second
// textured (part 1). The parts lie one after another in the model's vertex buffer.
assets::Model two_part_model() {
  assets::Model m;
  assets::MeshPart tri;
  tri.name = "tri";
  tri.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  tri.normals.assign(3, {0, 0, 1});
  tri.colours.assign(3, {1, 1, 1, 1});
  tri.indices = {0, 1, 2};
  tri.sections = {{0, 3, -1}};
  m.parts.push_back(tri);
  const Grid g = grid(40, 0.01f);
  assets::MeshPart sheet;
  sheet.name = "sheet";
  sheet.positions = g.positions;
  sheet.joints = g.joints;
  sheet.weights = g.weights;
  sheet.normals.assign(g.positions.size(), {0, 1, 0});
  sheet.colours.assign(g.positions.size(), {0.5f, 0.5f, 0.5f, 1});
  // Beyond x = 0.225 (inside a cell of 5 cm) the sheet is another colour: the view's versions
  // keep that seam.
  for (std::size_t v = 0; v < g.positions.size(); ++v)
    if (g.positions[v].x > 0.225f) sheet.colours[v] = {0.9f, 0.1f, 0.1f, 1};
  sheet.indices = g.indices;
  const auto half = static_cast<std::uint32_t>(g.indices.size() / 2 / 3 * 3);
  sheet.sections = {{0, half, -1}, {half, static_cast<std::uint32_t>(g.indices.size()) - half, 0}};
  m.parts.push_back(sheet);
  return m;
}

// Every index of a version lies within the part its section belongs to, and each run of
// indices is its own.
void expect_well_formed(const assets::Model& m, const ModelVersion& v, const char* what) {
  ASSERT_EQ(v.parts.size(), m.parts.size()) << what;
  std::uint32_t base = 0;
  std::size_t covered = 0;
  for (std::size_t p = 0; p < m.parts.size(); ++p) {
    const auto end = base + static_cast<std::uint32_t>(m.parts[p].positions.size());
    for (const auto& s : v.parts[p]) {
      ASSERT_LE(s.first + s.count, v.indices.size()) << what;
      EXPECT_GT(s.count, 0u) << what;
      EXPECT_EQ(s.count % 3, 0u) << what;
      for (std::uint32_t k = s.first; k < s.first + s.count; ++k) {
        EXPECT_GE(v.indices[k], base) << what << ": part " << p;
        EXPECT_LT(v.indices[k], end) << what << ": part " << p;
      }
      covered += s.count;
    }
    base = end;
  }
  EXPECT_EQ(covered, v.indices.size()) << what;
}

TEST(MeshLod, AModelsVersionKeepsItsPartsAndSections) {
  const assets::Model m = two_part_model();
  const auto whole_sheet = static_cast<long long>(m.parts[1].indices.size() / 3);
  struct Case {
    const char* what;
    float cell;
    bool outline;
    bool keeps_triangle;         // the 1 m triangle is far bigger than any cell
    bool sheet_whole;            // the sheet's every triangle kept
    std::size_t sheet_sections;  // sections left in the sheet
  };
  const Case cases[] = {
      {"the model as it is", 0.0f, false, true, true, 2},
      {"as it is, outline asked", 0.0f, true, true, true, 2},
      {"fine cells", 0.005f, false, true, true, 2},
      {"coarse cells, the view's", 0.05f, false, true, false, 2},
      {"coarse cells, outline", 0.05f, true, true, false, 2},
      {"cells bigger than the sheet", 2.0f, true, false, false, 0},
  };
  for (const Case& c : cases) {
    const ModelVersion v = model_version(m, c.cell, c.outline);
    expect_well_formed(m, v, c.what);
    EXPECT_EQ(v.parts[0].size(), c.keeps_triangle ? 1u : 0u) << c.what;
    long long sheet = 0;
    for (const auto& s : v.parts[1]) sheet += s.count / 3;
    if (c.sheet_whole) {
      EXPECT_EQ(sheet, whole_sheet) << c.what;
    } else {
      EXPECT_LT(sheet, whole_sheet / 4) << c.what;
    }
    ASSERT_EQ(v.parts[1].size(), c.sheet_sections) << c.what;
    // The sections keep their textures, in order.
    if (c.sheet_sections == 2) {
      EXPECT_EQ(v.parts[1][0].texture, -1) << c.what;
      EXPECT_EQ(v.parts[1][1].texture, 0) << c.what;
    }
  }
  // The view's version keeps the colour seam's two sides, so it keeps more vertices than the
  // outline, which merges across it.
  const auto vertices_of = [](const ModelVersion& v) {
    return std::set<std::uint32_t>(v.indices.begin(), v.indices.end()).size();
  };
  EXPECT_GT(vertices_of(model_version(m, 0.05f, false)), vertices_of(model_version(m, 0.05f, true)));
  // The whole model: its own triangles, the second part's indices moved past the first's vertices.
  const ModelVersion whole = model_version(m, 0.0f, false);
  EXPECT_EQ(whole.indices[0], 0u);
  EXPECT_EQ(whole.indices[3], 3u + m.parts[1].indices[0]);
}

TEST(MeshLod, ASectionPastItsPartsIndicesIsLeftOut) {
  assets::Model m = two_part_model();
  const auto n = static_cast<std::uint32_t>(m.parts[1].indices.size());
  m.parts[1].sections.push_back({n - 3, 6, -1});  // reaches 3 past the end
  m.parts[1].sections.push_back({n + 3, 0, -1});  // starts past it
  for (const float cell : {0.0f, 0.05f}) {
    const ModelVersion v = model_version(m, cell, false);
    expect_well_formed(m, v, "bad sections");
    EXPECT_EQ(v.parts[1].size(), 2u);
  }
}

}  // namespace
}  // namespace fd::render
