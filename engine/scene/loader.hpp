#pragma once
// Scene files: JSON, checked completely before anything is built.
//
//   { "objects": [ { "id": "door1", "name": "door", "tag": "Untagged", "active": true,
//       "watch": false, "persistent": false, "position": [0,0,0], "rotation": [0,90,0],
//       "scale": [1,1,1], "parent": "house",
//       "components": [ { "type": "BoxCollider", "size": [1,2,1], "is_trigger": true },
//                       { "type": "doorhandler", "anim": "door1" } ],
//       "children": [ ... ] },
//     { "id": "spot1", "prefab": "task_spot", "params": { "tag": "brush" }, "position": [...] } ] }
//
// References name another object's id; a component reference names the object and the
// field's type picks the component on it. Prefabs live in scenes/prefabs/<name>.json (one
// object with children); "$param" strings in them are replaced by the instance's params,
// their ids are prefixed with the instance id and a slash, and the instance's own keys
// override the prefab root's (its components are added, or merged by type).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"

namespace fd {

class Engine;

struct SceneData {
  std::string file;      // for messages
  Json objects;          // flattened: every object with "id", "parent" resolved, prefabs expanded
};

struct LoaderOptions {
  std::string prefab_dir;           // scenes/prefabs
  const std::vector<std::string>* tags = nullptr;  // known tags; null: any tag
  int max_depth = 64;               // nesting of children and prefabs
};

// Parses and checks; on any issue returns nullptr and fills `issues`.
std::shared_ptr<SceneData> check_scene_text(const std::string& file, const std::string& text,
                                            const LoaderOptions& opt, std::vector<LoadIssue>& issues);
std::shared_ptr<SceneData> check_scene_file(const std::string& path, const LoaderOptions& opt,
                                            std::vector<LoadIssue>& issues);
// Builds a checked scene into the engine (all awake callbacks run after all objects exist).
void build_scene(Engine& e, const SceneData& data);

// After a scene is built: references the class marks required but the file left unset.
std::vector<LoadIssue> unset_required_fields(Engine& e, const std::string& file);

}  // namespace fd
