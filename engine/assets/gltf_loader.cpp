// glTF 2.0 binary files through tinygltf, checked as they are read: every accessor against
// its buffer, every index against what it indexes, every joint against the skin. What tinygltf
// accepts but we cannot draw or animate is an error naming the file and the element.
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <limits>
#include <map>
#include <stdexcept>

#include "engine/assets/model.hpp"

namespace fd::assets {

// The result is the joint's place in the skin, the same numbering Bone::parent and Channel::bone
// use. If two bones share a name the first wins; -1 means none, so test it before indexing.
int Skeleton::find(std::string_view name) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

// The loader merges meshes of the same name into one part, so in a loaded model at most one part
// matches.
int Model::find_part(std::string_view name) const {
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (parts[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer leads into `clips`: it holds only while the model lives and that vector is not
// changed.
const Clip* Model::find_clip(std::string_view name) const {
  for (const Clip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

// An outfit is a part whose name starts with "outfit:", seven characters that are cut off here:
// "outfit:work" is listed as "work". The names are there even when the model was loaded without
// meshes.
std::vector<std::string> Model::outfits() const {
  std::vector<std::string> out;
  for (const MeshPart& p : parts)
    if (p.name.rfind("outfit:", 0) == 0) out.push_back(p.name.substr(7));
  return out;
}

// Compares without building a string. The length test comes first: for "work" only names of 4 + 7
// = 11 characters go on to the prefix and the tail.
bool Model::has_outfit(std::string_view name) const {
  for (const MeshPart& p : parts)
    if (p.name.size() == name.size() + 7 && p.name.rfind("outfit:", 0) == 0 &&
        std::string_view(p.name).substr(7) == name)
      return true;
  return false;
}

namespace {

// Thrown through fail() from any depth of Reader and Builder and caught in load_model_memory,
// which turns it into the error text. The message leaves out the file's name, since that is put in
// front there.
struct BadFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& what) { throw BadFile(what); }

// Limits that keep a hostile file from asking for gigabytes.
constexpr std::size_t kMaxElements = 4u << 20;  // per accessor
// 256 << 20 is 268435456 bytes, which also keeps the size within the unsigned int that tinygltf's
// parse call takes.
constexpr std::size_t kMaxFileBytes = 256u << 20;

// 0 stands for a type the loader does not read, such as a 2x2 or 3x3 matrix. Callers compare the
// result with the count they want, which is never 0, so these types are refused.
int components_of(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 0;
  }
}

// 0 marks a component type that is not read, among them signed 32-bit integers and doubles;
// Reader::floats turns it into an error before any size is worked out from it.
int bytes_of(int component_type) {
  switch (component_type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
  }
}

// Reads an accessor as floats (normalised integers mapped to 0..1 or -1..1, plain integers
// as their value), `want` components an element. Everything is checked against the buffer.
class Reader {
 public:
  // Keeps a reference only, so the tinygltf model must outlive the reader.
  explicit Reader(const tinygltf::Model& m) : m_(m) {}

  std::vector<float> floats(int index, int want, const std::string& what, std::size_t* count_out) const {
    const tinygltf::Accessor& a = accessor(index, what);
    const int comps = components_of(a.type);
    if (comps != want)
      fail(what + ": accessor " + std::to_string(index) + " has " + std::to_string(comps) +
           " components an element, " + std::to_string(want) + " expected");
    const int csize = bytes_of(a.componentType);
    if (csize == 0) fail(what + ": accessor " + std::to_string(index) + " has an unknown component type");
    const std::size_t count = a.count;
    const std::uint8_t* base = nullptr;
    std::size_t stride = 0;
    // After this call each of the `count` elements can be read at base + i * stride without
    // further checks. With no elements base is null, and the loop below does not run.
    locate(a, index, comps * csize, what, base, stride);
    std::vector<float> out(count * comps);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* e = base + i * stride;
      for (int c = 0; c < comps; ++c)
        out[i * comps + c] = component(e + c * csize, a.componentType, a.normalized);
    }
    // Infinities and NaNs stop here, so code that takes positions, weights or key times from this
    // method need not test for them again.
    for (float v : out)
      if (!std::isfinite(v))
        fail(what + ": accessor " + std::to_string(index) + " holds a value that is not a number");
    if (count_out) *count_out = count;
    return out;
  }

  // Integers (indices, joints), checked to be below `limit`.
  std::vector<std::uint32_t> uints(int index, int want, std::uint32_t limit, const std::string& what) const {
    const tinygltf::Accessor& a = accessor(index, what);
    const int comps = components_of(a.type);
    if (comps != want) fail(what + ": accessor " + std::to_string(index) + " has the wrong element type");
    // Signed and float types are refused, which leaves csize as 1, 2 or 4, the three widths the
    // loop below handles.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      fail(what + ": accessor " + std::to_string(index) + " must hold unsigned integers");
    const int csize = bytes_of(a.componentType);
    const std::uint8_t* base = nullptr;
    std::size_t stride = 0;
    locate(a, index, comps * csize, what, base, stride);
    std::vector<std::uint32_t> out(a.count * comps);
    for (std::size_t i = 0; i < a.count; ++i) {
      for (int c = 0; c < comps; ++c) {
        const std::uint8_t* p = base + i * stride + c * csize;
        std::uint32_t v = 0;
        if (csize == 1)
          v = *p;
        else if (csize == 2) {
          std::uint16_t s;
          // Copied byte by byte because nothing here checks that the address is aligned for the
          // wider type; component() does the same.
          std::memcpy(&s, p, 2);
          v = s;
        } else
          std::memcpy(&v, p, 4);
        // `limit` is a count, so the largest value let through is limit - 1: with 19 bones, joint
        // 18 passes and 19 fails. A limit of 0 refuses every value.
        if (v >= limit)
          fail(what + ": accessor " + std::to_string(index) + " holds " + std::to_string(v) +
               ", beyond the " + std::to_string(limit) + " it may index");
        out[i * comps + c] = v;
      }
    }
    return out;
  }

  std::size_t count(int index, const std::string& what) const { return accessor(index, what).count; }

 private:
  // The way in for every accessor read: it checks the index, refuses sparse accessors and caps the
  // count before a caller allocates memory by that count.
  const tinygltf::Accessor& accessor(int index, const std::string& what) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_.accessors.size())
      fail(what + ": accessor " + std::to_string(index) + " does not exist");
    const tinygltf::Accessor& a = m_.accessors[index];
    if (a.sparse.isSparse) fail(what + ": accessor " + std::to_string(index) + " is sparse (not supported)");
    if (a.count > kMaxElements) fail(what + ": accessor " + std::to_string(index) + " is too large");
    return a;
  }

  // Finds where an accessor's data starts and how far apart its elements lie, having checked the
  // chain accessor, view, buffer. `elem` is the size of one element in bytes.
  void locate(const tinygltf::Accessor& a, int index, std::size_t elem, const std::string& what,
              const std::uint8_t*& base, std::size_t& stride) const {
    const std::string name = what + ": accessor " + std::to_string(index);
    if (a.count == 0) {
      base = nullptr;
      stride = elem;
      return;
    }
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m_.bufferViews.size())
      fail(name + " has no buffer view");
    const tinygltf::BufferView& v = m_.bufferViews[a.bufferView];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m_.buffers.size())
      fail(name + " names no buffer");
    const std::vector<unsigned char>& data = m_.buffers[v.buffer].data;
    // A byteStride of 0 means the elements are packed. Otherwise they are interleaved with other
    // data, and a stride below the element's size would make them overlap.
    stride = v.byteStride ? v.byteStride : elem;
    if (stride < elem) fail(name + " has a stride shorter than its element");
    // The view must lie in the buffer and the accessor's elements in the view.
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
      fail(name + ": its view lies outside the buffer");
    // The last element needs its own bytes but no padding after it. Three elements of 12 bytes
    // with stride 16 at offset 4 need 4 + 16 * 2 + 12 = 48 bytes. The test for `need` below the
    // offset catches a sum that wrapped round.
    const std::size_t need = a.byteOffset + stride * (a.count - 1) + elem;
    if (a.byteOffset > v.byteLength || need > v.byteLength || need < a.byteOffset)
      fail(name + " reaches past the end of its view");
    base = data.data() + v.byteOffset + a.byteOffset;
  }

