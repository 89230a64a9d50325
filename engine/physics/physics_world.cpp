/*
 * Wraps Bullet behind ids made of a slot and a generation, and turns overlaps into enter and leave
 * events. Adding a body builds its shape, applies its motion type and links it into the tree or
 * world its kind needs; a later change of motion, a disable or a removal first unlinks it. A step
 * simulates in slices, refreshes the bounds of dynamic bodies, then has each moving body look for
 * touching partners and compares the pairs with those of the step before. Changes are refused
 * while a step runs.
 */
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/physics/bullet_convert.hpp"
#include "engine/physics/bullet_impl.hpp"

namespace fd::phys {

namespace {

// Bullet misbehaves (or asserts) on degenerate shapes; nothing is thinner than this.
constexpr float kMinSize = 1e-3f;
// Longer frames are split so that a hitch does not tunnel bodies through the floor.
constexpr float kMaxSubStep = 1.0f / 30.0f;
// Caps the work, not the time: beyond 8/30 s (about 0.27 s) the slices grow longer than
// kMaxSubStep instead of being dropped.
constexpr int kMaxSubSteps = 8;

// NaN and infinity become the minimum, as do zero and negative sizes.
float size_or_min(float v) { return std::isfinite(v) ? std::max(v, kMinSize) : kMinSize; }

// With the index in the high half, keys sort by slot first and generation second. The sorted
// overlap lists rely on the key being unique to one occupant of a slot.
uint64_t pack(BodyId id) { return (uint64_t(id.index) << 32) | id.gen; }
BodyId unpack(uint64_t key) { return BodyId{uint32_t(key >> 32), uint32_t(key & 0xffffffffu)}; }

// Builds the shape in world units: the object's scale goes into the dimensions. Spheres take
// the largest axis and capsules the largest horizontal axis for their radius, so a squashed
// object still gets a round shape that covers it.
std::unique_ptr<btCollisionShape> make_primitive(const ShapeDesc& s, const glm::vec3& scale) {
  // A mirrored object has a negative scale, but dimensions need its magnitude. A non-finite scale
  // counts as 1.
  const glm::vec3 a = glm::abs(finite(scale) ? scale : glm::vec3(1.0f));
  switch (s.kind) {
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(size_or_min(s.radius * std::max({a.x, a.y, a.z})));
    case ShapeKind::Capsule: {
      const float r = size_or_min(s.radius * std::max(a.x, a.z));
      const float h = size_or_min(s.height * a.y);
      // Bullet's capsule height covers only the straight part between the two round ends. Height 2
      // and radius 0.5 give 2 - 1 = 1; a capsule shorter than its diameter gets 0 and is a sphere.
      return std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2.0f * r));
    }
    case ShapeKind::Box:
    default: {
      const glm::vec3 he = s.half_extents * a;
      return std::make_unique<btBoxShape>(btVector3(size_or_min(he.x), size_or_min(he.y), size_or_min(he.z)));
    }
  }
}

// Gathers each object whose bounds overlap the tested box. The caller sets the output list and
// empties it between queries, as hits are only appended.
struct CandidateCollector : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*>* out = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// The exact-shape confirmation behind the broadphase: any point at or below zero distance.
struct TouchTest : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet also reports points that are close but still apart, with a positive distance; those
    // are not a touch.
    if (cp.getDistance() <= btScalar(0)) touching = true;
    return 0;
  }
};

// apply_motion puts the no-response flag on triggers, so rays and sweeps pass through them. A null
// ignore matches no object.
bool skipped_by_queries(const btCollisionObject* o, const btCollisionObject* ignore) {
  return o == ignore || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Filters before the exact shape test. An ignored body or a trigger thus never becomes the closest
// hit and cannot hide a solid behind it.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* ig)
      : ClosestRayResultCallback(from, to), ignore(ig) {}
  const btCollisionObject* ignore;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (skipped_by_queries(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignore))
      return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
};

// The same filter as for rays, applied to a swept shape.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* ig)
      : ClosestConvexResultCallback(from, to), ignore(ig) {}
  const btCollisionObject* ignore;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (skipped_by_queries(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignore))
      return false;
    return ClosestConvexResultCallback::needsCollision(proxy);
  }
};

