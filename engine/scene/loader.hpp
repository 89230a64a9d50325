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
//
// Limits, each an error naming the file and the JSON path: objects nested (by "children",
// prefabs or "parent" links) at most `max_depth` deep; at most `max_objects` objects once
// the prefabs are expanded; positions within kMaxCoordinate of the origin; each axis of a
// scale from kMinScale to kMaxScale in size (a zero scale flattens an object and its
// colliders for good); rotations within kMaxDegrees; number fields within the range their
// class gives them. Only regular files of at most `max_file_bytes` are read.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"

namespace fd {

class Engine;

inline constexpr double kMaxCoordinate = 1.0e6;
inline constexpr double kMinScale = 1.0e-4;
inline constexpr double kMaxScale = 1.0e4;
inline constexpr double kMaxDegrees = 1.0e5;

struct SceneData {
  std::string file;  // for messages
  Json objects;      // flattened: every object with "id", "parent" resolved, prefabs expanded
};

struct LoaderOptions {
  std::string prefab_dir;                          // scenes/prefabs
  const std::vector<std::string>* tags = nullptr;  // known tags; null: any tag
  int max_depth = 64;                              // nesting of children and prefabs, and of parent chains
  // Objects of a scene once its prefabs are expanded: prefabs of prefabs multiply, and a
  // few small files could otherwise ask for a hundred million objects.
  std::size_t max_objects = 200000;
  std::size_t max_file_bytes = 64u << 20;  // a scene or prefab file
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
