// The glTF loader on good and broken files, the pose and skinning maths the renderer's vertex
// shader mirrors, and the models the game ships against the asset contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>

#include "engine/assets/model.hpp"
#include "engine/assets/pose.hpp"
#include "support/gltf_fixture.hpp"

namespace fd {
namespace {

using assets::load_model_memory;
using assets::LoadOptions;
using test::two_bone_character;

std::shared_ptr<const assets::Model> load(const std::vector<unsigned char>& bytes, std::string* error,
                                          bool meshes = true) {
  LoadOptions o;
  o.meshes = meshes;
  return load_model_memory(bytes.data(), bytes.size(), "fixture.glb", o, error);
}

void expect_near(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << "x";
  EXPECT_NEAR(a.y, b.y, 1e-4f) << "y";
  EXPECT_NEAR(a.z, b.z, 1e-4f) << "z";
}

TEST(ModelLoader, ReadsPartsSkeletonClipsAndColours) {
  std::string error;
  auto m = load(two_bone_character().glb(), &error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->skeleton.bones.size(), 2u);
  EXPECT_EQ(m->skeleton.bones[0].name, "hips");
  EXPECT_EQ(m->skeleton.bones[1].name, "spine");
  EXPECT_EQ(m->skeleton.bones[1].parent, 0);
  EXPECT_EQ(m->skeleton.bones[0].parent, -1);
  EXPECT_EQ(m->outfits(), (std::vector<std::string>{"red", "blue"}));
  EXPECT_TRUE(m->has_outfit("blue"));
  EXPECT_FALSE(m->has_outfit("outfit:blue"));
  const int body = m->find_part("body");
  ASSERT_GE(body, 0);
  ASSERT_EQ(m->parts[body].positions.size(), 4u);
  // COLOR_0 (1, 0, 0) times the base colour factor (0.5, 1, 1).
  EXPECT_FLOAT_EQ(m->parts[body].colours[0].r, 0.5f);
  EXPECT_FLOAT_EQ(m->parts[body].colours[0].g, 0.0f);
  EXPECT_EQ(m->parts[body].indices.size(), 6u);
  // Unskinned hair under the spine follows the spine rigidly, placed where its node puts it.
  const int hair = m->find_part("hair");
  ASSERT_GE(hair, 0);
  EXPECT_EQ(m->parts[hair].joints[0].x, 1);
  expect_near(m->parts[hair].positions[0], {0, 1.5f, 0});
  const assets::Clip* walk = m->find_clip("walk");
  ASSERT_TRUE(walk);
  EXPECT_TRUE(walk->loop);  // written as the integer 1, as Blender writes bools
  EXPECT_FLOAT_EQ(walk->speed, 1.5f);
  ASSERT_TRUE(m->find_clip("bend"));
  EXPECT_FALSE(m->find_clip("bend")->loop);
  EXPECT_FLOAT_EQ(m->find_clip("bend")->duration, 1.0f);
  EXPECT_FLOAT_EQ(m->bounds_max.y, 2.0f);
}

TEST(ModelLoader, WithoutMeshesKeepsSkeletonAndClipsOnly) {
  std::string error;
  auto m = load(two_bone_character().glb(), &error, false);
  ASSERT_TRUE(m) << error;
  EXPECT_FALSE(m->has_meshes);
  EXPECT_EQ(m->outfits(), (std::vector<std::string>{"red", "blue"}));  // the names stay
  for (const auto& p : m->parts) EXPECT_TRUE(p.positions.empty()) << p.name;
  EXPECT_EQ(m->skeleton.bones.size(), 2u);
  EXPECT_TRUE(m->find_clip("run"));
}

struct Broken {
  const char* name;
  std::function<void(tinygltf::Model&)> breaks;
  const char* says;  // part of the message
};

TEST(ModelLoader, BrokenFilesAreErrorsNamingTheFile) {
  const std::vector<Broken> cases = {
      {"accessor past its view", [](tinygltf::Model& m) { m.accessors[0].count = 400; },
       "reaches past the end"},
      {"view past its buffer", [](tinygltf::Model& m) { m.bufferViews[0].byteLength = 1 << 20; },
       "outside the buffer"},
      {"joint beyond the skin",
       [](tinygltf::Model& m) { m.buffers[0].data[m.bufferViews[3].byteOffset + 4] = 7; }, "JOINTS_0"},
      {"index beyond the vertices",
       [](tinygltf::Model& m) { m.buffers[0].data[m.bufferViews[5].byteOffset] = 40; }, "indices"},
      {"normals of another count", [](tinygltf::Model& m) { m.accessors[1].count = 2; }, "NORMAL"},
      {"positions as vec2", [](tinygltf::Model& m) { m.accessors[0].type = TINYGLTF_TYPE_VEC2; }, "POSITION"},
      {"no positions", [](tinygltf::Model& m) { m.meshes[0].primitives[0].attributes.erase("POSITION"); },
       "POSITION"},
      {"skinned without weights",
       [](tinygltf::Model& m) { m.meshes[0].primitives[0].attributes.erase("WEIGHTS_0"); }, "WEIGHTS_0"},
      {"lines, not triangles",
       [](tinygltf::Model& m) { m.meshes[0].primitives[0].mode = TINYGLTF_MODE_LINE; }, "triangles"},
      {"two skins", [](tinygltf::Model& m) { m.skins.push_back(m.skins[0]); }, "skins"},
      {"joint names no node", [](tinygltf::Model& m) { m.skins[0].joints[1] = 99; }, "joint"},
      {"too few inverse binds",
       [](tinygltf::Model& m) { m.accessors[m.skins[0].inverseBindMatrices].count = 1; }, "inverse bind"},
      {"key times going back",
       [](tinygltf::Model& m) {
         const auto& v = m.bufferViews[m.accessors[m.animations[0].samplers[0].input].bufferView];
         float t = 5.0f;
         std::memcpy(&m.buffers[0].data[v.byteOffset], &t, 4);
       },
       "ascend"},
      {"fewer values than keys",
       [](tinygltf::Model& m) { m.accessors[m.animations[1].samplers[0].output].count = 1; }, "values"},
      {"channel without sampler", [](tinygltf::Model& m) { m.animations[0].channels[0].sampler = 3; },
       "sampler"},
      {"speed out of range",
       [](tinygltf::Model& m) {
         m.animations[2].extras = test::extras({{"speed", tinygltf::Value(-3.0)}});
       },
       "speed"},
      {"missing material", [](tinygltf::Model& m) { m.meshes[0].primitives[0].material = 5; }, "material"},
      {"a value not a number",
       [](tinygltf::Model& m) {
         const float nan = std::nanf("");
         std::memcpy(&m.buffers[0].data[m.bufferViews[0].byteOffset], &nan, 4);
       },
       "not a number"},
      {"external buffer",
       [](tinygltf::Model& m) {
         m.buffers.push_back({});
         m.buffers.back().uri = "../../secret.bin";
       },
       "fixture.glb"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = two_bone_character();
    c.breaks(b.m);
    std::string error;
    auto bytes = b.glb();
    auto m = load(bytes, &error);
    EXPECT_FALSE(m);
    EXPECT_EQ(error.rfind("fixture.glb: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(ModelLoader, DamagedBytesAreErrorsNotCrashes) {
  const auto good = two_bone_character().glb();
  std::vector<std::pair<const char*, std::vector<unsigned char>>> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not glTF", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  for (std::size_t cut :
       {std::size_t(12), std::size_t(20), good.size() / 3, good.size() / 2, good.size() - 8})
    cases.push_back({"truncated", std::vector<unsigned char>(good.begin(), good.begin() + cut)});
  auto bad_json = good;
  for (std::size_t i = 20; i < 60 && i < bad_json.size(); ++i) bad_json[i] = '{';
  cases.push_back({"bad JSON", bad_json});
  auto big_length = good;
  big_length[8] = 0xff;  // header: total length beyond the data
  big_length[9] = 0xff;
  cases.push_back({"length beyond the data", big_length});
  for (auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    std::string error;
    EXPECT_FALSE(load(bytes, &error));
    EXPECT_EQ(error.rfind("fixture.glb: ", 0), 0u) << error;
  }
  std::string error;
  EXPECT_FALSE(assets::load_model_file("/nonexistent/mother.glb", {}, &error));
  EXPECT_EQ(error, "/nonexistent/mother.glb: cannot be opened");
}

TEST(Pose, ClipSamplingInterpolatesAndClamps) {
  std::string error;
  auto m = load(two_bone_character().glb(), &error);
  ASSERT_TRUE(m) << error;
  assets::Pose p;
  assets::rest_pose(m->skeleton, p);
  assets::sample_clip(*m->find_clip("bend"), 0.5f, p);
  // Half way: 45 degrees about the file's +Z, which in the engine's mirrored space turns +X
  // down rather than up.
  const glm::vec3 x = p.rotation[1] * glm::vec3(1, 0, 0);
  expect_near(x, {std::sqrt(0.5f), -std::sqrt(0.5f), 0});
  expect_near(p.translation[1], {0, 1, 0});             // not animated: the rest pose stays
  assets::sample_clip(*m->find_clip("bend"), 7.0f, p);  // past the end: the last key
  expect_near(p.rotation[1] * glm::vec3(1, 0, 0), {0, -1, 0});
}

TEST(Skinning, KnownPoseMovesKnownVertices) {
  std::string error;
  auto m = load(two_bone_character().glb(), &error);
  ASSERT_TRUE(m) << error;
  const auto& body = m->parts[m->find_part("body")];
  assets::Pose p;
  assets::rest_pose(m->skeleton, p);
  std::vector<glm::mat4> k;
  // The rest pose leaves every vertex where it is.
  assets::skin_matrices(m->skeleton, p, glm::mat4(1.0f), k);
  ASSERT_EQ(k.size(), 3u);  // two bones and the static slot
  for (std::size_t i = 0; i < body.positions.size(); ++i)
    expect_near(assets::skin_vertex(k, body.positions[i], body.joints[i], body.weights[i]),
                body.positions[i]);

  // The spine bent 90 degrees about the file's +Z at (0, 1, 0). The file's X is the engine's
  // -X: the half-and-half vertex at file (1, 1, 0) sits at (-1, 1, 0), and the bend that
  // takes the file's top to file (-1, 1, 0) takes it to (1, 1, 0) here.
  assets::sample_clip(*m->find_clip("bend"), 1.0f, p);
  assets::skin_matrices(m->skeleton, p, glm::mat4(1.0f), k);
  auto at = [&](int v) { return assets::skin_vertex(k, body.positions[v], body.joints[v], body.weights[v]); };
  expect_near(body.positions[2], {-1, 1, 0});
  expect_near(at(0), {0, 0, 0});         // hips only: stays
  expect_near(at(1), {1, 1, 0});         // spine only: (0, 2, 0) turned about (0, 1, 0)
  expect_near(at(2), {-0.5f, 1.5f, 0});  // half and half: between (-1, 1, 0) and (0, 2, 0)
  expect_near(at(3), {0.5f, 1, 0});
  // The hair follows the spine rigidly.
  const auto& hair = m->parts[m->find_part("hair")];
  expect_near(assets::skin_vertex(k, hair.positions[0], hair.joints[0], hair.weights[0]), {0.5f, 1, 0});

  // The model's placement applies on top: turned 180 degrees about +Y and moved.
  const glm::mat4 place = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 5)),
                                      glm::radians(180.0f), glm::vec3(0, 1, 0));
  assets::skin_matrices(m->skeleton, p, place, k);
  expect_near(at(1), {9, 1, 5});
  expect_near(glm::vec3(k[m->skeleton.static_slot()] * glm::vec4(0, 0, 0, 1)), {10, 0, 5});
}

TEST(Skinning, BlendHalfwayIsHalfTheTurn) {
  std::string error;
  auto m = load(two_bone_character().glb(), &error);
  ASSERT_TRUE(m) << error;
  assets::Pose rest, bent, mid;
  assets::rest_pose(m->skeleton, rest);
  bent = rest;
  assets::sample_clip(*m->find_clip("bend"), 1.0f, bent);
  assets::blend_poses(rest, bent, 0.5f, mid);
  expect_near(mid.rotation[1] * glm::vec3(1, 0, 0), {std::sqrt(0.5f), -std::sqrt(0.5f), 0});
}

TEST(Skinning, BranchBlendMovesTheBonesFromItsRootDownOnly) {
  // The upper body of one pose over another: the spine's branch takes `from`, the hips keep
  // theirs.
  std::string error;
  auto m = load(two_bone_character().glb(), &error);
  ASSERT_TRUE(m) << error;
  const int hips = m->skeleton.find("hips"), spine = m->skeleton.find("spine");
  ASSERT_GE(hips, 0);
  ASSERT_GE(spine, 0);
  assets::Pose rest, from;
  assets::rest_pose(m->skeleton, rest);
  from = rest;
  assets::sample_clip(*m->find_clip("bend"), 1.0f, from);
  from.translation[hips] += glm::vec3(0, -0.5f, 0);
  const glm::vec3 bent = from.rotation[spine] * glm::vec3(1, 0, 0);

  assets::Pose p = rest;
  assets::blend_branch(m->skeleton, spine, from, 1.0f, p);
  expect_near(p.rotation[spine] * glm::vec3(1, 0, 0), bent);
  expect_near(p.translation[hips], rest.translation[hips]);
  // From the root, every bone, by the weight.
  p = rest;
  assets::blend_branch(m->skeleton, hips, from, 0.5f, p);
  expect_near(p.translation[hips], rest.translation[hips] + glm::vec3(0, -0.25f, 0));
  expect_near(p.rotation[spine] * glm::vec3(1, 0, 0), {std::sqrt(0.5f), -std::sqrt(0.5f), 0});
  // No such bone: nothing moves.
  p = rest;
  assets::blend_branch(m->skeleton, -1, from, 1.0f, p);
  expect_near(p.rotation[spine] * glm::vec3(1, 0, 0), {1, 0, 0});
}

// The files are glTF: right-handed, +Y up, a model faces +Z and its left side is at +X (the
// ".L" bones). The engine's world is left-handed with +X to the right. A model facing +Z in
// the engine has its left at -X, so the loader mirrors X and nothing else: a point at the
// file's +X lands at the engine's -X, +Z stays forward (the scenes' turns of props keep
// facing the way they did), and faces stay counter-clockwise seen from their front.
glm::vec3 mirrored(glm::vec3 file) { return {-file.x, file.y, file.z}; }

// One triangle, counter-clockwise seen from +Z with its normal along +Z, at file (0, 0, 0),
// (1, 0, 0) (the model's left) and (0, 1, 0), under one node; `place` sets the node.
test::GltfBuilder one_triangle(const std::function<void(tinygltf::Node&)>& place) {
  test::GltfBuilder b;
  tinygltf::Model& m = b.m;
  const int pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3, 3);
  const int nor = b.floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC3, 3);
  tinygltf::Mesh mesh;
  tinygltf::Primitive prim;
  prim.attributes = {{"POSITION", pos}, {"NORMAL", nor}};
  prim.indices = b.u16({0, 1, 2});
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  mesh.primitives.push_back(prim);
  m.meshes.push_back(mesh);
  tinygltf::Node n;
  n.name = "sign";
  n.mesh = 0;
  place(n);
  m.nodes.push_back(n);
  tinygltf::Scene scene;
  scene.nodes = {0};
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  return b;
}