// Refuses changes while the world steps. Nothing can call back into us from inside a step
// on the one main thread, so reaching this is a programming error.
#define FD_PHYS_REFUSE_WHILE_STEPPING(...)            \
  do {                                                \
    if (impl_->stepping) {                            \
      assert(!"physics world changed during a step"); \
      return __VA_ARGS__;                             \
    }                                                 \
  } while (0)

}  // namespace

// ---------------------------------------------------------------------------------------------
// Impl

PhysicsWorld::Impl::Impl()
    : config(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(config.get())),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics(std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         config.get())),
      sensor_pairs(std::make_unique<btNullPairCache>()),
      sensor_broadphase(std::make_unique<btDbvtBroadphase>(sensor_pairs.get())),
      sensors(std::make_unique<btCollisionWorld>(dispatcher.get(), sensor_broadphase.get(), config.get())) {
  dynamics->setGravity(btVector3(0, btScalar(-9.81), 0));
  // Static bodies get their bounds when they are added or moved; sweeping all of them every
  // step would make the step grow with the size of the town.
  dynamics->setForceUpdateAllAabbs(false);
  sensors->setForceUpdateAllAabbs(false);
}

// The body list is declared after the worlds and so is destroyed before them. Unlinking first
// keeps the worlds from holding pointers to freed bodies.
PhysicsWorld::Impl::~Impl() {
  for (uint32_t i = 0; i < bodies.size(); ++i)
    if (bodies[i].alive) unlink(i);
}

PhysicsWorld::Impl::Body* PhysicsWorld::Impl::get(BodyId id) {
  // Generation 0 marks the empty id and never matches.
  if (id.gen == 0 || id.index >= bodies.size()) return nullptr;
  Body& b = bodies[id.index];
  // An old id fails on the generation: after slot 3 is freed and reused, an id with generation 1
  // no longer matches the occupant with generation 2.
  return b.alive && b.gen == id.gen ? &b : nullptr;
}

const PhysicsWorld::Impl::Body* PhysicsWorld::Impl::get(BodyId id) const {
  return const_cast<Impl*>(this)->get(id);
}

btRigidBody* PhysicsWorld::Impl::rigid_body(BodyId id) {
  Body* b = get(id);
  return b ? b->body.get() : nullptr;
}

BodyId PhysicsWorld::Impl::body_of(const btCollisionObject* object) const {
  if (!object) return {};
  const int index = object->getUserIndex();
  if (index < 0 || std::size_t(index) >= bodies.size()) return {};
  const Body& b = bodies[std::size_t(index)];
  // The index alone is not proof, since a body made elsewhere may carry the same number; the
  // pointer must match too.
  if (!b.alive || b.body.get() != object) return {};
  return id_of(uint32_t(index));
}

void PhysicsWorld::Impl::apply_motion(Body& b) {
  btRigidBody& r = *b.body;
  // The body has to be out of every world here, because link picks the tree, group and mask from
  // the motion type, and unlink must undo that same choice.
  assert(b.world == nullptr);
  int flags =
      r.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // A changed motion type starts from rest.
  r.setLinearVelocity(btVector3(0, 0, 0));
  r.setAngularVelocity(btVector3(0, 0, 0));
  switch (b.motion) {
    case Motion::Static:
      r.setMassProps(0, btVector3(0, 0, 0));
      r.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
      r.forceActivationState(ACTIVE_TAG);
      break;
    case Motion::Kinematic:
      r.setMassProps(0, btVector3(0, 0, 0));
      r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Bullet does not derive a velocity for a sleeping kinematic body, so it is kept from ever
      // falling asleep.
      r.forceActivationState(DISABLE_DEACTIVATION);
      break;
    case Motion::Dynamic: {
      // Bullet treats mass 0 as immovable, so a dynamic body gets at least 0.001; a non-finite
      // mass becomes 1.
      const float mass = std::isfinite(b.mass) ? std::max(b.mass, kMinSize) : 1.0f;
      btVector3 inertia(0, 0, 0);
      r.getCollisionShape()->calculateLocalInertia(mass, inertia);
      r.setMassProps(mass, inertia);
      r.setCollisionFlags(flags);
      r.updateInertiaTensor();
      r.forceActivationState(ACTIVE_TAG);
      r.setDeactivationTime(0);
      break;
    }
  }
}