  // Turns one stored number into a float. Normalised signed values are held at -1 because the type
  // reaches one step further down than up: a byte of -128 gives -128 / 127, about -1.008, and
  // becomes -1.
  static float component(const std::uint8_t* p, int type, bool normalized) {
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? *p / 255.0f : *p;
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto s = static_cast<std::int8_t>(*p);
        return normalized ? std::max(s / 127.0f, -1.0f) : s;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t s;
        std::memcpy(&s, p, 2);
        return normalized ? s / 65535.0f : s;
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t s;
        std::memcpy(&s, p, 2);
        return normalized ? std::max(s / 32767.0f, -1.0f) : s;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t u;
        std::memcpy(&u, p, 4);
        return static_cast<float>(u);
      }
    }
    return 0.0f;
  }

  const tinygltf::Model& m_;
};

// glTF is right-handed: +Y up, a model faces +Z and its left side is at +X. The engine's world
// is left-handed with +X to the right, so a file taken as it is comes out mirrored (sign texts
// read backwards, a right hand is drawn on the left). Mirroring X converts one into the other
// and keeps +Z forward, so props keep facing the way the scenes turn them. This is the one
// place where that happens: every position, direction, node transform, inverse bind and
// animation value the loader reads passes through these.
glm::vec3 to_engine(const glm::vec3& v) { return {-v.x, v.y, v.z}; }
// A rotation seen in the mirror: about X it turns the same way, about Y and Z the other way.
glm::quat to_engine(const glm::quat& q) { return glm::quat(q.w, q.x, -q.y, -q.z); }
// m seen in the mirror, M * m * M with M = diag(-1, 1, 1, 1): what involves X once changes sign.
glm::mat4 to_engine(glm::mat4 m) {
  // Row 0 and column 0 each change sign, and m[0][0], which lies in both, would change twice and
  // so is left alone. The translation's x is m[3][0]: a node at x = 2 in the file ends up at x =
  // -2.
  for (int i = 1; i < 4; ++i) {
    m[0][i] = -m[0][i];
    m[i][0] = -m[i][0];
  }
  return m;
}

