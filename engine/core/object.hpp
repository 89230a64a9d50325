#pragma once
// Scene objects: name, tag, shown flag, transform with parent and children, components.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ids.hpp"

namespace fd {

// World axes: +X right, +Y up, +Z forward. Euler angles in degrees, yaw (Y) then pitch (X)
// then roll (Z); a positive yaw turns +Z towards +X.
glm::quat quat_from_euler(const glm::vec3& degrees);
glm::vec3 euler_from_quat(const glm::quat& q);

class Object {
 public:
  Object(Engine& e, ObjectId id, std::string name) : engine_(&e), id_(id), name_(std::move(name)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Engine& engine() const { return *engine_; }
  ObjectId id() const { return id_; }
  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool compare_tag(std::string_view t) const { return tag_ == t; }
  // The scene-file id the object was built from (empty for objects made in code).
  const std::string& scene_id() const { return scene_id_; }

  // Shown flag of this object alone, and whether it and all its parents are shown.
  bool active_self() const { return active_; }
  bool active_in_hierarchy() const { return hier_active_; }
  void set_active(bool shown);

  // Transform. Rotations are quaternions; euler helpers use degrees (x, y, z) applied as
  // yaw (y) then pitch (x) then roll (z).
  glm::vec3 local_position() const { return local_pos_; }
  void set_local_position(const glm::vec3& p);
  glm::quat local_rotation() const { return local_rot_; }
  void set_local_rotation(const glm::quat& q);
  glm::vec3 local_scale() const { return local_scale_; }
  void set_local_scale(const glm::vec3& s);
  glm::vec3 position() const;
  void set_position(const glm::vec3& p);
  glm::quat rotation() const;
  void set_rotation(const glm::quat& q);
  glm::vec3 euler_angles() const;
  void set_euler_angles(const glm::vec3& degrees);
  glm::vec3 local_euler_angles() const;
  void set_local_euler_angles(const glm::vec3& degrees);
  glm::vec3 lossy_scale() const;
  glm::mat4 world_matrix() const;
  glm::mat4 local_matrix() const;
  glm::vec3 forward() const;  // +Z
  glm::vec3 right() const;    // +X
  glm::vec3 up() const;       // +Y
  void look_at(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
  void rotate(const glm::vec3& euler_degrees);  // in local space
  glm::vec3 transform_point(const glm::vec3& local) const;
  glm::vec3 inverse_transform_point(const glm::vec3& world) const;
  // Bumped on every change of this object's transform (or a parent's); for caches.
  uint64_t transform_version() const;

  Object* parent() const;
  // Reparents keeping the world pose when `keep_world` is true.
  void set_parent(Object* p, bool keep_world = true);
  std::size_t child_count() const { return children_.size(); }
  // nullptr when out of range.
  Object* child(std::size_t i) const;
  const std::vector<ObjectId>& child_ids() const { return children_; }
  int sibling_index() const;
  Object* find_child(std::string_view name) const;  // direct children, by name

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // This object first, then its children depth-first. Hidden children are skipped
  // unless include_hidden.
  template <class T>
  T* get_component_in_children(bool include_hidden = false) const {
    T* found = nullptr;
    visit_subtree(include_hidden, [&](const Object& o) {
      found = o.get_component<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  void get_components_in_children(std::vector<T*>& out, bool include_hidden = false) const {
    visit_subtree(include_hidden, [&](const Object& o) {
      for (auto& c : o.components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      return true;
    });
  }
  // This object, then its children depth-first, with a stack of its own (a hierarchy may
  // be deeper than the call stack); `fn` returns false to stop.
  void visit_subtree(bool include_hidden, const std::function<bool(const Object&)>& fn) const;
  template <class T>
  T& add_component();
  Component& add_component(std::string_view type_name);

  // Kept across scene loads, with its children.
  bool persistent() const { return persistent_; }
  void set_persistent(bool p) { persistent_ = p; }
  // Shown/hidden changes and text changes of watched objects go to the trace.
  bool watched() const { return watched_; }
  void set_watched(bool w) { watched_ = w; }
  bool destroying() const { return destroying_; }
  // Which load this object came with (0: made in code or persistent from the start).
  uint32_t scene_serial() const { return scene_serial_; }

 private:
  friend class Engine;
  void mark_transform_dirty();
  Engine* engine_;
  ObjectId id_;
  std::string name_;
  std::string tag_;
  std::string scene_id_;
  bool active_ = true;
  bool persistent_ = false;
  bool watched_ = false;
  bool destroying_ = false;
  uint32_t scene_serial_ = 0;
  glm::vec3 local_pos_{0.0f};
  glm::quat local_rot_{1, 0, 0, 0};
  glm::vec3 local_scale_{1.0f};
  uint64_t version_ = 1;
  bool hier_active_ = true;
  ObjectId parent_{};
  std::vector<ObjectId> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace fd