TEST(Handedness, StaticMeshesAreMirroredInXWithTheirNodesAndStayFrontFacing) {
  const double h = std::sqrt(0.5);
  struct Case {
    const char* name;
    std::function<void(tinygltf::Node&)> place;
    // Where the file puts the vertices and the normal, worked out by hand in the file's own
    // (right-handed) space; the engine must have them mirrored.
    glm::vec3 v0, v1, v2, normal;
  };
  const std::vector<Case> cases = {
      {"as it is", [](tinygltf::Node&) {}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      // 90 degrees about +Y takes +X to -Z and +Z to +X.
      {"turned about Y",
       [&](tinygltf::Node& n) {
         n.rotation = {0, h, 0, h};
       },
       {0, 0, 0},
       {0, 0, -1},
       {0, 1, 0},
       {1, 0, 0}},
      // 90 degrees about +X takes +Y to +Z and +Z to -Y.
      {"turned about X",
       [&](tinygltf::Node& n) {
         n.rotation = {h, 0, 0, h};
       },
       {0, 0, 0},
       {1, 0, 0},
       {0, 0, 1},
       {0, -1, 0}},
      // 90 degrees about +Z takes +X to +Y and +Y to -X, then 2 m along +X.
      {"turned about Z and moved",
       [&](tinygltf::Node& n) {
         n.rotation = {0, 0, h, h};
         n.translation = {2, 0, 0.5};
       },
       {2, 0, 0.5},
       {2, 1, 0.5},
       {1, 0, 0.5},
       {0, 0, 1}},
      // The turn about Y again, written as a column-major matrix.
      {"turned about Y as a matrix",
       [](tinygltf::Node& n) { n.matrix = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0.5, 0, 0, 1}; },
       {0.5, 0, 0},
       {0.5, 0, -1},
       {0.5, 1, 0},
       {1, 0, 0}},
      // A node that mirrors the mesh itself: the file's own winding turns over, the normal stays.
      {"mirrored by its node",
       [](tinygltf::Node& n) {
         n.scale = {-1, 1, 1};
       },
       {0, 0, 0},
       {-1, 0, 0},
       {0, 1, 0},
       {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto m = load(one_triangle(c.place).glb(), &error);
    ASSERT_TRUE(m) << error;
    const assets::MeshPart& part = m->parts.at(0);
    ASSERT_EQ(part.positions.size(), 3u);
    ASSERT_EQ(part.indices.size(), 3u);
    expect_near(part.positions[0], mirrored(c.v0));
    expect_near(part.positions[1], mirrored(c.v1));
    expect_near(part.positions[2], mirrored(c.v2));
    expect_near(part.normals[0], mirrored(c.normal));
    // The triangle as it will be drawn winds counter-clockwise seen from where its normal
    // points: back-face culling keeps it from the front.
    const glm::vec3 a = part.positions[part.indices[0]], b = part.positions[part.indices[1]],
                    d = part.positions[part.indices[2]];
    EXPECT_GT(glm::dot(glm::cross(b - a, d - a), part.normals[0]), 0.5f);
  }
}

// A two-bone arm off to the model's left: "hips" at the origin, "arm" at file (0.4, 1.2, 0)
// with its inverse bind; vertex 0 at file (0.8, 1.2, 0.1) and vertex 1 at file (0.4, 1.5, 0)
// follow the arm. "turn" turns the arm 90 degrees about `axis` in 1 s (its rest rotation is
// `rest`), "slide" moves the hips to file (0.3, 0, 0.2), "glide" too along a cubic spline.
test::GltfBuilder off_axis_arm(glm::vec3 axis, glm::quat rest = glm::quat(1, 0, 0, 0)) {
  test::GltfBuilder b;
  tinygltf::Model& m = b.m;
  const int pos = b.floats({0.8f, 1.2f, 0.1f, 0.4f, 1.5f, 0, 0, 0, 0}, TINYGLTF_TYPE_VEC3, 3);
  const int jts = b.u8({1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, TINYGLTF_TYPE_VEC4, 4);
  const int wts = b.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, TINYGLTF_TYPE_VEC4, 4);
  const glm::mat4 arm_bind = glm::translate(glm::mat4(1.0f), glm::vec3(0.4f, 1.2f, 0)) * glm::mat4_cast(rest);
  const glm::mat4 arm_inverse = glm::inverse(arm_bind);
  std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) ibm.push_back(glm::value_ptr(arm_inverse)[i]);
  const int ibm_acc = b.floats(ibm, TINYGLTF_TYPE_MAT4, 16);
  tinygltf::Mesh mesh;
  tinygltf::Primitive prim;
  prim.attributes = {{"POSITION", pos}, {"JOINTS_0", jts}, {"WEIGHTS_0", wts}};
  prim.indices = b.u16({0, 1, 2});
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  mesh.primitives.push_back(prim);
  m.meshes.push_back(mesh);
  tinygltf::Node hips, arm, body;
  hips.name = "hips";
  hips.children = {1};
  arm.name = "arm";
  arm.translation = {0.4, 1.2, 0};
  arm.rotation = {rest.x, rest.y, rest.z, rest.w};
  body.name = "body";
  body.mesh = 0;
  body.skin = 0;
  m.nodes = {hips, arm, body};
  tinygltf::Skin skin;
  skin.joints = {0, 1};
  skin.inverseBindMatrices = ibm_acc;
  m.skins.push_back(skin);
  tinygltf::Scene scene;
  scene.nodes = {0, 2};
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  auto clip = [&](const char* name, int node, const char* path, std::vector<float> values, int type,
                  const char* interpolation = "LINEAR") {
    tinygltf::Animation a;
    a.name = name;
    tinygltf::AnimationSampler s;
    s.input = b.floats({0, 1}, TINYGLTF_TYPE_SCALAR, 1);
    s.output = b.floats(values, type, type == TINYGLTF_TYPE_VEC4 ? 4 : 3);
    s.interpolation = interpolation;
    a.samplers.push_back(s);
    tinygltf::AnimationChannel c;
    c.sampler = 0;
    c.target_node = node;
    c.target_path = path;
    a.channels.push_back(c);
    m.animations.push_back(a);
  };
  const glm::quat q = glm::angleAxis(glm::radians(90.0f), axis);
  clip("turn", 1, "rotation", {rest.x, rest.y, rest.z, rest.w, q.x, q.y, q.z, q.w}, TINYGLTF_TYPE_VEC4);
  clip("slide", 0, "translation", {0, 0, 0, 0.3f, 0, 0.2f}, TINYGLTF_TYPE_VEC3);
  // The same slide as a cubic spline leaving the first key along +X (in, value, out a key).
  clip("glide", 0, "translation", {0, 0, 0, 0, 0, 0, 1, 0, 0, /**/ 0, 0, 0, 0.3f, 0, 0.2f, 0, 0, 0},
       TINYGLTF_TYPE_VEC3, "CUBICSPLINE");
  return b;
}

TEST(Handedness, SkinnedPosesTurnAsTheFileMeansThem) {
  const glm::vec3 pivot(0.4f, 1.2f, 0), v0(0.8f, 1.2f, 0.1f), v1(0.4f, 1.5f, 0);
  for (glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) {
    SCOPED_TRACE("about " + std::to_string(axis.x) + "," + std::to_string(axis.y) + "," +
                 std::to_string(axis.z));
    std::string error;
    auto m = load(off_axis_arm(axis).glb(), &error);
    ASSERT_TRUE(m) << error;
    const auto& body = m->parts.at(0);
    expect_near(body.positions[0], mirrored(v0));
    assets::Pose p;
    assets::rest_pose(m->skeleton, p);
    std::vector<glm::mat4> k;
    auto skinned = [&](int v) {
      assets::skin_matrices(m->skeleton, p, glm::mat4(1.0f), k);
      return assets::skin_vertex(k, body.positions[v], body.joints[v], body.weights[v]);
    };
    // The rest pose is the bind pose: bones and inverse binds are mirrored alike.
    expect_near(skinned(0), mirrored(v0));
    expect_near(glm::vec3(assets::bone_global(m->skeleton, p, 1)[3]), mirrored(pivot));
    // The clip's end: the file's turn worked out in the file's space, then mirrored.
    assets::sample_clip(*m->find_clip("turn"), 1.0f, p);
    const glm::mat4 turn = glm::translate(glm::mat4(1.0f), pivot) *
                           glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), axis) *
                           glm::translate(glm::mat4(1.0f), -pivot);
    expect_near(skinned(0), mirrored(glm::vec3(turn * glm::vec4(v0, 1.0f))));
    expect_near(skinned(1), mirrored(glm::vec3(turn * glm::vec4(v1, 1.0f))));
    // The same turn as the arm's rest rotation in the file gives the bone the same place
    // and orientation as the clip does: node rotations and animated ones agree.
    const glm::mat4 animated = assets::bone_global(m->skeleton, p, 1);
    auto turned = load(off_axis_arm(axis, glm::angleAxis(glm::radians(90.0f), axis)).glb(), &error);
    ASSERT_TRUE(turned) << error;
    assets::Pose rest;
    assets::rest_pose(turned->skeleton, rest);
    const glm::mat4 still = assets::bone_global(turned->skeleton, rest, 1);
    for (int c = 0; c < 4; ++c) expect_near(glm::vec3(animated[c]), glm::vec3(still[c]));
    // Animated translations are mirrored too.
    assets::rest_pose(m->skeleton, p);
    assets::sample_clip(*m->find_clip("slide"), 1.0f, p);
    expect_near(skinned(0), mirrored(v0 + glm::vec3(0.3f, 0, 0.2f)));
    // Half way along the cubic: 1/8 of the out tangent plus half the way, tangents mirrored too.
    assets::sample_clip(*m->find_clip("glide"), 0.5f, p);
    expect_near(skinned(0), mirrored(v0 + glm::vec3(0.125f + 0.15f, 0, 0.1f)));
  }
}

