/*
 * Mirrors collider components into the physics world and brings the results back. Colliders
 * register on awake, but their bodies are made in the next step, which then pushes poses changed
 * by code, simulates, writes dynamic poses back to the objects and calls the trigger callbacks.
 * The transform version stored on each collider links these phases: it tells a move made by code
 * from one the system has already seen or made itself.
 */
#include "engine/physics/colliders.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace fd {

namespace {
// Index in the high half, generation in the low half: index 3 with generation 2 packs to
// 0x0000000300000002. The value travels as the body's user data and leads back to the collider.
uint64_t pack(ComponentId id) { return (static_cast<uint64_t>(id.index) << 32) | id.gen; }
ComponentId unpack(uint64_t u) {
  return {static_cast<uint32_t>(u >> 32), static_cast<uint32_t>(u & 0xffffffffu)};
}
}  // namespace

// ---- colliders --------------------------------------------------------------------

Rigidbody* Collider::attached_rigidbody() const {
  // The search starts at the collider's own object, so a Rigidbody there wins over one on a
  // parent.
  for (Object* o = &object(); o; o = o->parent())
    if (auto* rb = o->get_component<Rigidbody>()) return rb;
  return nullptr;
}

void Collider::awake() { engine().physics().add(*this); }
void Collider::on_enable() { engine().physics().set_enabled(*this, true); }
void Collider::on_disable() { engine().physics().set_enabled(*this, false); }
void Collider::on_destroy() { engine().physics().remove(*this); }

phys::ShapeDesc BoxCollider::shape() const {
  phys::ShapeDesc s;
  s.kind = phys::ShapeKind::Box;
  // The size holds full edge lengths while the shape wants half of them: an edge of 1 gives 0.5.
  s.half_extents = size * 0.5f;
  s.center = center;
  return s;
}
void BoxCollider::reflect(ClassBuilder<BoxCollider>& c) {
  c.field("center", &BoxCollider::center)
      .field("is_trigger", &BoxCollider::is_trigger)
      .field("size", &BoxCollider::size);
}

phys::ShapeDesc SphereCollider::shape() const {
  phys::ShapeDesc s;
  s.kind = phys::ShapeKind::Sphere;
  s.radius = radius;
  s.center = center;
  return s;
}
void SphereCollider::reflect(ClassBuilder<SphereCollider>& c) {
  c.field("center", &SphereCollider::center)
      .field("is_trigger", &SphereCollider::is_trigger)
      .field("radius", &SphereCollider::radius);
}

phys::ShapeDesc CapsuleCollider::shape() const {
  phys::ShapeDesc s;
  s.kind = phys::ShapeKind::Capsule;
  s.radius = radius;
  s.height = height;
  s.center = center;
  return s;
}
void CapsuleCollider::reflect(ClassBuilder<CapsuleCollider>& c) {
  c.field("center", &CapsuleCollider::center)
      .field("is_trigger", &CapsuleCollider::is_trigger)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height);
}

// ---- rigid body ---------------------------------------------------------------------

void Rigidbody::set_kinematic(bool k) {
  isKinematic = k;
  // Colliders on this object and below change how they move.
  std::vector<Collider*> cols;
  object().get_components_in_children<Collider>(cols, true);
  for (auto* c : cols) engine().physics().refresh_motion(*c);
}

void Rigidbody::set_driven_externally(bool on) {
  external_ = on;
  // The flag itself does not change; the call is made for its refresh, in which motion_for sees
  // external_ and picks kinematic.
  set_kinematic(isKinematic);  // the colliders follow the transform from now on
}

// The source depends on who moves the body: the value set from outside, the speed measured from
// pose changes, or the simulated velocity. A dynamic body with no valid physics body yet falls
// back to the measured value.
glm::vec3 Rigidbody::velocity() const {
  if (external_) return external_velocity_;
  if (isKinematic) return measured_velocity_;
  if (auto* c = object().get_component<Collider>(); c && engine().physics().world().valid(c->body()))
    return engine().physics().world().linear_velocity(c->body());
  return measured_velocity_;
}

void Rigidbody::set_velocity(const glm::vec3& v) {
  if (external_) {
    external_velocity_ = v;
    return;
  }
  if (auto* c = object().get_component<Collider>())
    engine().physics().world().set_linear_velocity(c->body(), v);
}

