/*
 * Builds a complete glTF model in memory, with no asset files. The builder appends raw bytes to
 * one shared buffer and hands back accessor indices, which the character function then puts into
 * mesh primitives, the skin and the animation samplers. Links between nodes, meshes, skins and
 * accessors are plain indices into the model's vectors, so insertion order carries meaning. The
 * model stays open to edits until glb() serialises it.
 */
#pragma once
// Small glTF models written in code for the loader and skinning tests: a two-bone character
// ("hips" at the origin, "spine" 1 m above it) with a body, an outfit and rigid hair, and a
// few clips. Tests break the tinygltf::Model (or the bytes) to make bad files.
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace fd::test {

// Each added array gets its own buffer view and accessor, so a test can damage one without
// touching its neighbours.
class GltfBuilder {
 public:
  tinygltf::Model m;

  GltfBuilder() {
    m.asset.version = "2.0";
    // add() indexes buffers[0] unchecked, so this one must exist first.
    m.buffers.emplace_back();
  }

  // per is the component count of one element and must agree with type: 12 floats as VEC3 with per
  // 3 give 48 bytes and a count of 4.
  int floats(const std::vector<float>& v, int type, int per) {
    return add(reinterpret_cast<const unsigned char*>(v.data()), v.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT,
               type, v.size() / per);
  }
  int u8(const std::vector<unsigned char>& v, int type, int per) {
    return add(v.data(), v.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, type, v.size() / per);
  }
  int u16(const std::vector<unsigned short>& v) {
    return add(reinterpret_cast<const unsigned char*>(v.data()), v.size() * 2,
               TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, v.size());
  }

  std::vector<unsigned char> glb() const {
    tinygltf::TinyGLTF w;
    std::ostringstream out;
    // The two flags turn pretty-printing off and the binary container on.
    w.WriteGltfSceneToStream(&m, out, false, true);
    const std::string s = out.str();
    return {s.begin(), s.end()};
  }

 private:
  int add(const unsigned char* p, std::size_t bytes, int ctype, int type, std::size_t count) {
    // Zero padding starts each view on a 4-byte boundary, as float data needs: after 6 bytes, two
    // zeros follow. The padding belongs to no view's length.
    auto& data = m.buffers[0].data;
    while (data.size() % 4) data.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    // Must be read after the padding and before the insert, which moves the end.
    v.byteOffset = data.size();
    v.byteLength = bytes;
    data.insert(data.end(), p, p + bytes);
    m.bufferViews.push_back(v);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
    a.componentType = ctype;
    a.type = type;
    a.count = count;
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size()) - 1;
  }
};

// A repeated key keeps its last value.
inline tinygltf::Value extras(std::initializer_list<std::pair<const char*, tinygltf::Value>> kv) {
  tinygltf::Value::Object o;
  for (auto& [k, v] : kv) o[k] = v;
  return tinygltf::Value(o);
}