// glTF stores x, y, z, w while glm's constructor takes w first. The caller must have checked that
// there are four numbers. Normalised so that a rounded quaternion does not bring a scale into the
// matrix.
glm::quat file_rotation(const std::vector<double>& r) {
  return glm::normalize(glm::quat(static_cast<float>(r[3]), static_cast<float>(r[0]),
                                  static_cast<float>(r[1]), static_cast<float>(r[2])));
}

// The node's transform relative to its parent, in the engine's space.
glm::mat4 node_local(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[i]);
    return to_engine(m);
  }
  // Built as translation * rotation * scale, so a point is scaled first and moved last, as glTF
  // defines it. A missing piece leaves the identity. The scale needs no to_engine: a diagonal
  // matrix is the same in the mirror.
  glm::mat4 m(1.0f);
  if (n.translation.size() == 3)
    m = glm::translate(m, to_engine(glm::vec3(n.translation[0], n.translation[1], n.translation[2])));
  if (n.rotation.size() == 4) m *= glm::mat4_cast(to_engine(file_rotation(n.rotation)));
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Fills the bone's rest pose as separate parts, which an animation can replace one by one. It is
// already in the engine's space, as node_local is; parts the node does not give keep the Bone's
// defaults.
void node_trs(const tinygltf::Node& n, Bone& b) {
  if (n.matrix.size() == 16) {
    // Decompose a plain TRS matrix (no shear, as exporters write for bones).
    const glm::mat4 m = node_local(n);
    b.translation = glm::vec3(m[3]);
    // The length of each of the first three columns is the scale along that axis. Dividing the
    // columns by it leaves a pure rotation for quat_cast; the floor of 1e-8 keeps a bone scaled to
    // nothing from dividing by zero.
    b.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
    const glm::mat3 r =
        glm::mat3(glm::vec3(m[0]) / std::max(b.scale.x, 1e-8f), glm::vec3(m[1]) / std::max(b.scale.y, 1e-8f),
                  glm::vec3(m[2]) / std::max(b.scale.z, 1e-8f));
    b.rotation = glm::normalize(glm::quat_cast(r));
    return;
  }
  if (n.translation.size() == 3)
    b.translation = to_engine(glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  if (n.rotation.size() == 4) b.rotation = to_engine(file_rotation(n.rotation));
  if (n.scale.size() == 3) b.scale = glm::vec3(n.scale[0], n.scale[1], n.scale[2]);
}

bool finite(const glm::mat4& m) {
  for (int i = 0; i < 16; ++i)
    if (!std::isfinite(glm::value_ptr(m)[i])) return false;
  return true;
}

// A number or a bool from extras: Blender writes bools as integers.
bool extra_number(const tinygltf::Value& extras, const char* key, double& out) {
  if (!extras.IsObject() || !extras.Has(key)) return false;
  const tinygltf::Value& v = extras.Get(key);
  if (v.IsBool())
    out = v.Get<bool>() ? 1.0 : 0.0;
  else if (v.IsNumber())
    out = v.GetNumberAsDouble();
  else
    return false;
  return std::isfinite(out);
}

// Fills `out` from a parsed file in one pass of build(). The first problem throws, leaving `out`
// half filled, so the caller must drop it then. `g` and `out` are held by reference and must
// outlive the builder.
class Builder {
 public:
  Builder(const tinygltf::Model& g, Model& out, const LoadOptions& opt)
      : g_(g), out_(out), opt_(opt), read_(g) {}

  // The order matters. The parents come first and are proved free of cycles, since global_of and
  // the joint search walk them to the root. skeleton() then fills node_bone_ and the bones, which
  // meshes() needs for joint indices and rigid parts, and clips() for its targets.
  void build() {
    parents_.assign(g_.nodes.size(), -1);
    for (std::size_t i = 0; i < g_.nodes.size(); ++i) {
      for (int c : g_.nodes[i].children) {
        if (c < 0 || static_cast<std::size_t>(c) >= g_.nodes.size())
          fail("node " + node_name(i) + " has a child that does not exist");
        // One slot a node can hold only one parent, so a second claim is an error instead of an
        // overwrite. A node listed twice by the same parent, or naming itself as its child, fails
        // here too.
        if (parents_[c] != -1 || static_cast<std::size_t>(c) == i)
          fail("node " + node_name(c) + " has more than one parent");
        parents_[c] = static_cast<int>(i);
      }
    }
    // No cycles: every chain of parents ends.
    for (std::size_t i = 0; i < g_.nodes.size(); ++i) {
      std::size_t steps = 0;
      // In a proper tree of 3 nodes a chain has at most 2 steps. A walk that gets past the number
      // of nodes must have come back to one it had visited, and would never end.
      for (int p = parents_[i]; p != -1; p = parents_[p])
        if (++steps > g_.nodes.size()) fail("the node hierarchy has a cycle");
    }
    globals_.resize(g_.nodes.size());
    for (std::size_t i = 0; i < g_.nodes.size(); ++i) globals_[i] = global_of(static_cast<int>(i));
    skeleton();
    meshes();
    out_.has_meshes = opt_.meshes;
    clips();
  }

 private:
  std::string node_name(std::size_t i) const {
    if (i < g_.nodes.size() && !g_.nodes[i].name.empty()) return "'" + g_.nodes[i].name + "'";
    return std::to_string(i);
  }

  // Multiplies the local transforms from the node up to its root, each parent on the left. Every
  // factor is already mirrored, so the product is in the engine's space as well.
  glm::mat4 global_of(int i) const {
    glm::mat4 m = node_local(g_.nodes[i]);
    for (int p = parents_[i]; p != -1; p = parents_[p]) m = node_local(g_.nodes[p]) * m;
    return m;
  }

  void skeleton() {
    if (g_.skins.size() > 1) fail("has " + std::to_string(g_.skins.size()) + " skins; one is allowed");
    // Filled before the early return, so that a file without a skin still has a -1 for each node:
    // bone_above and clips() index this table without asking whether there is a skeleton.
    node_bone_.assign(g_.nodes.size(), -1);
    if (g_.skins.empty()) return;
    const tinygltf::Skin& skin = g_.skins[0];
    if (skin.joints.empty()) fail("skin 0 has no joints");
    if (skin.joints.size() > static_cast<std::size_t>(kMaxBones))
      fail("skin 0 has " + std::to_string(skin.joints.size()) + " joints; at most " +
           std::to_string(kMaxBones));
    Skeleton& s = out_.skeleton;
    s.bones.resize(skin.joints.size());
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
      const int n = skin.joints[j];
      if (n < 0 || static_cast<std::size_t>(n) >= g_.nodes.size())
        fail("skin 0: joint " + std::to_string(j) + " names no node");
      // node_bone_ gives a node a single joint, so a node listed twice would make the table lose
      // one of the two. This loop must finish before the next one, which asks of any node above a
      // joint whether it is a joint itself.
      if (node_bone_[n] != -1) fail("skin 0: node " + node_name(n) + " is a joint twice");
      node_bone_[n] = static_cast<int>(j);
    }
    std::vector<float> ibm;
    if (skin.inverseBindMatrices >= 0) {
      std::size_t count = 0;
      ibm = read_.floats(skin.inverseBindMatrices, 16, "skin 0 inverse bind matrices", &count);
      if (count < skin.joints.size()) fail("skin 0 has fewer inverse bind matrices than joints");
    }
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
      const int n = skin.joints[j];
      Bone& b = s.bones[j];
      b.name = g_.nodes[n].name;
      node_trs(g_.nodes[n], b);
      // The nearest joint above it is its parent; nodes between are folded into `base`
      // only for roots (exporters put no plain node between two joints).
      int p = parents_[n];
      while (p != -1 && node_bone_[p] == -1) p = parents_[p];
      // A root bone has no bone above it to carry the transforms of the plain nodes there, so
      // `base` keeps them: with armature > hips > spine, hips gets the armature's global transform
      // as its base, and spine has hips as its parent.
      b.parent = p == -1 ? -1 : node_bone_[p];
      if (b.parent == -1) {
        b.base = parents_[n] == -1 ? glm::mat4(1.0f) : globals_[parents_[n]];
      } else if (parents_[n] != p) {
        fail("skin 0: joint " + node_name(n) + " hangs below a node that is not a joint");
      }
      if (!ibm.empty()) {
        for (int k = 0; k < 16; ++k) glm::value_ptr(b.inverse_bind)[k] = ibm[j * 16 + k];
        b.inverse_bind = to_engine(b.inverse_bind);
      } else {
        // Without matrices in the file, the pose the nodes stand in is taken as the bind pose: the
        // inverse of a joint's global transform cancels it, so in that pose the skin is not
        // deformed.
        b.inverse_bind = glm::inverse(globals_[n]);
      }
      // Also catches the inverse just made when a joint's scale is zero and the result is not
      // finite.
      if (!finite(b.inverse_bind) || !finite(node_local(g_.nodes[n])))
        fail("skin 0: joint " + node_name(n) + " has a transform that is not a number");
    }
    // Parents before children.
    std::vector<char> placed(s.bones.size(), 0);
    // The file may list joints in any order, so passes are repeated until all are placed. With
    // joint 0 the child of joint 1, the first pass places 1, the second 0, and `order` is {1, 0}.
    // Each pass places at least one, because the hierarchy has no cycle.
    while (s.order.size() < s.bones.size()) {
      for (std::size_t j = 0; j < s.bones.size(); ++j) {
        if (placed[j] || (s.bones[j].parent != -1 && !placed[s.bones[j].parent])) continue;
        placed[j] = 1;
        s.order.push_back(static_cast<int>(j));
      }
    }
  }

  // The nearest joint at or above a node, or -1.
  int bone_above(int node) const {
    for (int p = node; p != -1; p = parents_[p])
      if (node_bone_[p] != -1) return node_bone_[p];
    return -1;
  }

  // Makes the parts from the nodes, not from the mesh list: a mesh no node uses is left out, and
  // one used by two nodes is added twice, each time with that node's placement.
  void meshes() {
    bool any = false;
    for (std::size_t ni = 0; ni < g_.nodes.size(); ++ni) {
      const tinygltf::Node& node = g_.nodes[ni];
      if (node.mesh < 0) continue;
      if (static_cast<std::size_t>(node.mesh) >= g_.meshes.size())
        fail("node " + node_name(ni) + " names a mesh that does not exist");
      // The node's name goes before the mesh's. Nodes that end up with the same name share a part,
      // and their primitives become further sections of it.
      const std::string name = node.name.empty() ? g_.meshes[node.mesh].name : node.name;
      const bool skinned = node.skin >= 0;
      if (skinned && node.skin != 0) fail("node " + node_name(ni) + " names a skin that does not exist");
      MeshPart* part = nullptr;
      for (MeshPart& p : out_.parts)
        if (p.name == name) part = &p;
      if (!part) {
        out_.parts.push_back({});
        // The pointer stays good for this node only: the next push_back on `parts` may move them
        // all. primitive() adds to the part and to the textures, never to `parts`.
        part = &out_.parts.back();
        part->name = name;
      }
      if (!opt_.meshes) continue;  // the part's name only (the outfits), no vertices
      // Unskinned parts are placed by their node; below a joint they follow it rigidly.
      const int rigid_bone = skinned ? -1 : bone_above(static_cast<int>(ni));
      // A skinned mesh ignores its node's transform, as glTF demands, because its joints place it.
      // The others have the node's global transform worked into their vertices.
      const glm::mat4 place = skinned ? glm::mat4(1.0f) : globals_[ni];
      for (std::size_t pi = 0; pi < g_.meshes[node.mesh].primitives.size(); ++pi)
        primitive(*part, g_.meshes[node.mesh].primitives[pi],
                  "mesh " + node_name(ni) + " primitive " + std::to_string(pi), skinned, rigid_bone, place,
                  any);
    }
    // No vertex was read, either because there is none or because meshes were not wanted, so the
    // bounds are a point at the origin.
    if (!any) { out_.bounds_min = out_.bounds_max = glm::vec3(0.0f); }
  }

  // Reads and checks all of the primitive's data first, then appends it to the part. Positions,
  // normals, colours, joints and weights grow together, one entry a vertex, and the indices count
  // from the start of the part.
  void primitive(MeshPart& part, const tinygltf::Primitive& prim, const std::string& what, bool skinned,
                 int rigid_bone, const glm::mat4& place, bool& any) {
    if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) fail(what + ": only triangles are drawn");
    auto attr = [&](const char* n) {
      auto it = prim.attributes.find(n);
      return it == prim.attributes.end() ? -1 : it->second;
    };
    const int pos_i = attr("POSITION");
    if (pos_i < 0) fail(what + " has no POSITION");
    std::size_t n = 0;
    const std::vector<float> pos = read_.floats(pos_i, 3, what + " POSITION", &n);
    // Counts the whole part, not just this primitive, so several primitives under the cap cannot
    // add up to more, and the 32-bit indices below have room.
    if (part.positions.size() + n > kMaxElements) fail(what + ": too many vertices");
    auto same_count = [&](int acc, const char* name) {
      if (read_.count(acc, what + " " + name) != n)
        fail(what + ": " + name + " has not one element a vertex");
    };
    std::vector<float> nor, col, uv, wts;
    std::vector<std::uint32_t> jts;
    if (int a = attr("NORMAL"); a >= 0) {
      same_count(a, "NORMAL");
      nor = read_.floats(a, 3, what + " NORMAL", nullptr);
    }
    int colour_comps = 4;
    if (int a = attr("COLOR_0"); a >= 0) {
      same_count(a, "COLOR_0");
      // Colours may come with or without alpha. Any type but VEC3 is asked for as four components,
      // so that floats() refuses whatever is not a VEC4.
      colour_comps = g_.accessors[a].type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
      col = read_.floats(a, colour_comps, what + " COLOR_0", nullptr);
    }
    glm::vec4 factor(1.0f);
    int texture = -1;
    if (prim.material >= 0) {
      if (static_cast<std::size_t>(prim.material) >= g_.materials.size())
        fail(what + " names a material that does not exist");
      const auto& pbr = g_.materials[prim.material].pbrMetallicRoughness;
      if (pbr.baseColorFactor.size() == 4)
        factor = glm::vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                           pbr.baseColorFactor[3]);
      // Only the base colour is used from the material. Its factor is multiplied into the vertex
      // colours below, while the texture goes with the section.
      if (pbr.baseColorTexture.index >= 0) texture = load_texture(pbr.baseColorTexture.index, what);
    }
    if (texture >= 0) {
      const std::string key =
          "TEXCOORD_" + std::to_string(std::max(
                            0, g_.materials[prim.material].pbrMetallicRoughness.baseColorTexture.texCoord));
      const int a = attr(key.c_str());
      if (a < 0) fail(what + " has a texture but no " + key);
      same_count(a, key.c_str());
      uv = read_.floats(a, 2, what + " " + key, nullptr);
    }
    if (skinned) {
      const int j = attr("JOINTS_0"), w = attr("WEIGHTS_0");
      if (j < 0 || w < 0) fail(what + " is skinned but has no JOINTS_0 and WEIGHTS_0");
      same_count(j, "JOINTS_0");
      same_count(w, "WEIGHTS_0");
      // The limit is the number of bones, so skeleton() must have run. In a file without a skin it
      // is 0, though a node naming one has already been refused in meshes().
      jts = read_.uints(j, 4, static_cast<std::uint32_t>(out_.skeleton.bones.size()), what + " JOINTS_0");
      wts = read_.floats(w, 4, what + " WEIGHTS_0", nullptr);
    }
    std::vector<std::uint32_t> idx;
    if (prim.indices >= 0) {
      idx = read_.uints(prim.indices, 1, static_cast<std::uint32_t>(n), what + " indices");
    } else {
      // Without indices the vertices are taken in threes as they stand, so the numbers 0, 1, 2 and
      // on stand in for them and the rest of the code has one case.
      idx.resize(n);
      for (std::size_t i = 0; i < n; ++i) idx[i] = static_cast<std::uint32_t>(i);
    }
    if (idx.size() % 3 != 0) fail(what + ": its indices are not whole triangles");

    // The file's indices start at 0 for each primitive. If the part already holds 100 vertices,
    // index 5 must become 105.
    const auto base = static_cast<std::uint32_t>(part.positions.size());
    // Normals need the inverse transpose: under a scale that differs by axis, the plain matrix
    // would tilt them off the surface.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(place)));
    // Mirroring X turns every triangle over; a node that mirrors the mesh itself turns it back.
    // Either way the faces stay counter-clockwise seen from their front.
    const bool turn_over = !(glm::determinant(glm::mat3(place)) < 0.0f);
    // uvs are all or nothing within a part.
    if (!uv.empty() && part.uvs.size() < base) part.uvs.resize(base, glm::vec2(0.0f));
    for (std::size_t i = 0; i < n; ++i) {
      glm::vec3 p = to_engine(glm::vec3(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]));
      p = glm::vec3(place * glm::vec4(p, 1.0f));
      part.positions.push_back(p);
      // The first vertex of the model sets both corners. Starting from zero would pull the origin
      // into the bounds of a model that stands away from it.
      if (!any) {
        out_.bounds_min = out_.bounds_max = p;
        any = true;
      }
      out_.bounds_min = glm::min(out_.bounds_min, p);
      out_.bounds_max = glm::max(out_.bounds_max, p);
      glm::vec3 nv =
          nor.empty() ? glm::vec3(0, 1, 0) : to_engine(glm::vec3(nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]));
      nv = nm * nv;
      // The transform may have changed the length, so it is made 1 again; a normal too short to
      // have a direction becomes straight up.
      const float len = glm::length(nv);
      part.normals.push_back(len > 1e-8f ? nv / len : glm::vec3(0, 1, 0));
      glm::vec4 c(1.0f);
      if (!col.empty()) {
        c = glm::vec4(col[i * colour_comps], col[i * colour_comps + 1], col[i * colour_comps + 2],
                      colour_comps == 4 ? col[i * colour_comps + 3] : 1.0f);
      }
      part.colours.push_back(glm::clamp(c * factor, 0.0f, 1.0f));
      // Once a part has uvs, a primitive without them adds zeros, and the resize above fills in
      // for earlier ones. So `uvs` is either empty or as long as `positions`.
      if (!uv.empty())
        part.uvs.emplace_back(uv[i * 2], uv[i * 2 + 1]);
      else if (!part.uvs.empty())
        part.uvs.emplace_back(0.0f);
      // Each vertex carries four bones and their weights. A rigid part uses the first slot alone
      // with weight 1, so it goes through the same skinning as the rest.
      glm::u8vec4 jv(0);
      glm::vec4 wv(0.0f);
      if (skinned) {
        for (int k = 0; k < 4; ++k) {
          jv[k] = static_cast<std::uint8_t>(jts[i * 4 + k]);
          wv[k] = std::max(wts[i * 4 + k], 0.0f);
        }
      } else if (rigid_bone >= 0) {
        jv[0] = static_cast<std::uint8_t>(rigid_bone);
        wv[0] = 1.0f;
      }
      // Weights are made to sum to 1, or the vertex would shrink towards the origin or grow away
      // from it: 0.5 and 0.25 sum to 0.75 and become about 0.667 and 0.333. Negative ones were set
      // to 0 above.
      const float sum = wv.x + wv.y + wv.z + wv.w;
      if (sum > 1e-6f) {
        wv /= sum;
      } else {
        // No weight: it stays where the model stands.
        jv = glm::u8vec4(static_cast<std::uint8_t>(out_.skeleton.static_slot()), 0, 0, 0);
        wv = glm::vec4(1, 0, 0, 0);
      }
      part.joints.push_back(jv);
      part.weights.push_back(wv);
    }
    // One section a primitive, because each may have its own texture; -1 means none. `first` must
    // be taken before the indices are added.
    MeshPart::Section sec;
    sec.first = static_cast<std::uint32_t>(part.indices.size());
    sec.count = static_cast<std::uint32_t>(idx.size());
    sec.texture = texture;
    // Swapping the last two corners reverses the winding: the triangle 0, 1, 2 is stored as 0, 2,
    // 1.
    for (std::size_t k = 0; k < idx.size(); k += 3) {
      if (turn_over)
        part.indices.insert(part.indices.end(), {base + idx[k], base + idx[k + 2], base + idx[k + 1]});
      else
        part.indices.insert(part.indices.end(), {base + idx[k], base + idx[k + 1], base + idx[k + 2]});
    }
    part.sections.push_back(sec);
  }

  // Returns the place in out_.textures, not the file's texture index. textures_ remembers it, so
  // primitives using the same texture share one copy.
  int load_texture(int index, const std::string& what) {
    if (index < 0 || static_cast<std::size_t>(index) >= g_.textures.size())
      fail(what + " names a texture that does not exist");
    if (auto it = textures_.find(index); it != textures_.end()) return it->second;
    const int src = g_.textures[index].source;
    if (src < 0 || static_cast<std::size_t>(src) >= g_.images.size())
      fail(what + ": texture " + std::to_string(index) + " has no image");
    const tinygltf::Image& im = g_.images[src];
    // The last test ties the byte count to the size and the channels, and the loop below relies on
    // it: it reads im.component bytes for each pixel without a check of its own.
    if (im.width <= 0 || im.height <= 0 || im.width > 4096 || im.height > 4096 || im.bits != 8 ||
        im.component < 1 || im.component > 4 ||
        im.image.size() != static_cast<std::size_t>(im.width) * im.height * im.component)
      fail(what + ": image " + std::to_string(src) +
           " could not be read (8-bit images up to 4096 pixels a side)");
    Texture t;
    t.width = im.width;
    t.height = im.height;
    t.rgba.resize(static_cast<std::size_t>(im.width) * im.height * 4);
    for (std::size_t p = 0; p < static_cast<std::size_t>(im.width) * im.height; ++p) {
      const std::uint8_t* s = &im.image[p * im.component];
      std::uint8_t* d = &t.rgba[p * 4];
      // Everything becomes RGBA. One channel is grey and opaque, two are grey with alpha, three
      // are opaque colour, and four are copied as they are.
      switch (im.component) {
        case 1:
          d[0] = d[1] = d[2] = s[0];
          d[3] = 255;
          break;
        case 2:
          d[0] = d[1] = d[2] = s[0];
          d[3] = s[1];
          break;
        case 3:
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
          d[3] = 255;
          break;
        default: std::memcpy(d, s, 4);
      }
    }
    out_.textures.push_back(std::move(t));
    const int id = static_cast<int>(out_.textures.size()) - 1;
    textures_[index] = id;
    return id;
  }

  void clips() {
    for (std::size_t ai = 0; ai < g_.animations.size(); ++ai) {
      const tinygltf::Animation& a = g_.animations[ai];
      const std::string what = "animation " + (a.name.empty() ? std::to_string(ai) : "'" + a.name + "'");
      Clip clip;
      clip.name = a.name.empty() ? "animation" + std::to_string(ai) : a.name;
      double v = 0.0;
      // `v` counts only when extra_number returns true; without the extra, the clip keeps its
      // defaults.
      if (extra_number(a.extras, "loop", v)) clip.loop = v != 0.0;
      if (extra_number(a.extras, "speed", v)) {
        if (v < 0.0 || v > 100.0) fail(what + ": its speed " + std::to_string(v) + " m/s is out of range");
        clip.speed = static_cast<float>(v);
      }
      for (std::size_t ci = 0; ci < a.channels.size(); ++ci) {
        const tinygltf::AnimationChannel& ch = a.channels[ci];
        const std::string cw = what + " channel " + std::to_string(ci);
        if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= g_.nodes.size())
          fail(cw + " targets no node");
        if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= a.samplers.size())
          fail(cw + " names no sampler");
        Channel c;
        if (ch.target_path == "translation")
          c.path = ChannelPath::Translation;
        else if (ch.target_path == "rotation")
          c.path = ChannelPath::Rotation;
        else if (ch.target_path == "scale")
          c.path = ChannelPath::Scale;
        else
          continue;  // morph weights: not used
        // Channels that move no bone are left out, so a prop without a skin gets clips with names
        // but no channels.
        c.bone = node_bone_.empty() ? -1 : node_bone_[ch.target_node];
        if (c.bone < 0) continue;  // moves a node that is not a bone (the armature itself)
        const tinygltf::AnimationSampler& s = a.samplers[ch.sampler];
        if (s.interpolation == "STEP")
          c.interpolation = Interpolation::Step;
        else if (s.interpolation == "CUBICSPLINE")
          c.interpolation = Interpolation::CubicSpline;
        else
          c.interpolation = Interpolation::Linear;
        std::size_t keys = 0;
        c.times = read_.floats(s.input, 1, cw + " times", &keys);
        if (keys == 0) fail(cw + " has no keys");
        for (std::size_t k = 0; k < keys; ++k) {
          // Equal neighbouring times pass, only going back is an error. Playback therefore has to
          // cope with two keys at zero distance.
          if (c.times[k] < 0.0f || (k > 0 && c.times[k] < c.times[k - 1]))
            fail(cw + ": its key times do not ascend");
        }
        const int comps = c.path == ChannelPath::Rotation ? 4 : 3;
        std::size_t outs = 0;
        const std::vector<float> vals = read_.floats(s.output, comps, cw + " values", &outs);
        // A cubic key has three entries, in order the tangent coming in, the value and the tangent
        // going out, so 4 keys need 12 values. The other kinds have one a key.
        const std::size_t per = c.interpolation == Interpolation::CubicSpline ? 3 : 1;
        if (outs != keys * per)
          fail(cw + " has " + std::to_string(outs) + " values for " + std::to_string(keys) + " keys");
        c.values.resize(outs);
        // Into the engine's space as the nodes are (cubic tangents too: the change is linear).
        // Scales are the same in the mirror.
        for (std::size_t k = 0; k < outs; ++k) {
          const glm::vec3 xyz(vals[k * comps], vals[k * comps + 1], vals[k * comps + 2]);
          if (c.path == ChannelPath::Rotation)
            c.values[k] = glm::vec4(xyz.x, -xyz.y, -xyz.z, vals[k * comps + 3]);
          else if (c.path == ChannelPath::Translation)
            c.values[k] = glm::vec4(to_engine(xyz), 0.0f);
          else
            c.values[k] = glm::vec4(xyz, 0.0f);
        }
        // The clip lasts until the latest last key of the channels kept. Times ascend, so back()
        // is a channel's latest.
        clip.duration = std::max(clip.duration, c.times.back());
        clip.channels.push_back(std::move(c));
      }
      // Added even when no channel was kept, so find_clip still finds it by name.
      out_.clips.push_back(std::move(clip));
    }
  }

  const tinygltf::Model& g_;
  Model& out_;
  LoadOptions opt_;
  Reader read_;
  // For each node the index of its parent node, -1 at a root.
  std::vector<int> parents_;
  // For each node its transform relative to the scene's root, in the engine's space.
  std::vector<glm::mat4> globals_;
  // For each node the joint it is in the skin, -1 for a plain node; turns the file's node numbers
  // into bone numbers.
  std::vector<int> node_bone_;
  // From the file's texture index to the place in out_.textures.
  std::map<int, int> textures_;
};