void PhysicsWorld::Impl::link(uint32_t index) {
  Body& b = bodies[index];
  // Does nothing for a disabled or already linked body, so add can call it without checking.
  if (!b.alive || !b.enabled || b.world) return;
  btRigidBody* r = b.body.get();
  // A body moved while it was out of the world must not pick up a huge velocity from it.
  r->setInterpolationWorldTransform(r->getWorldTransform());
  if (b.trigger && b.motion == Motion::Static) {
    // The empty mask keeps it from pairing. It is found only by the bounds query in
    // update_overlaps.
    sensors->addCollisionObject(r, kTriggerGroup, 0);
    b.world = sensors.get();
  } else if (b.motion == Motion::Static) {
    constexpr int kStill = btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter;
    btVector3 lo, hi;
    r->getCollisionShape()->getAabb(r->getWorldTransform(), lo, hi);
    // The same margin Bullet gives its members, so contacts start before the surfaces touch.
    const btVector3 slack(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= slack;
    hi += slack;
    // The mask leaves out static, kinematic and trigger proxies, so the tree makes pairs only with
    // bodies that can be pushed.
    r->setBroadphaseHandle(broadphase->createProxy(
        lo, hi, r->getCollisionShape()->getShapeType(), r, btBroadphaseProxy::StaticFilter,
        btBroadphaseProxy::AllFilter & ~(kStill | kTriggerGroup), dispatcher.get()));
    // Bullet's addRigidBody does this for static bodies; this one bypasses that call. A pair whose
    // two sides both sleep then costs no contact work.
    r->forceActivationState(ISLAND_SLEEPING);
    // The world is set although its object list does not contain the body: set_pose needs it to
    // refresh the bounds, and tree_only tells unlink to remove just the proxy.
    b.world = dynamics.get();
    b.tree_only = true;
  } else {
    constexpr int kAll = btBroadphaseProxy::AllFilter;
    constexpr int kStill = btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter;
    int group = btBroadphaseProxy::DefaultFilter, mask = kAll & ~kTriggerGroup;
    if (b.trigger) {
      group = kTriggerGroup;
      mask = 0;
    } else if (b.motion == Motion::Kinematic) {
      group = btBroadphaseProxy::KinematicFilter;
      mask = kAll & ~(kStill | kTriggerGroup);
    }
    dynamics->addRigidBody(r, group, mask);
    b.world = dynamics.get();
  }
  if (b.motion != Motion::Static) {
    // Each mover stores its own position in the list, which lets unlink remove it without a
    // search.
    b.mover = int(movers.size());
    movers.push_back(index);
  }
}

void PhysicsWorld::Impl::unlink(uint32_t index) {
  Body& b = bodies[index];
  if (b.tree_only) {
    btBroadphaseProxy* proxy = b.body->getBroadphaseHandle();
    // These three steps are what Bullet does when it removes a member: cached pairs go first,
    // since they point at the proxy.
    broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
    broadphase->destroyProxy(proxy, dispatcher.get());
    b.body->setBroadphaseHandle(nullptr);
    b.tree_only = false;
  } else if (b.world == dynamics.get())
    dynamics->removeRigidBody(b.body.get());
  else if (b.world == sensors.get())
    sensors->removeCollisionObject(b.body.get());
  b.world = nullptr;
  if (b.mover >= 0) {
    // The last entry fills the gap: removing 7 from {4, 7, 9} leaves {4, 9}, with 9 now at
    // position 1. If the body is itself the last entry, it briefly gets its own position back, so
    // -1 must be written at the end.
    const uint32_t last = movers.back();
    movers[std::size_t(b.mover)] = last;
    bodies[last].mover = b.mover;
    movers.pop_back();
    b.mover = -1;
  }
}

// Bullet leaves a body asleep when the ground under it goes away or moves; the few moving
// bodies are checked against the bounds of the static one that changed.
void PhysicsWorld::Impl::wake_near(const Body& b) {
  // Only a linked static solid can hold something up. Callers that unlink the body must therefore
  // call this first.
  if (b.trigger || b.motion != Motion::Static || !b.world) return;
  btVector3 lo, hi;
  b.body->getCollisionShape()->getAabb(b.body->getWorldTransform(), lo, hi);
  // Resting bodies sit at (or a hair above) the surface.
  const btVector3 slack(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= slack;
  hi += slack;
  for (const uint32_t i : movers) {
    btRigidBody& r = *bodies[i].body;
    if (bodies[i].motion != Motion::Dynamic || r.isActive()) continue;
    btVector3 rlo, rhi;
    r.getCollisionShape()->getAabb(r.getWorldTransform(), rlo, rhi);
    if (TestAabbAgainstAabb2(lo, hi, rlo, rhi)) r.activate(true);
  }
}

void PhysicsWorld::Impl::drop_pairs(BodyId id) {
  const uint64_t key = pack(id);
  std::erase_if(overlaps, [key](const Pair& p) { return p.trigger == key || p.other == key; });
}

// One event per touching pair, even when both are triggers (each side hears of it from the
// one event). Then the static one counts as the trigger, as zones are static and the thing
// walking in is the visitor; between two moving triggers, the lower id.
static bool trigger_side_is_other(const PhysicsWorld::Impl::Body& self, const PhysicsWorld::Impl::Body& other,
                                  uint64_t self_key, uint64_t other_key) {
  // Called with at least one trigger in the pair. Against a solid the trigger side is plain; the
  // later tests settle two triggers, so the pair gets the same order whichever side found it.
  if (!other.trigger) return false;
  if (!self.trigger) return true;
  if (other.motion == Motion::Static) return true;
  return other_key < self_key;
}

// Every reportable pair has a moving side, so only the moving bodies (few) query the trees;
// the static triggers (many) are never walked one by one.
void PhysicsWorld::Impl::update_overlaps() {
  scratch_pairs.clear();
  CandidateCollector collect;
  collect.out = &scratch_candidates;
  for (const uint32_t mi : movers) {
    Body& b = bodies[mi];
    btVector3 lo, hi;
    b.body->getCollisionShape()->getAabb(b.body->getWorldTransform(), lo, hi);
    scratch_candidates.clear();
    // The first tree holds moving bodies and static solids, the second the static triggers. Solids
    // matter here as well, because a moving trigger reports the ones it touches.
    broadphase->aabbTest(lo, hi, collect);
    sensor_broadphase->aabbTest(lo, hi, collect);
    for (const btCollisionObject* obj : scratch_candidates) {
      const BodyId other = body_of(obj);
      // The query also returns the body itself, as its own bounds are in the tree.
      if (!other || other.index == mi) continue;
      Body& o = bodies[other.index];
      if (!b.trigger && !o.trigger) continue;
      TouchTest touch;
      // Tests the two shapes directly, without regard to groups and masks, so the empty masks of
      // triggers do not hide them.
      dynamics->contactPairTest(b.body.get(), o.body.get(), touch);
      if (!touch.touching) continue;
      const uint64_t self = pack(id_of(mi)), them = pack(other);
      // If only the other side is a trigger, the first condition fails and it takes the trigger
      // place.
      scratch_pairs.push_back(b.trigger && !trigger_side_is_other(b, o, self, them) ? Pair{self, them}
                                                                                    : Pair{them, self});
    }
  }
  // Two moving bodies find each other from both sides.
  std::sort(scratch_pairs.begin(), scratch_pairs.end());
  // Removing repeats needs the sorted order, and so does the merge below.
  scratch_pairs.erase(std::unique(scratch_pairs.begin(), scratch_pairs.end()), scratch_pairs.end());

  events.clear();
  auto emit = [this](const Pair& p, bool entered) {
    events.push_back(TriggerEvent{unpack(p.trigger), unpack(p.other), entered});
  };
  // Walks both sorted lists together. With A and B before and B and C now, A is only in the old
  // list and leaves, B is in both and is passed over, and C is only in the new list and enters.
  std::size_t i = 0, j = 0;
  while (i < overlaps.size() || j < scratch_pairs.size()) {
    if (j == scratch_pairs.size() || (i < overlaps.size() && overlaps[i] < scratch_pairs[j])) {
      emit(overlaps[i++], false);
    } else if (i == overlaps.size() || scratch_pairs[j] < overlaps[i]) {
      emit(scratch_pairs[j++], true);
    } else {
      ++i;
      ++j;
    }
  }
  // The new pairs become the baseline for the next step, and the old buffer is reused as scratch
  // space.
  overlaps.swap(scratch_pairs);
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld::Impl& PhysicsWorld::impl() { return *impl_; }

BodyId PhysicsWorld::add(const BodyDesc& desc) {
  FD_PHYS_REFUSE_WHILE_STEPPING(BodyId{});
  Impl& w = *impl_;
  uint32_t index;
  if (!w.free_slots.empty()) {
    // The generation was raised when the slot was freed, so ids of the former occupant stay
    // invalid.
    index = w.free_slots.back();
    w.free_slots.pop_back();
  } else {
    index = uint32_t(w.bodies.size());
    w.bodies.emplace_back();
  }
  // Taken after the list has grown, because growth moves the elements. Link fields need no reset:
  // a new slot has the defaults and unlink restored them in a reused one.
  Impl::Body& b = w.bodies[index];
  b.alive = true;
  b.trigger = desc.trigger;
  b.enabled = desc.enabled;
  b.motion = desc.motion;
  b.mass = desc.mass;
  b.user = desc.user;
  b.primitive = make_primitive(desc.shape, desc.scale);
  btCollisionShape* shape = b.primitive.get();
  // The offset keeps the sign of the scale, unlike the dimensions: a center at x = 1 under a scale
  // of -2 lands at -2.
  const glm::vec3 center = desc.shape.center * (finite(desc.scale) ? desc.scale : glm::vec3(1.0f));
  if (finite(center) && glm::dot(center, center) > 0.0f) {
    // The compound carries the offset, so the body's pose stays equal to the object's. It does not
    // own its child, which is why the primitive is kept beside it.
    b.compound = std::make_unique<btCompoundShape>(false, 1);
    b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), to_bt(center)), b.primitive.get());
    shape = b.compound.get();
  }
  // Mass 0 is a placeholder; apply_motion sets the real mass and inertia.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
  info.m_startWorldTransform.setRotation(finite(desc.rotation) ? to_bt(desc.rotation)
                                                               : btQuaternion::getIdentity());
  info.m_startWorldTransform.setOrigin(finite(desc.position) ? to_bt(desc.position) : btVector3(0, 0, 0));
  b.body = std::make_unique<btRigidBody>(info);
  // Lets body_of get from a Bullet object back to its slot.
  b.body->setUserIndex(int(index));
  w.apply_motion(b);
  w.link(index);
  ++w.alive_count;
  return w.id_of(index);
}

