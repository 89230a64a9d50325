#pragma once
// The engine's models, loaded once a process and shared by every scene: character ids name
// assets/characters/<id>.glb, prop ids assets/props/<id>.glb. A model that cannot be read is
// logged once (the file and what is wrong) and stays missing; whoever asked draws a stand-in.
// Headless engines load skeletons and clips only (no mesh data): set `meshes` before the
// first load to have the meshes too (the windowed runner does).
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/model.hpp"

namespace fd {
class Engine;
}

namespace fd::assets {

enum class Kind { Character, Prop };

class AssetLibrary {
 public:
  explicit AssetLibrary(std::string root) : root_(std::move(root)) {}

  // The model, loading it on first use; nullptr (logged once to `log_to`) when it cannot be.
  std::shared_ptr<const Model> get(Kind kind, const std::string& id, Engine* log_to = nullptr);
  std::string path_of(Kind kind, const std::string& id) const;
  // Puts a model in place of a file (tests, tools).
  void put(Kind kind, const std::string& id, std::shared_ptr<const Model> m);

  bool meshes = false;
  const std::string& root() const { return root_; }
  int loaded() const { return loaded_; }
  int failed() const { return failed_; }
  double load_ms() const { return load_ms_; }

 private:
  std::string root_;
  std::map<std::pair<int, std::string>, std::shared_ptr<const Model>> cache_;
  int loaded_ = 0, failed_ = 0;
  double load_ms_ = 0.0;
};

// The engine's library, made on first use with the engine's assets folder.
AssetLibrary& asset_library(Engine& e);

}  // namespace fd::assets