// A self-contained .glb only: no file outside it is ever read.
bool no_file_exists(const std::string&, void*) { return false; }
std::string same_path(const std::string& p, void*) { return p; }
// The message goes back through tinygltf's error text, so the log can name the outside file that
// was asked for.
bool no_read(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  if (err) *err = "refers to an outside file '" + path + "' (only self-contained .glb files are read)";
  return false;
}
bool no_write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err = "no writing";
  return false;
}

}  // namespace

// Returns nullptr on failure, with `name` in front of the reason in `error` if that is given. The
// name is also kept as the model's source.
std::shared_ptr<const Model> load_model_memory(const std::uint8_t* data, std::size_t size,
                                               const std::string& name, const LoadOptions& opt,
                                               std::string* error) {
  auto set_error = [&](const std::string& e) {
    if (error) *error = name + ": " + e;
    return nullptr;
  };
  if (size > kMaxFileBytes) return set_error("the file is too large");
  // The size is tested first: a .glb header is 12 bytes, and memcmp must not read the magic word
  // past the end of a shorter buffer.
  if (size < 12 || std::memcmp(data, "glTF", 4) != 0)
    return set_error("not a glTF binary file (no 'glTF' header)");
  tinygltf::TinyGLTF loader;
  // Set before parsing, since a .glb can still name outside buffers or images and tinygltf would
  // look for them during the parse.
  loader.SetFsCallbacks({&no_file_exists, &same_path, &no_read, &no_write, nullptr});
  tinygltf::Model g;
  std::string err, warn;
  bool ok = false;
  try {
    ok = loader.LoadBinaryFromMemory(&g, &err, &warn, data, static_cast<unsigned int>(size), "");
  } catch (const std::exception& ex) { return set_error(std::string("cannot be parsed: ") + ex.what()); }
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    return set_error("cannot be parsed: " + (err.empty() ? std::string("truncated or malformed") : err));
  }
  auto model = std::make_shared<Model>();
  model->source = name;
  try {
    // When this throws, the half-built model goes with its shared_ptr, so a caller gets a whole
    // model or none.
    Builder(g, *model, opt).build();
  } catch (const BadFile& ex) { return set_error(ex.what()); } catch (const std::bad_alloc&) {
    return set_error("too large to load");
  }
  return model;
}

std::shared_ptr<const Model> load_model_file(const std::string& path, const LoadOptions& opt,
                                             std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = path + ": cannot be opened";
    return nullptr;
  }
  // Reads the whole file into memory, as the parser works on one block; the path then serves as
  // the name in the messages.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) {
    if (error) *error = path + ": cannot be read";
    return nullptr;
  }
  return load_model_memory(bytes.data(), bytes.size(), path, opt, error);
}

}  // namespace fd::assets