glm::vec3 Rigidbody::angular_velocity() const {
  if (auto* c = object().get_component<Collider>(); c && engine().physics().world().valid(c->body()))
    return engine().physics().world().angular_velocity(c->body());
  return glm::vec3(0.0f);
}

void Rigidbody::set_angular_velocity(const glm::vec3& v) {
  if (auto* c = object().get_component<Collider>())
    engine().physics().world().set_angular_velocity(c->body(), v);
}

void Rigidbody::reflect(ClassBuilder<Rigidbody>& c) {
  c.field("mass", &Rigidbody::mass)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("useGravity", &Rigidbody::useGravity);
}

// ---- system ---------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(Engine& e) : engine_(e), world_(std::make_unique<phys::PhysicsWorld>()) {}
PhysicsSystem::~PhysicsSystem() = default;

// Only a collider on the Rigidbody's own object can be dynamic. One on a child object follows its
// transform as kinematic, and one without any Rigidbody is static until it first moves.
phys::Motion PhysicsSystem::motion_for(const Collider& c) const {
  Rigidbody* rb = c.attached_rigidbody();
  if (!rb) return c.moved_ ? phys::Motion::Kinematic : phys::Motion::Static;
  if (rb->isKinematic || rb->driven_externally() || &rb->object() != &c.object())
    return phys::Motion::Kinematic;
  return phys::Motion::Dynamic;
}

void PhysicsSystem::add(Collider& c) {
  // The body is made at the next step, so fields set right after add_component count.
  if (std::find(colliders_.begin(), colliders_.end(), c.id()) == colliders_.end())
    colliders_.push_back(c.id());
}

void PhysicsSystem::create_body(Collider& c) {
  phys::BodyDesc d;
  d.shape = c.shape();
  d.scale = c.object().lossy_scale();
  d.trigger = c.is_trigger;
  d.motion = motion_for(c);
  if (Rigidbody* rb = c.attached_rigidbody()) d.mass = rb->mass;
  d.position = c.object().position();
  d.rotation = c.object().rotation();
  d.enabled = c.object().active_in_hierarchy();
  d.user = pack(c.id());
  c.body_ = world_->add(d);
  // Marks the current pose as seen. Otherwise the first step would take it for a move and turn a
  // static collider kinematic.
  c.synced_version_ = c.object().transform_version();
  Rigidbody* own = c.object().get_component<Rigidbody>();
  c.own_body_ = own ? own->id() : ComponentId{};
}

void PhysicsSystem::remove(Collider& c) {
  // The world drops the body's overlaps without leave events, so removing a collider calls no exit
  // callbacks.
  if (c.body_) world_->remove(c.body_);
  c.body_ = {};
  std::erase(colliders_, c.id());
}

void PhysicsSystem::set_enabled(Collider& c, bool on) {
  // Without a body there is nothing to switch: create_body reads the object's active state itself.
  if (!c.body_) return;
  if (on) {
    // It may have moved while hidden.
    world_->set_pose(c.body_, c.object().position(), c.object().rotation());
    // A move made while hidden is thereby settled, and a static collider stays static when shown
    // again.
    c.synced_version_ = c.object().transform_version();
  }
  world_->set_enabled(c.body_, on);
}

void PhysicsSystem::refresh_motion(Collider& c) {
  if (c.body_) world_->set_motion(c.body_, motion_for(c));
}

Collider* PhysicsSystem::collider_of(phys::BodyId id) const {
  // A body removed since the event was recorded gives null, which the event loop in step() skips.
  if (!world_->valid(id)) return nullptr;
  return dynamic_cast<Collider*>(engine_.component(unpack(world_->user(id))));
}