// The models the game ships keep to the contract the renderer and the animator rely on.
TEST(ShippedModels, CharactersKeepToTheAssetContract) {
  const std::filesystem::path dir = std::filesystem::path(FD_SOURCE_SCENES) / ".." / "assets" / "characters";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no character models yet";
  const char* bones[] = {"hips",        "spine",       "chest",       "neck",        "head",
                         "shoulder.L",  "upper_arm.L", "lower_arm.L", "hand.L",      "shoulder.R",
                         "upper_arm.R", "lower_arm.R", "hand.R",      "upper_leg.L", "lower_leg.L",
                         "foot.L",      "upper_leg.R", "lower_leg.R", "foot.R"};
  // What the animator needs of every character; the cutscene clips are checked where present.
  const char* needed[] = {"idle", "walk", "run", "carry"};
  const std::map<std::string, bool> loops = {
      {"idle", true},    {"walk", true},    {"run", true},    {"carry", true}, {"sit", true},
      {"lie", true},     {"sleep", true},   {"wake", false},  {"talk", true},  {"brush", true},
      {"cook", true},    {"serve", false},  {"vacuum", true}, {"yoga", true},  {"treadmill", true},
      {"weights", true}, {"crouch", false}, {"drive", true},  {"wave", false}, {"getin", false},
      {"getout", false}};
  const std::map<std::string, std::vector<std::string>> outfits = {
      {"mother", {"motherdress1", "motherdress2", "motherdress3", "yoga", "gym", "nightdress"}},
      {"son", {"boyclothe1", "boycloth2", "pyjamas"}},
      {"daughter", {"girlcloth1", "girlcloth2", "pyjamas"}},
      {"husband", {"home", "office"}},
      {"plumber", {"overalls"}}};
  int seen = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir)) {
    if (f.path().extension() != ".glb") continue;
    ++seen;
    const std::string id = f.path().stem().string();
    SCOPED_TRACE(f.path().string());
    std::string error;
    auto m = assets::load_model_file(f.path().string(), {}, &error);
    ASSERT_TRUE(m) << error;
    for (const char* b : bones) EXPECT_GE(m->skeleton.find(b), 0) << "bone " << b;
    for (const char* c : needed) EXPECT_TRUE(m->find_clip(c)) << "clip " << c;
    for (const assets::Clip& c : m->clips) {
      auto it = loops.find(c.name);
      if (it == loops.end()) continue;
      EXPECT_EQ(c.loop, it->second) << "clip " << c.name << " loop";
      EXPECT_GT(c.duration, 0.0f) << "clip " << c.name;
    }
    for (const char* c : {"walk", "run", "carry"})
      if (auto* clip = m->find_clip(c)) { EXPECT_GT(clip->speed, 0.0f) << c; }
    EXPECT_GE(m->find_part("body"), 0);
    EXPECT_GE(m->find_part("hair"), 0);
    // The exporter writes nodes in name order: the scenes name the outfit they want.
    auto want = outfits.count(id) ? outfits.at(id) : std::vector<std::string>{"default"};
    auto have = m->outfits();
    std::sort(want.begin(), want.end());
    std::sort(have.begin(), have.end());
    EXPECT_EQ(have, want);
    const float h = m->bounds_max.y - m->bounds_min.y;
    const bool child = id == "son" || id == "daughter";
    EXPECT_GT(h, child ? 1.0f : 1.55f);
    EXPECT_LT(h, child ? 1.35f : 1.9f);
  }
  if (seen == 0) GTEST_SKIP() << "no character models yet";
}

