/*
 * Turns scene names into a running scene in two stages: a request is recorded first, and the
 * switch happens later in apply_pending. Both kinds of load get their data from prepare, which
 * checks JSON and caches the result by name, while scenes with a code builder skip that step. A
 * plain load leaves only a pending name, whereas an asynchronous one holds its data and is
 * advanced by tick_async until it may activate. Both end in switch_to, which tears down the old
 * scene before building the new one.
 */
#include "engine/scene/scene_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/read_file.hpp"
#include "engine/scene/loader.hpp"

namespace fd {

SceneManager::SceneManager(Engine& e) : engine_(e) {}
SceneManager::~SceneManager() = default;

void SceneManager::set_build(std::vector<std::string> names) { build_ = std::move(names); }

// With duplicate names the first index wins, so a scene loaded by a later duplicate's index still
// reports the first one as active.
int SceneManager::build_index_of(const std::string& name) const {
  for (std::size_t i = 0; i < build_.size(); ++i)
    if (build_[i] == name) return static_cast<int>(i);
  return -1;
}

// The names are gathered in a local list and installed only once every entry has passed, so a
// failure, or a tolerated absent file, leaves the current build list as it was.
bool SceneManager::load_build_file(const std::string& path, std::string* error, bool absent_ok) {
  std::string text;
  ReadFailure why;
  if (!read_regular_file(path, text, why)) {
    if (absent_ok && why.missing()) return true;
    if (error) *error = path + ": cannot read the build list: " + why.message;
    return false;
  }
  try {
    Json j = Json::parse(text);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
      if (error) *error = path + ": /scenes: expected an array of scene names";
      return false;
    }
    std::vector<std::string> names;
    for (auto& s : j["scenes"]) {
      if (!s.is_string()) {
        if (error) *error = path + ": /scenes: every entry must be a scene name";
        return false;
      }
      names.push_back(s.get<std::string>());
    }
    set_build(std::move(names));
    return true;
  } catch (const std::exception& ex) {
    if (error) *error = path + ": malformed JSON: " + ex.what();
    return false;
  }
}

void SceneManager::add_scene(const std::string& name, std::function<void(Engine&)> builder) {
  builders_[name] = std::move(builder);
  // Drops data cached under this name, which prepare would otherwise keep returning.
  checked_.erase(name);
}

void SceneManager::add_scene_json(const std::string& name, const std::string& json_text) {
  json_scenes_[name] = json_text;
  checked_.erase(name);
}

bool SceneManager::load(const std::string& name) {
  if (build_index_of(name) < 0) {
    engine_.log().error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
    return false;
  }
  // One slot only: a second request before the switch replaces the first.
  pending_ = name;
  return true;
}

bool SceneManager::load(int index) {
  if (index < 0 || index >= static_cast<int>(build_.size())) {
    engine_.log().error("Scene with build index " + std::to_string(index) +
                        " couldn't be loaded because it is not in the build list");
    return false;
  }
  pending_ = build_[static_cast<std::size_t>(index)];
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::load_async(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = name;
  op->started_ = engine_.time().real_time();
  if (build_index_of(name) < 0) {
    engine_.log().error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  // Reading and checking happen here, within the call; the progress shown later is purely a matter
  // of elapsed time.
  op->data_ = prepare(name);
  if (!op->data_ && !builders_.count(name)) {
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  async_.push_back(op);
  return op;
}

// Null also comes back for a scene with a builder, so callers must look in builders_ before
// treating it as failure. Asking for issues bypasses the cache, since cached data carries none.
// Failures are not cached and are checked again next time.
std::shared_ptr<SceneData> SceneManager::prepare(const std::string& name, std::vector<LoadIssue>* out) {
  if (builders_.count(name)) return nullptr;
  if (auto it = checked_.find(name); it != checked_.end() && !out) return it->second;
  std::vector<LoadIssue> issues;
  LoaderOptions opt;
  opt.prefab_dir = engine_.config().scenes_dir + "/prefabs";
  opt.tags = engine_.tags().empty() ? nullptr : &engine_.tags();
  opt.max_objects = engine_.config().max_scene_objects;
  std::shared_ptr<SceneData> data;
  if (auto it = json_scenes_.find(name); it != json_scenes_.end())
    data = check_scene_text(name, it->second, opt, issues);
  else
    data = check_scene_file(engine_.config().scenes_dir + "/" + name + ".json", opt, issues);
  for (auto& i : issues) engine_.log().error(i.str());
  if (out) *out = issues;
  if (data) checked_[name] = data;  // a checked scene does not change while the game runs
  return data;
}

void SceneManager::tick_async(double real_dt) {
  for (auto& op : async_) {
    if (op->done_ || op->activating_) continue;
    double span = async_load_seconds > 0 ? async_load_seconds : 1e-9;
    // With a span of 0.6 s, 0.3 s elapsed gives 0.45 and 0.6 s gives the 0.9 cap.
    float p = static_cast<float>((engine_.time().real_time() - op->started_) / span * 0.9);
    op->progress_ = std::min(0.9f, std::max(op->progress_, p));
    // Latched: withdrawing permission after this no longer stops the switch.
    if (op->progress_ >= 0.9f && op->allowSceneActivation) op->activating_ = true;
  }
}

void SceneManager::apply_pending() {
  // An allowed asynchronous load wins over nothing; a synchronous request wins over it.
  if (pending_) {
    std::string name = *pending_;
    // Cleared before switching, so that a load requested while the new scene is being built is
    // kept for the next call.
    pending_.reset();
    auto data = prepare(name);
    if (!data && !builders_.count(name)) return;  // errors were logged; stay on this scene
    switch_to(name, data);
    return;
  }
  for (auto it = async_.begin(); it != async_.end(); ++it) {
    // This copy keeps the operation alive through the erase and through switch_to, which empties
    // async_ while still using the operation's name and data by reference.
    auto op = *it;
    if (!op->activating_) continue;
    async_.erase(it);
    op->progress_ = 1.0f;
    op->done_ = true;
    switch_to(op->scene_, op->data_);
    return;
  }
}

void SceneManager::switch_to(const std::string& name, const std::shared_ptr<SceneData>& data) {
  engine_.destroy_scene_objects_now();
  // Loads started by the old scene die with it unless they are this one.
  async_.clear();
  ++serial_;
  engine_.set_scene_serial(serial_);
  active_ = name;
  active_index_ = build_index_of(name);
  engine_.trace().emit("scene", {{"name", name}, {"index", active_index_}});
  if (auto it = builders_.find(name); it != builders_.end()) {
    engine_.begin_batch();
    it->second(engine_);
    engine_.end_batch();
  } else if (data) {
    build_scene(engine_, *data);
  }
  ++loads_;
}

}  // namespace fd
