/*
 * Keeps a scene object's transform and its place in the hierarchy. Only local position, rotation
 * and scale are stored: world values are worked out on each call by walking up the parents, and
 * the world setters convert back into the parent's space. Parent and children are held as ids that
 * the engine resolves, so a lookup can give null.
 */
#include "engine/core/object.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"

namespace fd {

namespace {
glm::quat euler_to_quat(const glm::vec3& deg) {
  glm::vec3 r = glm::radians(deg);
  // Yaw about Y, then pitch about X, then roll about Z.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 quat_to_euler(const glm::quat& q) {
  // Inverse of euler_to_quat (Y-X-Z order), in degrees 0..360.
  glm::mat3 m = glm::mat3_cast(q);
  // In this rotation order the element holds -sin(pitch). Rounding can push it just past 1, where
  // asin gives NaN, hence the clamp. Pitch lands in -90..90, so (120, 0, 0) comes back as the
  // equal rotation (60, 180, 180).
  float sx = -m[2][1];
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Past about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis and cannot be
  // told apart. Roll is set to 0 and yaw takes both: (90, 30, 10) reads back as (90, 20, 0).
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    d[i] = std::fmod(d[i], 360.0f);
    if (d[i] < 0) d[i] += 360.0f;
    // A tiny negative angle such as -0.00001 rounds to 360 after the addition; fold it to 0.
    if (std::abs(d[i] - 360.0f) < 1e-4f) d[i] = 0.0f;
  }
  return d;
}
}  // namespace

glm::quat quat_from_euler(const glm::vec3& degrees) { return euler_to_quat(degrees); }
glm::vec3 euler_from_quat(const glm::quat& q) { return quat_to_euler(q); }

void Object::set_active(bool shown) {
  if (shown == active_) return;
  bool was = hier_active_;
  active_ = shown;
  if (watched_) engine_->trace().emit(shown ? "shown" : "hidden", {{"object", name_}});
  engine_->on_active_changed(*this, was);
}

Object* Object::parent() const { return engine_->object(parent_); }

Object* Object::child(std::size_t i) const {
  return i < children_.size() ? engine_->object(children_[i]) : nullptr;
}

int Object::sibling_index() const {
  Object* p = parent();
  if (!p) return 0;
  for (std::size_t i = 0; i < p->children_.size(); ++i)
    if (p->children_[i] == id_) return static_cast<int>(i);
  return 0;
}

void Object::visit_subtree(bool include_hidden, const std::function<bool(const Object&)>& fn) const {
  std::vector<const Object*> stack{this};
  while (!stack.empty()) {
    const Object* o = stack.back();
    stack.pop_back();
    if (!fn(*o)) return;
    // Pushed in reverse so that the first child is popped first and its whole subtree comes before
    // the second child. Without include_hidden, skipping a hidden child drops everything below it
    // too.
    for (std::size_t i = o->children_.size(); i-- > 0;) {
      Object* c = engine_->object(o->children_[i]);
      if (c && (include_hidden || c->active_self())) stack.push_back(c);
    }
  }
}

Object* Object::find_child(std::string_view name) const {
  for (auto id : children_)
    if (Object* c = engine_->object(id); c && c->name() == name) return c;
  return nullptr;
}

void Object::set_parent(Object* p, bool keep_world) {
  // Would make a cycle. Only an object with children can be an ancestor of another.
  if (p == this) return;
  if (!children_.empty())
    for (Object* a = p; a; a = a->parent())
      if (a == this) return;
  // Read the world pose while the old parent is still linked; later these calls would answer for
  // the new one.
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  glm::vec3 ws = lossy_scale();
  // Passing the present parent again moves the object to the end of its siblings.
  if (Object* old = parent()) std::erase(old->children_, id_);
  parent_ = p ? p->id() : ObjectId{};
  if (p) p->children_.push_back(id_);
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
    glm::vec3 ps = p ? p->lossy_scale() : glm::vec3(1.0f);
    local_scale_ = ws / glm::max(ps, glm::vec3(1e-6f));
  }
  mark_transform_dirty();
  engine_->on_active_changed(*this, hier_active_);
}

