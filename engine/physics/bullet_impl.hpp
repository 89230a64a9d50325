#pragma once
// The Bullet side of PhysicsWorld. Only the physics world itself and kits that need Bullet
// directly (the vehicle) include this; game code stays on physics_world.hpp.
//
// Layout: moving bodies (kinematic, dynamic, triggers or not) are ordinary members of one
// btDiscreteDynamicsWorld. A town has thousands of static bodies, and Bullet's step walks its
// whole object list several times (bounds, islands), so static bodies are kept out of the
// lists and only put into trees:
// - static solids get a proxy in the dynamics world's broadphase and nothing else. Contacts,
//   rays and sweeps all start from the broadphase, so they still collide and block;
// - static triggers live in a separate collision world that is never stepped and only
//   serves overlap queries.
// Moving triggers sit in the dynamics world with an empty collision mask, so Bullet makes
// no contact pairs for them.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.hpp"

namespace fd::phys {

struct PhysicsWorld::Impl {
  // Broadphase group of trigger proxies; their mask is zero so they pair with nothing.
  static constexpr int kTriggerGroup = 1 << 6;

  struct Body {
    uint32_t gen = 1;  // generation of the current (or next) occupant of this slot
    bool alive = false;
    bool trigger = false;
    bool enabled = true;
    Motion motion = Motion::Static;
    float mass = 1.0f;
    uint64_t user = 0;
    std::unique_ptr<btCollisionShape> primitive;
    std::unique_ptr<btCompoundShape> compound;  // only when the shape is off the body's origin
    std::unique_ptr<btRigidBody> body;
    btCollisionWorld* world = nullptr;  // the world it is linked into; null while disabled
    bool tree_only = false;             // a static solid: a broadphase proxy, not a world member
    int mover = -1;                     // position in `movers`, -1 when static or disabled
  };

  // An overlap as (trigger, other), packed so that sorting orders by trigger id then other id.
  struct Pair {
    uint64_t trigger;
    uint64_t other;
    auto operator<=>(const Pair&) const = default;
  };

  Impl();
  ~Impl();

  btDiscreteDynamicsWorld* dynamics_world() { return dynamics.get(); }
  // The rigid body behind an id (null for stale ids), e.g. a car's chassis.
  btRigidBody* rigid_body(BodyId id);
  // The id of one of our bodies, or none for an object the world does not own.
  BodyId body_of(const btCollisionObject* object) const;

  Body* get(BodyId id);
  const Body* get(BodyId id) const;
  BodyId id_of(uint32_t index) const { return BodyId{index, bodies[index].gen}; }

  void link(uint32_t index);      // adds the body to the world its kind belongs in
  void unlink(uint32_t index);    // takes it out of any world (and out of the movers)
  void apply_motion(Body& b);     // Bullet flags, mass and activation for b.motion
  void drop_pairs(BodyId id);     // forgets its overlaps without leave events
  void wake_near(const Body& b);  // wakes resting dynamic bodies around b's bounds
  void update_overlaps();

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  std::unique_ptr<btNullPairCache> sensor_pairs;
  std::unique_ptr<btDbvtBroadphase> sensor_broadphase;
  std::unique_ptr<btCollisionWorld> sensors;

  std::vector<Body> bodies;
  std::vector<uint32_t> free_slots;
  std::vector<uint32_t> movers;  // enabled kinematic and dynamic bodies
  std::size_t alive_count = 0;
  bool stepping = false;

  std::vector<Pair> overlaps;  // sorted, as of the last step
  std::vector<Pair> scratch_pairs;
  std::vector<const btCollisionObject*> scratch_candidates;
  std::vector<TriggerEvent> events;
};

}  // namespace fd::phys