void PhysicsSystem::step(float dt) {
  if (colliders_.empty()) return;  // nothing to move or report
  // Poses in: anything moved by code since the last step.
  for (auto id : colliders_) {
    auto* c = static_cast<Collider*>(engine_.component(id));
    if (c && !c->body_ && !c->destroying()) create_body(*c);
    // Hidden objects are left out; set_enabled brings their pose up to date when they return.
    if (!c || !c->body_ || !c->object().active_in_hierarchy()) continue;
    uint64_t v = c->object().transform_version();
    phys::Motion m = world_->motion(c->body_);
    if (v != c->synced_version_) {
      if (m == phys::Motion::Static) {
        // Remembered on the collider, so that a later refresh_motion does not make it static
        // again.
        c->moved_ = true;
        world_->set_motion(c->body_, phys::Motion::Kinematic);
      }
      // A dynamic body moved by code is put where the code says (a teleport).
      world_->set_pose(c->body_, c->object().position(), c->object().rotation());
      c->synced_version_ = v;
    }
    if (!c->own_body_) continue;
    if (auto* rb = static_cast<Rigidbody*>(engine_.component(c->own_body_));
        rb && m != phys::Motion::Dynamic) {
      glm::vec3 p = c->object().position();
      // Speed is the distance since the last step over dt: 0.5 units in 0.1 s gives 5 units per
      // second. The first pass only records a position, as there is nothing to compare it with.
      if (rb->has_last_ && dt > 0) rb->measured_velocity_ = (p - rb->last_position_) / dt;
      rb->last_position_ = p;
      rb->has_last_ = true;
    }
  }
  if (dt > 0)
    world_->step(dt);
  else
    world_->step(0.0f);
  // Poses out: dynamic bodies move their objects.
  for (auto id : colliders_) {
    auto* c = static_cast<Collider*>(engine_.component(id));
    if (!c || !c->body_ || !c->object().active_in_hierarchy()) continue;
    if (world_->motion(c->body_) != phys::Motion::Dynamic) continue;
    c->object().set_position(world_->position(c->body_));
    c->object().set_rotation(world_->rotation(c->body_));
    // Writing the pose changed the transform version. Taking the new one keeps the next step from
    // reading the system's own write as a teleport.
    c->synced_version_ = c->object().transform_version();
  }
  // Events out, after the step. An object destroyed or hidden by an earlier callback
  // of this pass reports nothing more.
  auto events = world_->events();
  // The loop runs on a copy, since the world rewrites its own list at each step.
  for (auto& ev : events) {
    Collider* trig = collider_of(ev.trigger);
    Collider* other = collider_of(ev.other);
    if (!trig || !other) continue;
    auto live = [](Collider* c) { return !c->destroying() && c->object().active_in_hierarchy(); };
    if (ev.entered && (!live(trig) || !live(other))) continue;
    if (ev.entered)
      engine_.trace().emit(
          "trigger",
          {{"tag", trig->object().tag()}, {"object", trig->object().name()}, {"by", other->object().name()}});
    // Calls the components on the collider's object first, then those on its Rigidbody's object if
    // that is another one, so a parent hears of its child colliders.
    auto tell = [&](Collider* self, Collider* them) {
      std::vector<Object*> targets{&self->object()};
      if (Rigidbody* rb = self->attached_rigidbody(); rb && &rb->object() != &self->object())
        targets.push_back(&rb->object());
      for (Object* o : targets) {
        // Goes by index and reads the size anew each time, because a callback may add components
        // and move the array.
        for (std::size_t i = 0; i < o->components().size(); ++i) {
          Component* comp = o->components()[i].get();
          if (comp->destroying() || !o->active_in_hierarchy()) continue;
          if (!ev.entered && (them->destroying())) continue;
          if (ev.entered)
            engine_.guarded(*comp, "on_trigger_enter", [&] { comp->on_trigger_enter(*them); });
          else
            engine_.guarded(*comp, "on_trigger_exit", [&] { comp->on_trigger_exit(*them); });
          // A callback may destroy or hide either side, so an enter stops here instead of reaching
          // the remaining components.
          if (ev.entered && (!live(trig) || !live(other))) return;
        }
      }
    };
    tell(trig, other);
    // The return above leaves only the lambda, so the check is repeated before the other side is
    // told.
    if (ev.entered && (!live(trig) || !live(other))) continue;
    tell(other, trig);
  }
}

}  // namespace fd

FD_REGISTER_COMPONENT_AS(fd::BoxCollider, "BoxCollider")
FD_REGISTER_COMPONENT_AS(fd::SphereCollider, "SphereCollider")
FD_REGISTER_COMPONENT_AS(fd::CapsuleCollider, "CapsuleCollider")
FD_REGISTER_COMPONENT_AS(fd::Rigidbody, "Rigidbody")
