/*
 * Simulates a car as a Bullet raycast vehicle and keeps a scene object in step with it. build()
 * makes the chassis and wheels, and update() then decides which side leads: the object when other
 * code moved it, otherwise the chassis while it is in the physics world. drive() turns input into
 * forces, brakes and steering for the coming physics steps, and pose_wheels() shows the result.
 * The object's transform version, recorded after update()'s own writes, tells outside moves from
 * its own. Chassis and vehicle must leave the world before they are destroyed.
 */
#include "kits/vehicle/vehicle_controller.hpp"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.hpp"
#include "engine/physics/bullet_impl.hpp"
#include "engine/physics/colliders.hpp"

namespace fd::kits {

namespace {

using phys::finite;
using phys::to_bt;
using phys::to_glm;

// Wheel rays skip the car's own bodies and anything that only senses (triggers).
struct CarRaycaster : btVehicleRaycaster {
  btDynamicsWorld* world = nullptr;
  std::vector<const btCollisionObject*> skip;

  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& a, const btVector3& b, const std::vector<const btCollisionObject*>& s)
        : ClosestRayResultCallback(a, b), skip(s) {}
    // Refers to the raycaster's list without copying it; the callback lives only within one
    // castRay().
    const std::vector<const btCollisionObject*>& skip;
    // Filtering happens during the ray test, so the ray goes on to the road beneath a skipped
    // body. Rejecting the closest hit afterwards would leave the wheel without ground.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (std::find(skip.begin(), skip.end(), o) != skip.end()) return false;
      if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
      return ClosestRayResultCallback::needsCollision(proxy);
    }
  };

  // A null return tells Bullet that the wheel is in the air; otherwise the result holds the hit
  // point, a unit normal and the fraction of the ray travelled.
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    Callback cb(from, to, skip);
    world->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
    if (!body || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
  }
};

// Bullet's brake is an impulse a wheel may give in one physics step, and the world may take
// several steps in a frame: the car's braking is kept as a deceleration and turned into each
// step's impulse here, so a car brakes alike at any frame rate.
class CarVehicle final : public btRaycastVehicle {
 public:
  using btRaycastVehicle::btRaycastVehicle;
  // m/s2 for wheel i; resized with the wheels.
  std::vector<float> brake_decel;

  void updateAction(btCollisionWorld* world, btScalar step) override {
    const int n = getNumWheels();
    // Mass times step times deceleration is the impulse for the whole car, shared equally by the
    // wheels. At 1200 kg, a 1/60 s step and four wheels this factor is 5, so 8 m/s2 becomes 40 per
    // wheel, 160 in all.
    const btScalar per_wheel = n > 0 ? getRigidBody()->getMass() * step / static_cast<btScalar>(n) : 0;
    for (int i = 0; i < n; ++i) {
      const auto w = static_cast<std::size_t>(i);
      setBrake(w < brake_decel.size() ? brake_decel[w] * per_wheel : 0, i);
    }
    // The base class uses up the brake values in this call, so they have to be set before it.
    btRaycastVehicle::updateAction(world, step);
  }
};

struct WheelSpec {
  ObjRef object;
  glm::vec3 rest_local{0.0f};  // the wheel's centre at rest, in the car's space
  glm::quat base_rotation{1, 0, 0, 0};
  bool front = false;
};

}  // namespace

// Owns the Bullet objects, which refer to each other by plain pointers. Members are destroyed in
// reverse order, so the vehicle goes before its raycaster and chassis, and the chassis before its
// shapes; keep the declarations in this order.
struct VehicleController::Sim {
  phys::PhysicsWorld::Impl* world = nullptr;
  std::unique_ptr<btBoxShape> box;
  std::unique_ptr<btCompoundShape> shape;
  std::unique_ptr<btRigidBody> chassis;
  CarRaycaster raycaster;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<CarVehicle> vehicle;
  std::vector<WheelSpec> wheels;
  // Id and pointer together, so a body made anew under the same id counts as a change.
  std::vector<std::pair<phys::BodyId, btRigidBody*>> ignored;
  // Where the car returns when it falls out of its bounds: the last placement, or a later position
  // with wheel 0 on the ground.
  glm::vec3 last_good{0.0f};
};

VehicleController::VehicleController() = default;
// Defined here because destroying `sim_` needs the complete Sim type.
VehicleController::~VehicleController() = default;