// The shipped characters stand the right way round: facing +Z, their left (".L") at -X and
// their right at +X, they sit facing +Z, and the wave is made with the right hand, as the
// clip means it.
TEST(ShippedModels, CharactersHaveTheirRightHandOnTheRight) {
  const std::filesystem::path dir = std::filesystem::path(FD_SOURCE_SCENES) / ".." / "assets" / "characters";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no character models yet";
  for (const auto& f : std::filesystem::directory_iterator(dir)) {
    if (f.path().extension() != ".glb") continue;
    SCOPED_TRACE(f.path().string());
    std::string error;
    auto m = assets::load_model_file(f.path().string(), {false}, &error);
    ASSERT_TRUE(m) << error;
    const assets::Skeleton& s = m->skeleton;
    const int left = s.find("hand.L"), right = s.find("hand.R"), head = s.find("head");
    ASSERT_TRUE(left >= 0 && right >= 0 && head >= 0);
    assets::Pose p;
    assets::rest_pose(s, p);
    auto where = [&](int bone) { return glm::vec3(assets::bone_global(s, p, bone)[3]); };
    EXPECT_LT(where(left).x, -0.1f);
    EXPECT_GT(where(right).x, 0.1f);
    for (const char* b : {"foot.L", "upper_arm.L"}) EXPECT_LT(where(s.find(b)).x, 0.0f) << b;
    for (const char* b : {"foot.R", "upper_arm.R"}) EXPECT_GT(where(s.find(b)).x, 0.0f) << b;
    // Seated, the thighs run forward: the knees are ahead of the hips (+Z), as a model faces.
    if (const assets::Clip* sit = m->find_clip("sit")) {
      assets::sample_clip(*sit, 0.0f, p);
      for (const char* knee : {"lower_leg.L", "lower_leg.R"})
        EXPECT_GT(where(s.find(knee)).z, where(s.find("hips")).z + 0.2f) << knee;
      assets::rest_pose(s, p);
    }
    const assets::Clip* wave = m->find_clip("wave");
    if (!wave) continue;
    assets::sample_clip(*wave, wave->duration * 0.5f, p);
    EXPECT_GT(where(right).y, where(head).y) << "the right hand is up";
    EXPECT_GT(where(right).x, 0.0f) << "on the right";
    EXPECT_LT(where(left).y, where(head).y - 0.4f) << "the left hand stays down";
  }
}