void Object::mark_transform_dirty() { ++version_; }

// Moving a parent does not touch its children's counters; the sum shows the change instead. With
// own 3 and parent 5, it goes from 8 to 9 when the parent moves.
uint64_t Object::transform_version() const {
  uint64_t v = version_;
  for (Object* p = parent(); p; p = p->parent()) v += p->version_;
  return v;
}

void Object::set_local_position(const glm::vec3& p) {
  local_pos_ = p;
  mark_transform_dirty();
}
void Object::set_local_rotation(const glm::quat& q) {
  local_rot_ = glm::normalize(q);
  mark_transform_dirty();
}
void Object::set_local_scale(const glm::vec3& s) {
  local_scale_ = s;
  mark_transform_dirty();
}

glm::mat4 Object::local_matrix() const {
  return glm::translate(glm::mat4(1.0f), local_pos_) * glm::mat4_cast(local_rot_) *
         glm::scale(glm::mat4(1.0f), local_scale_);
}

// The walks up the parents below are loops, not recursion: a long chain of parents must
// not run out of stack.
glm::mat4 Object::world_matrix() const {
  glm::mat4 m = local_matrix();
  for (Object* p = parent(); p; p = p->parent()) m = p->local_matrix() * m;
  return m;
}

glm::vec3 Object::position() const {
  Object* p = parent();
  return p ? glm::vec3(p->world_matrix() * glm::vec4(local_pos_, 1.0f)) : local_pos_;
}

void Object::set_position(const glm::vec3& wp) {
  Object* p = parent();
  // local_pos_ lives in the parent's space, so the object's own rotation and scale play no part.
  local_pos_ = p ? glm::vec3(glm::inverse(p->world_matrix()) * glm::vec4(wp, 1.0f)) : wp;
  mark_transform_dirty();
}

glm::quat Object::rotation() const {
  glm::quat q = local_rot_;
  for (Object* p = parent(); p; p = p->parent()) q = p->local_rot_ * q;
  return q;
}

void Object::set_rotation(const glm::quat& q) {
  Object* p = parent();
  local_rot_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
  mark_transform_dirty();
}

glm::vec3 Object::euler_angles() const { return quat_to_euler(rotation()); }
void Object::set_euler_angles(const glm::vec3& d) { set_rotation(euler_to_quat(d)); }
glm::vec3 Object::local_euler_angles() const { return quat_to_euler(local_rot_); }
void Object::set_local_euler_angles(const glm::vec3& d) { set_local_rotation(euler_to_quat(d)); }

// Multiplies axis by axis and ignores the rotations between levels, so it is exact only when those
// keep the axes aligned. Under a parent scaled (2, 1, 1), a child rolled by 90 degrees is really
// stretched along its own Y, yet this reports X.
glm::vec3 Object::lossy_scale() const {
  glm::vec3 s = local_scale_;
  for (Object* p = parent(); p; p = p->parent()) s = p->local_scale_ * s;
  return s;
}

glm::vec3 Object::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Object::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Object::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Object::look_at(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 d = target - position();
  // A target at the object's own position gives no direction to normalize; keep the present
  // rotation.
  if (glm::length(d) < 1e-6f) return;
  set_rotation(glm::quatLookAtLH(glm::normalize(d), up));
}

void Object::rotate(const glm::vec3& euler_degrees) {
  // Multiplying on the right turns about the object's own axes, not the parent's.
  set_local_rotation(local_rot_ * euler_to_quat(euler_degrees));
}

glm::vec3 Object::transform_point(const glm::vec3& l) const {
  return glm::vec3(world_matrix() * glm::vec4(l, 1.0f));
}
glm::vec3 Object::inverse_transform_point(const glm::vec3& w) const {
  return glm::vec3(glm::inverse(world_matrix()) * glm::vec4(w, 1.0f));
}

Component& Object::add_component(std::string_view type_name) {
  const ClassInfo* cls = Registry::global().find(type_name);
  if (!cls) throw std::runtime_error("unknown component type " + std::string(type_name));
  return engine_->add_component(*this, *cls);
}

}  // namespace fd