// Looks the component up on each call, so a Rigidbody added later is picked up; its absence is
// logged once.
Rigidbody* VehicleController::body() {
  Rigidbody* rb = object().get_component<Rigidbody>();
  if (!rb && !reported_no_body_) {
    reported_no_body_ = true;
    log_error("the car has no Rigidbody; it cannot drive");
  }
  return rb;
}

// Runs again from start(), and from update() when the Rigidbody does not carry the flag, so it has
// to remain repeatable.
void VehicleController::awake() {
  if (Rigidbody* rb = object().get_component<Rigidbody>()) {
    rb->set_driven_externally(true);
    rb->set_kinematic(rb->isKinematic);  // its colliders now follow the object
  }
}

void VehicleController::start() {
  awake();
  build();
}

// Reads the scene once and makes the simulation, but leaves it outside the physics world;
// enter_world() adds it on an update where the Rigidbody is not kinematic.
void VehicleController::build() {
  sim_ = std::make_unique<Sim>();
  Sim& s = *sim_;
  s.world = &engine().physics().world().impl();

  glm::vec3 size = chassis_size, center = chassis_center;
  if (auto* box = object().get_component<BoxCollider>()) {
    // A BoxCollider takes precedence over the chassis fields. Its scale is made positive for the
    // size, since a mirrored object has a negative one, but keeps its sign for the centre.
    size = box->size * glm::abs(object().lossy_scale());
    center = box->center * object().lossy_scale();
  }
  size = glm::max(size, glm::vec3(0.1f));

  // Wheels: the scene's wheel objects where they rest, or four under the corners.
  auto add_wheels = [&](const std::vector<ObjRef>& list, bool front) {
    for (const ObjRef& w : list) {
      Object* o = w.get();
      if (!o) {
        log_error("a wheel reference is missing");
        continue;
      }
      WheelSpec spec;
      spec.object = o;
      // Undoes the car's position and rotation, so the wheel's place holds wherever the car stands
      // at this moment.
      spec.rest_local = glm::inverse(object().rotation()) * (o->position() - object().position());
      spec.base_rotation = o->local_rotation();
      spec.front = front;
      s.wheels.push_back(spec);
    }
  };
  add_wheels(front_wheels, true);
  add_wheels(rear_wheels, false);
  const bool steers = std::any_of(s.wheels.begin(), s.wheels.end(), [](auto& w) { return w.front; });
  const bool drives = std::any_of(s.wheels.begin(), s.wheels.end(), [](auto& w) { return !w.front; });
  if (!s.wheels.empty() && (!steers || !drives)) {
    log_error("needs front and rear wheels; four wheels under the chassis are used instead");
    s.wheels.clear();
  }
  if (s.wheels.empty()) {
    // Insets the wheels from the box's corners: a size of 1.8 by 4.0 with radius 0.35 gives x =
    // 0.9 - 0.175 = 0.725 and z = 2.0 - 0.42 = 1.58. Their height of one radius puts the tyres'
    // lowest point at the object's origin.
    const float x = size.x * 0.5f - wheel_radius * 0.5f, z = size.z * 0.5f - wheel_radius * 1.2f;
    for (glm::vec3 p : {glm::vec3(-x, wheel_radius, z), glm::vec3(x, wheel_radius, z),
                        glm::vec3(-x, wheel_radius, -z), glm::vec3(x, wheel_radius, -z)}) {
      WheelSpec spec;
      spec.rest_local = p;
      spec.front = p.z > 0;
      s.wheels.push_back(spec);
    }
  }
  // The chassis keeps clear of the road: it starts no lower than the wheels' centres.
  float lowest = 1e9f;
  for (auto& w : s.wheels) lowest = std::min(lowest, w.rest_local.y);
  float bottom = center.y - size.y * 0.5f, top = center.y + size.y * 0.5f;
  // With centre 0.7, height 1.2 and wheel centres at 0.35, the bottom rises from 0.1 to 0.35 while
  // the top stays at 1.3, so the box becomes 0.95 high around 0.825.
  bottom = std::max(bottom, lowest);
  // A box lying wholly below the wheel centres would otherwise end up with no height or a negative
  // one.
  if (top - bottom < 0.2f) top = bottom + 0.2f;
  size.y = top - bottom;
  center.y = (top + bottom) * 0.5f;

  s.box = std::make_unique<btBoxShape>(to_bt(size * 0.5f));
  s.shape = std::make_unique<btCompoundShape>();
  // The compound lets the box sit off-centre while the body's origin, its centre of mass, stays at
  // the object's origin. Poses can therefore be copied between the two without an offset.
  s.shape->addChildShape(btTransform(btQuaternion::getIdentity(), to_bt(center)), s.box.get());
  // A mass that is NaN, infinite or not above 1 falls back to 1200.
  const float m = std::isfinite(mass) && mass > 1.0f ? mass : 1200.0f;
  btVector3 inertia(0, 0, 0);
  s.shape->calculateLocalInertia(m, inertia);
  // No motion state: Bullet would hand out poses interpolated one step behind.
  btRigidBody::btRigidBodyConstructionInfo info(m, nullptr, s.shape.get(), inertia);
  info.m_startWorldTransform = btTransform(to_bt(object().rotation()), to_bt(object().position()));
  info.m_friction = 0.4f;
  s.chassis = std::make_unique<btRigidBody>(info);
  // A sleeping chassis would not move off when the throttle is pressed, as setting an engine force
  // does not wake the body.
  s.chassis->setActivationState(DISABLE_DEACTIVATION);
  s.chassis->setUserIndex(-1);  // not one of the physics world's own bodies

  s.raycaster.world = s.world->dynamics_world();
  s.raycaster.skip.push_back(s.chassis.get());
  s.tuning.m_suspensionStiffness = suspension_stiffness;
  // Damping as a share of critical damping, 2 * sqrt(stiffness): 0.3 while compressing and 0.5
  // while extending. A stiffness of 25 gives 3 and 5.
  s.tuning.m_suspensionCompression = 0.3f * 2.0f * std::sqrt(suspension_stiffness);
  s.tuning.m_suspensionDamping = 0.5f * 2.0f * std::sqrt(suspension_stiffness);
  s.tuning.m_frictionSlip = 2.5f;
  // Scales with the mass, so a heavier car is still carried by its springs.
  s.tuning.m_maxSuspensionForce = 50.0f * m;
  // Bullet wants centimetres here: a rest length of 0.3 m allows 45 cm of travel.
  s.tuning.m_maxSuspensionTravelCm = suspension_rest * 100.0f * 1.5f;
  s.vehicle = std::make_unique<CarVehicle>(s.tuning, s.chassis.get(), &s.raycaster);
  // Right, up and forward are x, y and z.
  s.vehicle->setCoordinateSystem(0, 1, 2);
  // Up crossed with an axle along -x points to +z, the way ahead; a flipped axle would turn the
  // drive direction round.
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  for (auto& w : s.wheels) {
    // The suspension hangs from a point one rest length above the wheel's centre, so at rest
    // length the wheel sits exactly where the scene has it.
    const glm::vec3 connection = w.rest_local + glm::vec3(0.0f, suspension_rest, 0.0f);
    btWheelInfo& wi =
        s.vehicle->addWheel(to_bt(connection), down, axle, suspension_rest, wheel_radius, s.tuning, w.front);
    wi.m_rollInfluence = 0.1f;
  }
  s.vehicle->brake_decel.assign(s.wheels.size(), 0.0f);
  s.last_good = object().position();
  written_version_ = object().transform_version();
}