// Seen from behind (the chase camera), whoever drives shows over the seat backs: in the drive
// clip the head of each adult, seated at the car's driver origin, is above everything of the
// car body behind the driver's seat, up to the roof.
TEST(ShippedModels, TheDriversHeadShowsAboveTheSeatBacks) {
  const std::filesystem::path root = std::filesystem::path(FD_SOURCE_SCENES) / ".." / "assets";
  const std::filesystem::path car_file = root / "props" / "car_body.glb";
  if (!std::filesystem::exists(car_file)) GTEST_SKIP() << "no car model yet";
  std::string error;
  auto car = assets::load_model_file(car_file.string(), {true}, &error);
  ASSERT_TRUE(car) << error;
  // The driver's origin in the car body (assets/props/README.md), the seat behind it.
  const glm::vec3 origin(0.37f, 0.2f, -0.15f);
  const float roof = 1.3f;
  float seat_top = -1.0f;
  for (const assets::MeshPart& part : car->parts)
    for (const glm::vec3& v : part.positions)
      if (std::abs(v.x - origin.x) < 0.2f && v.z < origin.z - 0.15f && v.z > -0.9f && v.y < roof)
        seat_top = std::max(seat_top, v.y);
  ASSERT_GT(seat_top, 0.5f) << "no seat back found behind the driver";
  for (const char* id : {"mother", "husband", "plumber", "driver"}) {
    SCOPED_TRACE(id);
    auto m =
        assets::load_model_file((root / "characters" / (std::string(id) + ".glb")).string(), {false}, &error);
    ASSERT_TRUE(m) << error;
    const assets::Clip* drive = m->find_clip("drive");
    ASSERT_NE(drive, nullptr);
    const assets::Skeleton& s = m->skeleton;
    const int head = s.find("head");
    ASSERT_GE(head, 0);
    assets::Pose p;
    assets::rest_pose(s, p);
    for (float t : {0.0f, 0.5f}) {
      assets::sample_clip(*drive, drive->duration * t, p);
      const float y = origin.y + glm::vec3(assets::bone_global(s, p, head)[3]).y;
      EXPECT_GT(y, seat_top + 0.02f) << "the head at " << y << " m, the seat back's top at " << seat_top;
    }
  }
}

}  // namespace
}  // namespace fd
