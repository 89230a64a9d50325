#pragma once
// A character or prop model as the CPU sees it: the meshes of its named parts, its skeleton
// and its animation clips, read from a glTF 2.0 binary file (assets/characters/<id>.glb,
// assets/props/<id>.glb). Pose evaluation (pose.hpp) and the renderer's skinning use it;
// headless runs load only the skeleton and the clips.
// Everything here is in the engine's space, not the file's: the loader mirrors glTF's X, so a
// model still faces +Z and its left side (the ".L" bones) lies at -X.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fd::assets {

// At most this many bones a skeleton (the renderer sizes its bone rows by it).
inline constexpr int kMaxBones = 63;

struct Bone {
  std::string name;
  int parent = -1;  // index into Skeleton::bones, -1 for a root
  // The rest pose, relative to the parent (for a root: to `base`).
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  glm::mat4 inverse_bind{1.0f};
  glm::mat4 base{1.0f};  // roots only: the transform of the nodes above the skeleton
};

struct Skeleton {
  std::vector<Bone> bones;  // in the file's joint order (the vertices' JOINTS_0 index these)
  std::vector<int> order;   // every bone after its parent
  int find(std::string_view name) const;
  // The index of the extra matrix after the bones: parts bound to no bone use it (it is
  // the model's own placement).
  int static_slot() const { return static_cast<int>(bones.size()); }
};

struct Texture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4
};

// One named mesh node ("body", "hair", "outfit:<name>"), its primitives merged.
struct MeshPart {
  std::string name;
  std::vector<glm::vec3> positions;  // bind pose, model space
  std::vector<glm::vec3> normals;
  std::vector<glm::vec4> colours;  // COLOR_0 times the material's base colour factor
  std::vector<glm::vec2> uvs;      // empty: no texture on any of its sections
  std::vector<glm::u8vec4> joints;
  std::vector<glm::vec4> weights;      // sum to 1
  std::vector<std::uint32_t> indices;  // triangles
  struct Section {
    std::uint32_t first = 0, count = 0;  // into indices
    int texture = -1;                    // into Model::textures
  };
  std::vector<Section> sections;
};

enum class ChannelPath { Translation, Rotation, Scale };
enum class Interpolation { Linear, Step, CubicSpline };

struct Channel {
  int bone = -1;
  ChannelPath path = ChannelPath::Rotation;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;       // ascending
  std::vector<glm::vec4> values;  // xyz or a quaternion as (x, y, z, w); cubic: in, value, out per key
};

struct Clip {
  std::string name;
  float duration = 0.0f;
  bool loop = false;
  float speed = 0.0f;  // metres a second the clip's stride covers; 0: not a locomotion clip
  std::vector<Channel> channels;
};

struct Model {
  std::string source;  // the file it came from, for messages
  Skeleton skeleton;
  std::vector<MeshPart> parts;
  std::vector<Clip> clips;
  std::vector<Texture> textures;
  glm::vec3 bounds_min{0.0f}, bounds_max{0.0f};  // of every part in the bind pose
  bool has_meshes = false;  // false when loaded without them (headless): parts have names only

  int find_part(std::string_view name) const;
  const Clip* find_clip(std::string_view name) const;
  // The outfit names ("outfit:<name>" parts) in file order; the first is the default.
  std::vector<std::string> outfits() const;
  bool has_outfit(std::string_view name) const;
};

struct LoadOptions {
  bool meshes = true;  // false: skeleton and clips only
};

// Reads a glTF 2.0 binary. On failure returns nullptr and sets `error` to a message that
// starts with `name` (the file) and says what is wrong; a bad file never crashes.
std::shared_ptr<const Model> load_model_file(const std::string& path, const LoadOptions& opt,
                                             std::string* error);
std::shared_ptr<const Model> load_model_memory(const std::uint8_t* data, std::size_t size,
                                               const std::string& name, const LoadOptions& opt,
                                               std::string* error);

}  // namespace fd::assets