// Teleports the chassis to the object and brings it to a standstill. Speed, forces and spring
// state from the old place are dropped, as they would throw the car about at the new one. A pose
// with a non-finite position is ignored.
void VehicleController::place_chassis_at_object() {
  Sim& s = *sim_;
  const glm::vec3 p = object().position();
  const glm::quat q = object().rotation();
  if (!finite(p)) return;
  const btTransform xf(to_bt(q), to_bt(p));
  s.chassis->setWorldTransform(xf);
  s.chassis->setCenterOfMassTransform(xf);
  s.chassis->setLinearVelocity(btVector3(0, 0, 0));
  s.chassis->setAngularVelocity(btVector3(0, 0, 0));
  s.chassis->clearForces();
  s.vehicle->resetSuspension();
  for (int i = 0; i < s.vehicle->getNumWheels(); ++i) s.vehicle->updateWheelTransform(i, true);
  // Only a body in the world has broadphase bounds to refresh; left stale, they would still
  // describe the old place.
  if (in_world_) s.world->dynamics_world()->updateSingleAabb(s.chassis.get());
  s.last_good = p;
}

void VehicleController::enter_world() {
  if (in_world_ || !sim_) return;
  Sim& s = *sim_;
  // The object may have moved while the chassis was out, so the car enters at the object's pose,
  // standing still.
  place_chassis_at_object();
  constexpr int kAll = btBroadphaseProxy::AllFilter;
  // The mask leaves out the trigger group, so the chassis itself does not meet triggers.
  s.world->dynamics_world()->addRigidBody(s.chassis.get(), btBroadphaseProxy::DefaultFilter,
                                          kAll & ~phys::PhysicsWorld::Impl::kTriggerGroup);
  s.world->dynamics_world()->addAction(s.vehicle.get());
  in_world_ = true;
}