void PhysicsWorld::remove(BodyId id) {
  FD_PHYS_REFUSE_WHILE_STEPPING();
  Impl& w = *impl_;
  Impl::Body* b = w.get(id);
  if (!b) return;
  // Has to run before the unlink, which clears the world that wake_near checks.
  w.wake_near(*b);
  w.unlink(id.index);
  w.drop_pairs(id);
  // The body points at its shape and the compound at the primitive, so they are freed in that
  // order.
  b->body.reset();
  b->compound.reset();
  b->primitive.reset();
  b->alive = false;
  --w.alive_count;
  // A slot whose generation would wrap to zero is retired for good.
  if (++b->gen != 0) w.free_slots.push_back(id.index);
}

bool PhysicsWorld::valid(BodyId id) const { return impl_->get(id) != nullptr; }

uint64_t PhysicsWorld::user(BodyId id) const {
  const Impl::Body* b = impl_->get(id);
  return b ? b->user : 0;
}

void PhysicsWorld::set_enabled(BodyId id, bool on) {
  FD_PHYS_REFUSE_WHILE_STEPPING();
  Impl::Body* b = impl_->get(id);
  if (!b || b->enabled == on) return;
  b->enabled = on;
  if (on) {
    impl_->link(id.index);
    // It may have fallen asleep before it was disabled, and what surrounds it may have changed
    // since.
    if (b->motion == Motion::Dynamic) b->body->activate(true);
  } else {
    // Wakes what rests on it while it is still linked. Its overlaps then vanish without leave
    // events, so if it still touches something when enabled again, that counts as a new enter.
    impl_->wake_near(*b);
    impl_->unlink(id.index);
    impl_->drop_pairs(id);
  }
}