// Vertices of the body: 0 at the feet (hips only), 1 at the top (spine only), 2 half and half
// at (1, 1, 0), 3 on the spine at (0, 1.5, 0).
inline GltfBuilder two_bone_character() {
  GltfBuilder b;
  tinygltf::Model& m = b.m;
  const int pos = b.floats({0, 0, 0, 0, 2, 0, 1, 1, 0, 0, 1.5f, 0}, TINYGLTF_TYPE_VEC3, 3);
  const int nor = b.floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC3, 3);
  const int col = b.floats({1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC4, 4);
  // These number entries of skin.joints, not nodes: 0 is the hips (node 1), 1 the spine (node 2).
  const int jts = b.u8({0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0}, TINYGLTF_TYPE_VEC4, 4);
  const int wts = b.floats({1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0}, TINYGLTF_TYPE_VEC4, 4);
  const int idx = b.u16({0, 2, 1, 0, 3, 2});
  // Inverse binds: hips at the origin, spine 1 m up.
  const int ibm = b.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,  //
                            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
                           TINYGLTF_TYPE_MAT4, 16);
  tinygltf::Material mat;
  // glTF multiplies this with the vertex colour: red (1, 0, 0) becomes (0.5, 0, 0), so leaving out
  // either factor shows.
  mat.pbrMetallicRoughness.baseColorFactor = {0.5, 1.0, 1.0, 1.0};
  m.materials.push_back(mat);

  // The meshes differ only in name. They share accessors and material 0, so a change to one
  // accessor reaches all three.
  auto skinned_mesh = [&](const char* name) {
    tinygltf::Mesh mesh;
    mesh.name = name;
    tinygltf::Primitive p;
    p.attributes = {
        {"POSITION", pos}, {"NORMAL", nor}, {"COLOR_0", col}, {"JOINTS_0", jts}, {"WEIGHTS_0", wts}};
    p.indices = idx;
    p.material = 0;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    mesh.primitives.push_back(p);
    m.meshes.push_back(mesh);
    return static_cast<int>(m.meshes.size()) - 1;
  };
  const int body = skinned_mesh("body");
  const int outfit = skinned_mesh("outfit:red");
  const int outfit2 = skinned_mesh("outfit:blue");
  // Hair: unskinned, a child of the spine: one triangle 0.5 m above it.
  const int hpos = b.floats({0, 0.5f, 0, 0.1f, 0.5f, 0, 0, 0.5f, 0.1f}, TINYGLTF_TYPE_VEC3, 3);
  tinygltf::Mesh hair;
  tinygltf::Primitive hp;
  hp.attributes = {{"POSITION", hpos}};
  hp.mode = TINYGLTF_MODE_TRIANGLES;
  hair.primitives.push_back(hp);
  m.meshes.push_back(hair);

  tinygltf::Node armature, hips, spine, nbody, noutfit, noutfit2, nhair;
  armature.name = "Armature";
  // Children, skin joints and clip targets all index the m.nodes list below; reordering it means
  // renumbering them.
  armature.children = {1, 3, 4, 5};
  hips.name = "hips";
  hips.children = {2};
  spine.name = "spine";
  // Cancels the -1 in the spine's inverse bind, so the rest pose leaves vertices where they are.
  spine.translation = {0, 1, 0};
  spine.children = {6};
  nbody.name = "body";
  nbody.mesh = body;
  nbody.skin = 0;
  noutfit.name = "outfit:red";
  noutfit.mesh = outfit;
  noutfit.skin = 0;
  noutfit2.name = "outfit:blue";
  noutfit2.mesh = outfit2;
  noutfit2.skin = 0;
  nhair.name = "hair";
  // The fourth mesh pushed, after the three skinned ones; a mesh inserted earlier shifts this
  // number.
  nhair.mesh = 3;
  m.nodes = {armature, hips, spine, nbody, noutfit, noutfit2, nhair};
  tinygltf::Skin skin;
  skin.joints = {1, 2};
  skin.inverseBindMatrices = ibm;
  m.skins.push_back(skin);
  tinygltf::Scene scene;
  scene.nodes = {0};
  m.scenes.push_back(scene);
  m.defaultScene = 0;

  // Clips: "bend" turns the spine 90 degrees about +Z in 1 s; "walk" (1.5 m/s) and "run"
  // (4 m/s) move the hips; "idle" holds still.
  const float h = std::sqrt(0.5f);
  // Appends one sampler and one channel per clip. Values are split by 4 for VEC4 and by 3
  // otherwise, so other types need a new case.
  auto clip = [&](const char* name, int node, const char* path, std::vector<float> times,
                  std::vector<float> values, int type, tinygltf::Value ex) {
    tinygltf::Animation a;
    a.name = name;
    tinygltf::AnimationSampler s;
    s.input = b.floats(times, TINYGLTF_TYPE_SCALAR, 1);
    s.output = b.floats(values, type, type == TINYGLTF_TYPE_VEC4 ? 4 : 3);
    s.interpolation = "LINEAR";
    a.samplers.push_back(s);
    tinygltf::AnimationChannel c;
    c.sampler = 0;
    c.target_node = node;
    c.target_path = path;
    a.channels.push_back(c);
    a.extras = ex;
    m.animations.push_back(a);
  };
  clip("idle", 2, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1}, TINYGLTF_TYPE_VEC4,
       extras({{"loop", tinygltf::Value(true)}}));
  // Quaternions are x, y, z, w: h is both sin 45 and cos 45, the half angle of 90 degrees.
  clip("bend", 2, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, h, h}, TINYGLTF_TYPE_VEC4,
       extras({{"loop", tinygltf::Value(false)}}));
  // Here "loop" is the number 1, where the other clips use a bool.
  clip("walk", 1, "translation", {0, 1}, {0, 0, 0, 0, 0.05f, 0}, TINYGLTF_TYPE_VEC3,
       extras({{"loop", tinygltf::Value(1)}, {"speed", tinygltf::Value(1.5)}}));
  clip("run", 1, "translation", {0, 0.5f}, {0, 0, 0, 0, 0.1f, 0}, TINYGLTF_TYPE_VEC3,
       extras({{"loop", tinygltf::Value(true)}, {"speed", tinygltf::Value(4.0)}}));
  clip("carry", 1, "translation", {0, 1}, {0, 0, 0, 0, 0.02f, 0}, TINYGLTF_TYPE_VEC3,
       extras({{"loop", tinygltf::Value(true)}, {"speed", tinygltf::Value(1.2)}}));
  // Both keys are equal, which holds the hips, and the spine and hair under them, 0.5 m down.
  clip("sit", 1, "translation", {0, 1}, {0, -0.5f, 0, 0, -0.5f, 0}, TINYGLTF_TYPE_VEC3,
       extras({{"loop", tinygltf::Value(true)}}));
  clip("vacuum", 2, "rotation", {0, 2}, {0, 0, 0, 1, 0, 0, 0, 1}, TINYGLTF_TYPE_VEC4,
       extras({{"loop", tinygltf::Value(true)}}));
  // Links are indices, not pointers, so they stay valid in the returned builder.
  return b;
}

}  // namespace fd::test