void VehicleController::leave_world() {
  if (!in_world_ || !sim_) return;
  Sim& s = *sim_;
  // The action goes first, so the vehicle is not left in the world without its chassis.
  s.world->dynamics_world()->removeAction(s.vehicle.get());
  s.world->dynamics_world()->removeRigidBody(s.chassis.get());
  in_world_ = false;
}

// The car's own collider bodies follow the object; the chassis and its wheel rays pass
// through them. They appear at the physics step after the colliders were made.
void VehicleController::refresh_ignored() {
  Sim& s = *sim_;
  std::vector<Collider*> cols;
  object().get_components_in_children<Collider>(cols, true);
  std::vector<std::pair<phys::BodyId, btRigidBody*>> now;
  for (Collider* c : cols)
    if (btRigidBody* b = s.world->rigid_body(c->body())) now.emplace_back(c->body(), b);
  // Runs at each update, but the lists are rebuilt only when the set of bodies differs.
  if (now == s.ignored) return;
  for (auto& [id, b] : s.ignored) s.chassis->setIgnoreCollisionCheck(b, false);
  // Starts over with the chassis alone, dropping the rays' exemption for bodies that are gone.
  s.raycaster.skip.assign(1, s.chassis.get());
  for (auto& [id, b] : now) {
    s.chassis->setIgnoreCollisionCheck(b, true);
    s.raycaster.skip.push_back(b);
  }
  s.ignored = std::move(now);
}

// Signed speed along the car's nose: negative when rolling backwards, with sideways sliding left
// out, and 0 outside the world.
float VehicleController::forward_speed() const {
  if (!sim_ || !in_world_) return 0.0f;
  const btVector3 v = sim_->chassis->getLinearVelocity();
  return glm::dot(to_glm(v), object().forward());
}

float VehicleController::wheel_spin(std::size_t i) const {
  if (!sim_ || i >= static_cast<std::size_t>(sim_->vehicle->getNumWheels())) return 0.0f;
  return glm::degrees(sim_->vehicle->getWheelInfo(static_cast<int>(i)).m_rotation);
}

void VehicleController::update() {
  if (!sim_) return;
  Rigidbody* rb = body();
  if (!rb) {
    leave_world();
    return;
  }
  if (!rb->driven_externally()) awake();
  refresh_ignored();
  Sim& s = *sim_;
  // Moved by game code (parked, placed at a start marker): the car goes there.
  const bool moved = object().transform_version() != written_version_;
  // A kinematic Rigidbody means the car is not simulated: the chassis leaves the world, yet still
  // follows the object when that is moved.
  const bool want_world = !rb->is_kinematic();
  if (!want_world) {
    leave_world();
    if (moved) place_chassis_at_object();
  } else if (!in_world_) {
    enter_world();
  } else if (moved) {
    place_chassis_at_object();
  }

  const float dt = time().delta_time();
  if (in_world_) {
    btTransform xf = s.chassis->getWorldTransform();
    glm::vec3 p = to_glm(xf.getOrigin());
    glm::vec3 v = to_glm(s.chassis->getLinearVelocity());
    // The town's edge: the car is held inside and loses the speed that would take it out.
    bool clamped = false;
    // Only x and z act as walls; height is handled below as a fall. Just the outward part of the
    // speed is removed, so a car at the edge can still slide along it or drive back in.
    for (int a : {0, 2}) {
      if (p[a] < bounds_min[a]) {
        p[a] = bounds_min[a];
        v[a] = std::max(v[a], 0.0f);
        clamped = true;
      } else if (p[a] > bounds_max[a]) {
        p[a] = bounds_max[a];
        v[a] = std::min(v[a], 0.0f);
        clamped = true;
      }
    }
    // Comparisons with NaN are false, so a broken position passes the loop above unchanged and is
    // caught here.
    if (!finite(p) || p.y < bounds_min.y || p.y > bounds_max.y) {
      // Fell out of the world: back to the last place it stood.
      p = s.last_good;
      v = glm::vec3(0.0f);
      // The object has to be set first, because the chassis is placed from the object's pose.
      object().set_position(p);
      place_chassis_at_object();
      clamped = false;
    }
    if (clamped) {
      xf.setOrigin(to_bt(p));
      s.chassis->setWorldTransform(xf);
      s.chassis->setCenterOfMassTransform(xf);
      s.chassis->setLinearVelocity(to_bt(v));
    }
    // Taken after clamping, so the stored place lies within the horizontal bounds.
    if (s.vehicle->getWheelInfo(0).m_raycastInfo.m_isInContact) s.last_good = p;
    object().set_position(p);
    object().set_rotation(to_glm(xf.getRotation()));
    rb->set_external_velocity(v);
    drive(dt);
  } else {
    rb->set_external_velocity(glm::vec3(0.0f));
  }
  // Has to follow the writes above: otherwise the car's own motion would look like an outside move
  // on the next update, and the chassis would be stopped each time.
  written_version_ = object().transform_version();
  pose_wheels();
}

