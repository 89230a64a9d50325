// libFuzzer target: a model file (glTF binary) from untrusted bytes.
//
// The loader promises a clear error for any bad or truncated file, never a crash: for any
// input it either returns a model or nullptr with a message that names the file. A model it
// returns must be safe to use: every index in range, and posing and skinning it with each of
// its clips stays within its arrays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/assets/model.hpp"
#include "engine/assets/pose.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool meshes : {true, false}) {
    fd::assets::LoadOptions opt;
    opt.meshes = meshes;
    std::string error;
    auto m = fd::assets::load_model_memory(data, size, "fuzz.glb", opt, &error);
    if (!m) {
      if (error.rfind("fuzz.glb: ", 0) != 0) std::abort();  // an error must name the file
      continue;
    }
    const std::size_t bones = m->skeleton.bones.size();
    for (const auto& p : m->parts) {
      const std::size_t n = p.positions.size();
      if (p.normals.size() != n || p.colours.size() != n || p.joints.size() != n || p.weights.size() != n)
        std::abort();
      if (!p.uvs.empty() && p.uvs.size() != n) std::abort();
      for (std::uint32_t i : p.indices)
        if (i >= n) std::abort();
      for (const auto& j : p.joints)
        for (int k = 0; k < 4; ++k)
          if (j[k] > bones) std::abort();  // a bone or the static slot
      for (const auto& s : p.sections)
        if (std::size_t(s.first) + s.count > p.indices.size() ||
            (s.texture >= 0 && static_cast<std::size_t>(s.texture) >= m->textures.size()))
          std::abort();
    }
    fd::assets::Pose pose;
    std::vector<glm::mat4> skin;
    for (const auto& c : m->clips) {
      fd::assets::rest_pose(m->skeleton, pose);
      fd::assets::sample_clip(c, c.duration * 0.5f, pose);
      fd::assets::skin_matrices(m->skeleton, pose, glm::mat4(1.0f), skin);
      if (skin.size() != bones + 1) std::abort();
    }
  }
  return 0;
}
