#pragma once
// Collider and rigid body components, and the system that keeps them in the physics
// world and hands trigger enter/leave to the behaviours after each step.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/physics_world.hpp"

namespace fd {

class Rigidbody;

class Collider : public Component {
 public:
  glm::vec3 center{0.0f};
  bool is_trigger = false;

  phys::BodyId body() const { return body_; }
  // The rigid body this collider moves with: on its object or the nearest parent.
  Rigidbody* attached_rigidbody() const;
  virtual phys::ShapeDesc shape() const = 0;

  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class PhysicsSystem;
  phys::BodyId body_{};
  uint64_t synced_version_ = 0;
  bool moved_ = false;      // a static collider that moved is treated as kinematic from then on
  ComponentId own_body_{};  // a Rigidbody on this very object, whose velocity we measure
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};
  phys::ShapeDesc shape() const override;
  static void reflect(ClassBuilder<BoxCollider>& c);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  phys::ShapeDesc shape() const override;
  static void reflect(ClassBuilder<SphereCollider>& c);
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  phys::ShapeDesc shape() const override;
  static void reflect(ClassBuilder<CapsuleCollider>& c);
};

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;

  bool is_kinematic() const { return isKinematic; }
  void set_kinematic(bool k);
  glm::vec3 velocity() const;
  void set_velocity(const glm::vec3& v);
  glm::vec3 angular_velocity() const;
  void set_angular_velocity(const glm::vec3& v);
  // A kit (the vehicle) simulates this body itself and writes the transform and the
  // velocity; the physics system then only follows the transform for triggers.
  void set_driven_externally(bool on);
  bool driven_externally() const { return external_; }
  void set_external_velocity(const glm::vec3& v) { external_velocity_ = v; }

  static void reflect(ClassBuilder<Rigidbody>& c);

 private:
  friend class PhysicsSystem;
  bool external_ = false;
  glm::vec3 external_velocity_{0.0f};
  glm::vec3 measured_velocity_{0.0f};  // kinematic bodies: from the pose change
  glm::vec3 last_position_{0.0f};
  bool has_last_ = false;
};

class PhysicsSystem {
 public:
  explicit PhysicsSystem(Engine& e);
  ~PhysicsSystem();
  phys::PhysicsWorld& world() { return *world_; }
  // Sync poses in, step, sync dynamic poses out, hand out trigger events.
  void step(float dt);
  void add(Collider& c);
  void remove(Collider& c);
  void set_enabled(Collider& c, bool on);
  void refresh_motion(Collider& c);
  Collider* collider_of(phys::BodyId id) const;

 private:
  phys::Motion motion_for(const Collider& c) const;
  void create_body(Collider& c);
  Engine& engine_;
  std::unique_ptr<phys::PhysicsWorld> world_;
  std::vector<ComponentId> colliders_;
};

}  // namespace fd