void VehicleController::drive(float dt) {
  Sim& s = *sim_;
  float throttle = 0.0f, steer = 0.0f;
  bool brake = false, hand = false;
  const Object* c = controls.get();
  // Unassigned controls count as active. Assigned ones that are hidden or gone give no input, so
  // the car coasts down on rolling resistance and engine braking.
  if (!controls.assigned() || (c && c->active_in_hierarchy())) {
    throttle = input().axis("throttle");
    steer = input().axis("steer");
    brake = input().button("brake");
    hand = input().button("handbrake");
  }
  const float speed = forward_speed();
  // Throttle against the way the car rolls brakes first. The tyres always roll against it; a
  // released accelerator adds the engine's braking.
  float force = 0.0f, decel = rolling;
  bool braking = brake;
  if (throttle > 0.0f) {
    // Half throttle while rolling back at 3 m/s brakes at half of `acceleration_brake`. Within 0.5
    // m/s of standstill the engine pushes at once, so the car can change direction without
    // stopping dead.
    if (speed < -0.5f) {
      decel = acceleration_brake * throttle;
      braking = true;
    } else if (speed < max_speed) {
      force = engine_force * throttle;
    }
  } else if (throttle < 0.0f) {
    if (speed > 0.5f) {
      decel = acceleration_brake * -throttle;
      braking = true;
    } else if (speed > -max_reverse) {
      force = engine_force * throttle;
    }
  } else {
    decel = rolling + engine_brake;
  }
  // The brake button wins over the throttle: the engine's push is dropped and the stronger
  // deceleration counts.
  if (brake) {
    decel = std::max(decel, acceleration_brake);
    force = 0.0f;
  }

  const int n = s.vehicle->getNumWheels();
  // Nearly stopped with the brake held: hold the car still (no creeping on the brake).
  if (braking && force == 0.0f && std::abs(speed) < stop_speed)
    decel = std::max(decel, acceleration_brake * 4.0f);
  const float target = std::clamp(steer, -1.0f, 1.0f) * max_steer_at(speed);
  // Going from 20 to 5 degrees, or to 0, is returning; going from 20 to -5 crosses the middle and
  // uses `steer_speed`.
  const bool returning = std::abs(target) < std::abs(steer_deg_) && target * steer_deg_ >= 0.0f;
  const float step = (returning ? steer_return : steer_speed) * dt;
  // At most one step per frame: a rate of 90 degrees per second over 0.02 s turns the wheels by
  // 1.8 degrees.
  steer_deg_ += std::clamp(target - steer_deg_, -step, step);
  for (int i = 0; i < n; ++i) {
    const bool front = s.wheels[static_cast<std::size_t>(i)].front;
    float b = decel;
    if (hand && !front) b = std::max(b, handbrake);
    // Each rear wheel gets the full force, so two of them push with twice `engine_force`.
    s.vehicle->applyEngineForce(front ? 0.0f : force, i);
    // Stored as a deceleration because updateAction() overwrites the wheels' brake values at every
    // physics step.
    s.vehicle->brake_decel[static_cast<std::size_t>(i)] = b;
    s.vehicle->setSteeringValue(front ? glm::radians(steer_deg_) : 0.0f, i);
  }
}

// The limit falls with speed in either direction: 36 degrees with a fade speed of 10 gives 18 at
// 10 m/s and 12 at 20. The floor of 0.1 keeps the divisor away from zero.
float VehicleController::max_steer_at(float speed) const {
  return max_steer / (1.0f + std::abs(speed) / std::max(steer_fade_speed, 0.1f));
}

