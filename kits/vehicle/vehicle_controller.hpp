#pragma once
// The player's car: a Bullet raycast vehicle (a chassis body on four suspension rays) driven
// from the input layer: "throttle" (-1..1, below 0 brakes, then reverses), "steer" (-1..1,
// +1 turns right), "brake" and "handbrake".
//
// The object carries an fd::Rigidbody and usually a BoxCollider (the chassis' size; its
// triggers follow the car). The kit simulates the chassis itself and writes the object's
// pose and the Rigidbody's velocity every frame. While the Rigidbody is kinematic the car
// stands still and ignores input; game code parks the car by moving the object, which the
// kit follows. Input counts only while `controls` (the on-screen driving controls) is shown.
// The car collides with static colliders (buildings, kerbs) and with the traffic, and
// stays inside the box `bounds_min`..`bounds_max`.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/physics_world.hpp"

namespace fd {
class Rigidbody;
}

namespace fd::kits {

class VehicleController : public Behaviour {
 public:
  // Wheel objects (children of the car, where the wheels rest); they spin, steer and travel
  // with the suspension. With none, four invisible wheels sit under the chassis' corners.
  std::vector<ObjRef> front_wheels;
  std::vector<ObjRef> rear_wheels;
  ObjRef controls;  // the on-screen driving controls; unset: input always counts

  float mass = 1200.0f;
  glm::vec3 chassis_size{1.8f, 0.8f, 4.0f};    // used when the car has no BoxCollider
  glm::vec3 chassis_center{0.0f, 0.8f, 0.0f};  // likewise
  float wheel_radius = 0.35f;
  float suspension_rest = 0.25f;
  float suspension_stiffness = 25.0f;
  float engine_force = 2500.0f;     // per driven (rear) wheel, newtons
  float acceleration_brake = 9.0f;  // braking deceleration, m/s2
  float handbrake = 12.0f;          // rear wheels, m/s2
  float rolling = 0.5f;             // rolling resistance, m/s2, always
  float engine_brake = 2.0f;        // m/s2 more while the accelerator is released
  float max_steer = 32.0f;          // degrees, at a standstill
  // The wheels turn less the faster the car goes: max_steer / (1 + speed / steer_fade_speed),
  // so a held key turns a fast car gently.
  float steer_fade_speed = 8.0f;  // m/s
  float steer_speed = 60.0f;      // degrees per second toward the wanted angle
  float steer_return = 150.0f;    // degrees per second back to straight when let go
  float stop_speed = 1.0f;        // m/s: below it a held brake holds the car still
  float max_speed = 22.0f;        // m/s forward
  float max_reverse = 6.0f;       // m/s backward
  glm::vec3 bounds_min{-1000.0f, -50.0f, -1000.0f};
  glm::vec3 bounds_max{1000.0f, 500.0f, 1000.0f};

  VehicleController();
  ~VehicleController() override;

  // Signed speed along the car's forward axis (m/s).
  float forward_speed() const;
  float steering() const { return steer_deg_; }
  // The most the front wheels turn at `speed` (m/s).
  float max_steer_at(float speed) const;
  bool simulating() const { return in_world_; }
  // The turn of wheel i (front wheels first) about its axle, degrees.
  float wheel_spin(std::size_t i) const;

  void awake() override;
  void start() override;
  void update() override;
  void on_disable() override;
  void on_destroy() override;

  static void reflect(ClassBuilder<VehicleController>& c);

  struct Sim;  // the Bullet side

 private:
  Rigidbody* body();
  void build();
  void place_chassis_at_object();
  void enter_world();
  void leave_world();
  void refresh_ignored();
  void drive(float dt);
  void pose_wheels();

  std::unique_ptr<Sim> sim_;
  bool in_world_ = false;
  bool reported_no_body_ = false;
  uint64_t written_version_ = 0;
  float steer_deg_ = 0.0f;
};

}  // namespace fd::kits