bool PhysicsWorld::enabled(BodyId id) const {
  const Impl::Body* b = impl_->get(id);
  return b && b->enabled;
}

void PhysicsWorld::set_pose(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
  FD_PHYS_REFUSE_WHILE_STEPPING();
  Impl::Body* b = impl_->get(id);
  // A stale id or a non-finite pose leaves the body where it is.
  if (!b || !finite(position) || !finite(rotation)) return;
  const btTransform xf(to_bt(rotation), to_bt(position));
  btRigidBody& r = *b->body;
  impl_->wake_near(*b);  // what rested on it where it was
  if (b->motion == Motion::Dynamic) {
    // Also moves the interpolation pose, so the jump adds no speed; the body keeps the velocity it
    // had.
    r.setCenterOfMassTransform(xf);
    r.activate(true);
  } else {
    // Kinematic bodies keep their previous pose as the interpolation pose: the step derives
    // their velocity from it, which is what pushes dynamic bodies along.
    r.setWorldTransform(xf);
  }
  // This reaches static solids too, whose proxies are not refreshed by the step. An unlinked body
  // is skipped, as link works out its bounds later.
  if (b->world) b->world->updateSingleAabb(&r);
  impl_->wake_near(*b);  // what it now overlaps where it is
}

glm::vec3 PhysicsWorld::position(BodyId id) const {
  const Impl::Body* b = impl_->get(id);
  return b ? to_glm(b->body->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::rotation(BodyId id) const {
  const Impl::Body* b = impl_->get(id);
  return b ? to_glm(b->body->getWorldTransform().getRotation()) : glm::quat(1, 0, 0, 0);
}

void PhysicsWorld::set_motion(BodyId id, Motion m) {
  FD_PHYS_REFUSE_WHILE_STEPPING();
  Impl::Body* b = impl_->get(id);
  // Leaving early for an unchanged type matters, because apply_motion would reset the velocities.
  if (!b || b->motion == m) return;
  impl_->wake_near(*b);
  // The overlaps are kept: a static zone that turns kinematic with a moving solid inside sends no
  // second enter.
  impl_->unlink(id.index);
  b->motion = m;
  impl_->apply_motion(*b);
  impl_->link(id.index);
}

Motion PhysicsWorld::motion(BodyId id) const {
  const Impl::Body* b = impl_->get(id);
  return b ? b->motion : Motion::Static;
}

void PhysicsWorld::set_linear_velocity(BodyId id, const glm::vec3& v) {
  FD_PHYS_REFUSE_WHILE_STEPPING();
  Impl::Body* b = impl_->get(id);
  // Static bodies and non-finite values are ignored, so a NaN cannot reach the solver this way.
  if (!b || b->motion == Motion::Static || !finite(v)) return;
  b->body->setLinearVelocity(to_bt(v));
  if (b->motion == Motion::Dynamic) b->body->activate(true);
}

glm::vec3 PhysicsWorld::linear_velocity(BodyId id) const {
  const Impl::Body* b = impl_->get(id);
  return b ? to_glm(b->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::set_angular_velocity(BodyId id, const glm::vec3& v) {
  FD_PHYS_REFUSE_WHILE_STEPPING();
  Impl::Body* b = impl_->get(id);
  if (!b || b->motion == Motion::Static || !finite(v)) return;
  b->body->setAngularVelocity(to_bt(v));
  if (b->motion == Motion::Dynamic) b->body->activate(true);
}

glm::vec3 PhysicsWorld::angular_velocity(BodyId id) const {
  const Impl::Body* b = impl_->get(id);
  return b ? to_glm(b->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::set_gravity(const glm::vec3& g) {
  FD_PHYS_REFUSE_WHILE_STEPPING();
  if (!finite(g)) return;
  impl_->dynamics->setGravity(to_bt(g));
  // Resting bodies would otherwise sleep through the change.
  for (const uint32_t i : impl_->movers)
    if (impl_->bodies[i].motion == Motion::Dynamic) impl_->bodies[i].body->activate(true);
}

void PhysicsWorld::step(float dt) {
  FD_PHYS_REFUSE_WHILE_STEPPING();
  Impl& w = *impl_;
  w.stepping = true;
  if (std::isfinite(dt) && dt > 0.0f) {
    // A frame of 0.05 s is 1.5 slices long, so it becomes two of 0.025 s; a full second is capped
    // at 8 slices of 0.125 s.
    const int n = std::clamp(int(std::ceil(dt / kMaxSubStep)), 1, kMaxSubSteps);
    // With 0 as its substep limit, Bullet advances by exactly the time given instead of saving up
    // for its own fixed step.
    for (int i = 0; i < n; ++i) w.dynamics->stepSimulation(dt / float(n), 0);
  }
  // Bullet refreshes bounds before it integrates; bring the moved bodies' bounds up to date
  // so the overlap queries below see where they are now.
  for (const uint32_t i : w.movers)
    if (w.bodies[i].motion == Motion::Dynamic) w.dynamics->updateSingleAabb(w.bodies[i].body.get());
  // Runs even when dt is 0 or not finite, so bodies moved by set_pose still produce events while
  // time stands still.
  w.update_overlaps();
  w.stepping = false;
}

const std::vector<TriggerEvent>& PhysicsWorld::events() const { return impl_->events; }

std::optional<RayHit> PhysicsWorld::raycast(const glm::vec3& from, const glm::vec3& to, BodyId ignore) const {
  // A ray this short has no usable direction, so it counts as a miss.
  if (!finite(from) || !finite(to) || glm::distance(from, to) < 1e-6f) return std::nullopt;
  // An empty or stale id gives null, and then no body is ignored.
  const Impl::Body* ig = impl_->get(ignore);
  RayCallback cb(to_bt(from), to_bt(to), ig ? ig->body.get() : nullptr);
  impl_->dynamics->rayTest(to_bt(from), to_bt(to), cb);
  if (!cb.hasHit()) return std::nullopt;
  // The fraction runs from 0 at the start to 1 at the end of the ray.
  return RayHit{impl_->body_of(cb.m_collisionObject), to_glm(cb.m_hitPointWorld),
                glm::normalize(to_glm(cb.m_hitNormalWorld)), float(cb.m_closestHitFraction)};
}

std::optional<RayHit> PhysicsWorld::sweep_capsule(float radius, float height, const glm::vec3& from,
                                                  const glm::vec3& to, BodyId ignore) const {
  if (!finite(from) || !finite(to) || glm::distance(from, to) < 1e-6f) return std::nullopt;
  const float r = size_or_min(radius);
  // Sized as in make_primitive: radius 0.3 and height 1.8 leave a straight part of 1.2.
  btCapsuleShape capsule(r, std::max(0.0f, size_or_min(height) - 2.0f * r));
  const Impl::Body* ig = impl_->get(ignore);
  SweepCallback cb(to_bt(from), to_bt(to), ig ? ig->body.get() : nullptr);
  const btTransform a(btQuaternion::getIdentity(), to_bt(from));
  const btTransform b(btQuaternion::getIdentity(), to_bt(to));
  // The capsule stays upright, and both end points are positions of its center, not of its foot.
  impl_->dynamics->convexSweepTest(&capsule, a, b, cb, 0);
  if (!cb.hasHit()) return std::nullopt;
  return RayHit{impl_->body_of(cb.m_hitCollisionObject), to_glm(cb.m_hitPointWorld),
                glm::normalize(to_glm(cb.m_hitNormalWorld)), float(cb.m_closestHitFraction)};
}

// Counts disabled bodies as well, since they keep their slot.
std::size_t PhysicsWorld::body_count() const { return impl_->alive_count; }

}  // namespace fd::phys