void VehicleController::pose_wheels() {
  Sim& s = *sim_;
  for (std::size_t i = 0; i < s.wheels.size(); ++i) {
    Object* o = s.wheels[i].object.get();
    if (!o) continue;
    const btWheelInfo& wi = s.vehicle->getWheelInfo(static_cast<int>(i));
    // A compressed spring lifts the wheel: rest 0.3 and length 0.22 raise it by 0.08. Outside the
    // world the wheels sit at rest height.
    const float travel = in_world_ ? suspension_rest - wi.m_raycastInfo.m_suspensionLength : 0.0f;
    const glm::vec3 local = s.wheels[i].rest_local + glm::vec3(0.0f, travel, 0.0f);
    const glm::quat steer =
        glm::angleAxis(s.wheels[i].front ? glm::radians(steer_deg_) : 0.0f, glm::vec3(0, 1, 0));
    const glm::quat spin = glm::angleAxis(wi.m_rotation, glm::vec3(1, 0, 0));
    if (o->parent() == &object()) {
      o->set_local_position(local);
      // Applied from right to left: the wheel spins about its own axle, takes its rest rotation,
      // then steers about the car's up axis. Steering before the spin would make the steering axis
      // roll with the wheel.
      o->set_local_rotation(steer * s.wheels[i].base_rotation * spin);
    } else {
      // A wheel that is not a direct child gets the same pose carried into world space.
      o->set_position(object().position() + object().rotation() * local);
      o->set_rotation(object().rotation() * steer * s.wheels[i].base_rotation * spin);
    }
  }
}

// The simulation is kept, so the next update after enabling can enter the world without a rebuild.
void VehicleController::on_disable() { leave_world(); }

void VehicleController::on_destroy() {
  // The physics world holds plain pointers to the chassis and vehicle, so they are taken out
  // before being freed.
  leave_world();
  sim_.reset();
}

void VehicleController::reflect(ClassBuilder<VehicleController>& c) {
  c.field("front_wheels", &VehicleController::front_wheels, Optional)
      .field("rear_wheels", &VehicleController::rear_wheels, Optional)
      .field("controls", &VehicleController::controls, Optional)
      .field("mass", &VehicleController::mass, above_zero(1.0e5))
      .field("chassis_size", &VehicleController::chassis_size, above_zero(100.0))
      .field("chassis_center", &VehicleController::chassis_center, between(-100.0, 100.0))
      .field("wheel_radius", &VehicleController::wheel_radius, above_zero(5.0))
      .field("suspension_rest", &VehicleController::suspension_rest, zero_to(5.0))
      .field("suspension_stiffness", &VehicleController::suspension_stiffness, above_zero(1.0e4))
      .field("engine_force", &VehicleController::engine_force, above_zero(1.0e6))
      .field("acceleration_brake", &VehicleController::acceleration_brake, zero_to(1000.0))
      .field("handbrake", &VehicleController::handbrake, zero_to(1000.0))
      .field("rolling", &VehicleController::rolling, zero_to(1000.0))
      .field("engine_brake", &VehicleController::engine_brake, zero_to(1000.0))
      .field("max_steer", &VehicleController::max_steer, above_zero(89.0))
      .field("steer_fade_speed", &VehicleController::steer_fade_speed, above_zero(1000.0))
      .field("steer_speed", &VehicleController::steer_speed, above_zero(1.0e4))
      .field("steer_return", &VehicleController::steer_return, above_zero(1.0e4))
      .field("stop_speed", &VehicleController::stop_speed, zero_to(100.0))
      .field("max_speed", &VehicleController::max_speed, above_zero(300.0))
      .field("max_reverse", &VehicleController::max_reverse, zero_to(300.0))
      .field("bounds_min", &VehicleController::bounds_min, between(-1.0e6, 1.0e6))
      .field("bounds_max", &VehicleController::bounds_max, between(-1.0e6, 1.0e6))
      .check("bounds_max", [](const VehicleController& v) -> std::string {
        // Written as a negated comparison so that NaN fails the check too, as equal bounds do.
        for (int i = 0; i < 3; ++i)
          if (!(v.bounds_min[i] < v.bounds_max[i]))
            return std::string("bounds_max must be above bounds_min on every axis (") + "xyz"[i] + ": " +
                   std::to_string(v.bounds_min[i]) + " to " + std::to_string(v.bounds_max[i]) + ")";
        return {};
      });
}

}  // namespace fd::kits

FD_REGISTER_COMPONENT_AS(fd::kits::VehicleController, "VehicleController")
