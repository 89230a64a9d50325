#pragma once
// Scenes: a build list of names and indices; synchronous loads applied at the end of
// the frame that asked; asynchronous loads with progress, held at 0.9 until activation
// is allowed. Every switch replaces the whole scene but for persistent objects.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"

namespace fd {

class Engine;

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowSceneActivation = true;
  const std::string& scene() const { return scene_; }

 private:
  friend class SceneManager;
  std::string scene_;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
  bool activating_ = false;
  double started_ = 0.0;
  std::shared_ptr<struct SceneData> data_;
};

struct SceneData;  // a checked scene, ready to build (loader.hpp)

class SceneManager {
 public:
  explicit SceneManager(Engine& e);
  ~SceneManager();

  // The build list: scene names in index order. Read from scenes/build.json by default.
  void set_build(std::vector<std::string> names);
  const std::vector<std::string>& build() const { return build_; }
  int build_index_of(const std::string& name) const;  // -1 when not in the build
  // True when read (or, with `absent_ok`, when there is no such file).
  bool load_build_file(const std::string& path, std::string* error, bool absent_ok = false);

  // Where scenes come from: a code builder (tests) wins over a file scenes/<name>.json.
  void add_scene(const std::string& name, std::function<void(Engine&)> builder);
  void add_scene_json(const std::string& name, const std::string& json_text);

  // Requests a switch at the end of this frame. False (one log line) when the scene is
  // not in the build.
  bool load(const std::string& name);
  bool load(int build_index);
  std::shared_ptr<AsyncOperation> load_async(const std::string& name);

  const std::string& active_name() const { return active_; }
  int active_build_index() const { return active_index_; }
  // Loads counted since the engine started (a test can wait for the next one).
  int loads_done() const { return loads_; }

  // Seconds of real time an asynchronous load takes to reach 0.9 (reading the file is
  // instant here; the bar should still be seen to move).
  double async_load_seconds = 0.6;

  // Called by the engine at the top of the frame.
  void apply_pending();
  void tick_async(double real_dt);
  bool has_pending() const { return pending_.has_value(); }

  // Reads, checks and prepares a scene; nullptr (with errors logged) when it has problems.
  std::shared_ptr<SceneData> prepare(const std::string& name, std::vector<LoadIssue>* issues = nullptr);

 private:
  void switch_to(const std::string& name, const std::shared_ptr<SceneData>& data);
  Engine& engine_;
  std::vector<std::string> build_;
  std::map<std::string, std::function<void(Engine&)>> builders_;
  std::map<std::string, std::string> json_scenes_;
  std::map<std::string, std::shared_ptr<SceneData>> checked_;  // scene files read once a run
  std::optional<std::string> pending_;
  std::vector<std::shared_ptr<AsyncOperation>> async_;
  std::string active_;
  int active_index_ = -1;
  int loads_ = 0;
  uint32_t serial_ = 0;
};

}  // namespace fd
