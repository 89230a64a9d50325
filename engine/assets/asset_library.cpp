#include "engine/assets/asset_library.hpp"

#include "engine/core/engine.hpp"

namespace fd::assets {

std::string AssetLibrary::path_of(Kind kind, const std::string& id) const {
  return root_ + (kind == Kind::Character ? "/characters/" : "/props/") + id + ".glb";
}

std::shared_ptr<const Model> AssetLibrary::get(Kind kind, const std::string& id, Engine* log_to) {
  const auto key = std::make_pair(static_cast<int>(kind), id);
  if (auto it = cache_.find(key); it != cache_.end()) {
    // Missing stays missing; one without meshes is read again once meshes are wanted.
    if (!it->second || !meshes || it->second->has_meshes) return it->second;
  }
  std::shared_ptr<const Model> m;
  std::string error;
  // An id is a plain name: nothing outside the assets folder is ever read.
  const bool plain = !id.empty() && id.find_first_of("/\\") == std::string::npos && id != "." && id != "..";
  if (!plain) {
    error = "'" + id + "' is not a model name";
  } else if (root_.empty()) {
    error = std::string(kind == Kind::Character ? "characters/" : "props/") + id +
            ".glb: no assets folder is set";
  } else {
    const auto t0 = std::chrono::steady_clock::now();
    LoadOptions opt;
    opt.meshes = meshes;
    m = load_model_file(path_of(kind, id), opt, &error);
    load_ms_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  if (m) {
    ++loaded_;
  } else {
    ++failed_;
    if (log_to) log_to->log().error("model " + error);
  }
  cache_[key] = m;
  return m;
}

void AssetLibrary::put(Kind kind, const std::string& id, std::shared_ptr<const Model> m) {
  cache_[std::make_pair(static_cast<int>(kind), id)] = std::move(m);
}

AssetLibrary& asset_library(Engine& e) {
  if (AssetLibrary* a = e.find_service<AssetLibrary>()) return *a;
  // The assets sit beside the scenes unless the app says where.
  std::string root = e.config().assets_dir;
  if (root.empty() && !e.config().scenes_dir.empty()) root = e.config().scenes_dir + "/../assets";
  return e.add_service(std::make_unique<AssetLibrary>(root));
}

}  // namespace fd::assets
