// The car on Bullet: parked while kinematic, driven by the input layer while not, stopped by
// walls and by the town's edge, and followed by its triggers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "support/behaviours.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

using kits::VehicleController;

class VehicleTest : public test::EngineTest {
 protected:
  Object* car = nullptr;
  Rigidbody* rb = nullptr;
  VehicleController* vc = nullptr;
  Object* wheel = nullptr;

  Object& box(const std::string& name, glm::vec3 at, glm::vec3 size) {
    Object& o = e().create_object(name);
    o.set_position(at);
    o.add_component<BoxCollider>().size = size;
    return o;
  }
  void make_car(bool kinematic) {
    box("ground", {0, -0.5f, 0}, {400, 1, 400});
    car = &e().create_object("car");
    car->set_position({0, 0.05f, 0});
    rb = &car->add_component<Rigidbody>();
    rb->isKinematic = kinematic;
    auto& col = car->add_component<BoxCollider>();
    col.size = {1.8f, 1.0f, 4.0f};
    col.center = {0, 0.9f, 0};
    vc = &car->add_component<VehicleController>();
    for (float z : {1.3f, -1.3f})
      for (float x : {-0.8f, 0.8f}) {
        Object& w = e().create_object("wheel", car);
        w.set_local_position({x, 0.35f, z});
        (z > 0 ? vc->front_wheels : vc->rear_wheels).push_back(&w);
      }
    wheel = vc->front_wheels[0].get();
    e().run_frames(30);  // settles on its springs
  }
  void hold_throttle(float t, double seconds) {
    e().input().set_axis("throttle", t);
    run_seconds(seconds);
  }
};

TEST_F(VehicleTest, AKinematicCarStandsStillWhateverTheInput) {
  make_car(true);
  const glm::vec3 before = car->position();
  e().input().set_axis("steer", 1.0f);
  hold_throttle(1.0f, 2.0);
  EXPECT_EQ(car->position(), before);
  EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
  EXPECT_FALSE(vc->simulating());
  EXPECT_EQ(errors(), 0);
}

TEST_F(VehicleTest, ThrottleDrivesForwardAndTurnsTheWheels) {
  make_car(false);
  const float rest_y = car->position().y;
  EXPECT_NEAR(rest_y, 0.0f, 0.35f);  // on its wheels, not sunk and not flying
  const float spin0 = vc->wheel_spin(0);
  const glm::quat wheel0 = wheel->local_rotation();
  hold_throttle(1.0f, 3.0);
  EXPECT_GT(car->position().z, 5.0f);
  EXPECT_NEAR(car->position().x, 0.0f, 0.3f);
  EXPECT_GT(vc->forward_speed(), 3.0f);
  // What other code reads: the Rigidbody's velocity is the car's.
  EXPECT_GT(rb->velocity().z, 3.0f);
  EXPECT_GT(vc->wheel_spin(0), spin0 + 360.0f);
  EXPECT_NE(wheel->local_rotation(), wheel0);
  // Letting go and braking brings it to a stop.
  e().input().set_axis("throttle", 0.0f);
  e().input().set_button("brake", true);
  run_seconds(3.0);
  EXPECT_LT(std::abs(vc->forward_speed()), 0.3f);
  EXPECT_EQ(errors(), 0);
}

TEST_F(VehicleTest, SteeringRightTurnsTowardPlusXAndReverseGoesBack) {
  make_car(false);
  e().input().set_axis("steer", 1.0f);
  hold_throttle(1.0f, 2.0);
  EXPECT_GT(car->position().x, 0.5f);
  const float yaw = car->euler_angles().y;
  EXPECT_GT(yaw, 10.0f);
  EXPECT_LT(yaw, 180.0f);

  // Reverse: from standstill, negative throttle backs up.
  e().input().set_axis("steer", 0.0f);
  e().input().set_axis("throttle", 0.0f);
  e().input().set_button("brake", true);
  run_seconds(3.0);
  e().input().set_button("brake", false);
  hold_throttle(-1.0f, 2.0);
  EXPECT_LT(vc->forward_speed(), -1.0f);
}

// A held steering key turns a fast car gently: the wheels turn less the faster it goes, and
// they get there over a moment, not at once. One second of a held key at town speed turns the
// car by well under a right angle (it was about 100 degrees); at walking pace the car still
// turns tightly enough to park.
TEST_F(VehicleTest, KeySteeringRampsAndFadesWithSpeed) {
  make_car(false);
  EXPECT_FLOAT_EQ(vc->max_steer_at(0.0f), vc->max_steer);
  EXPECT_LT(vc->max_steer_at(15.0f), vc->max_steer * 0.4f);
  EXPECT_GT(vc->max_steer_at(-15.0f), vc->max_steer_at(20.0f)) << "reversing counts its speed too";

  hold_throttle(1.0f, 4.0);
  const float speed = vc->forward_speed();
  ASSERT_GT(speed, 10.0f);
  auto heading = [&] { return glm::degrees(std::atan2(car->forward().x, car->forward().z)); };
  const float yaw0 = heading();
  e().input().set_axis("throttle", 0.3f);
  e().input().set_axis("steer", 1.0f);
  e().run_frames(6);  // a tenth of a second: on its way, not there yet
  EXPECT_GT(vc->steering(), 0.0f);
  EXPECT_LT(vc->steering(), vc->max_steer_at(vc->forward_speed()) * 0.9f);
  e().run_frames(54);
  float turned = heading() - yaw0;
  if (turned < -180.0f) turned += 360.0f;
  EXPECT_GT(turned, 15.0f);
  EXPECT_LT(turned, 70.0f);
  e().input().set_axis("steer", 0.0f);
  e().run_frames(30);
  EXPECT_NEAR(vc->steering(), 0.0f, 0.5f) << "back to straight when the key is let go";
}

// Released, the accelerator lets the car slow down by its tyres and its engine; the brake
// stops it and holds it still, with no creeping.
TEST_F(VehicleTest, CoastingSlowsTheCarAndTheBrakeStopsIt) {
  make_car(false);
  hold_throttle(1.0f, 4.0);
  const float v0 = vc->forward_speed();
  ASSERT_GT(v0, 10.0f);
  const float z0 = car->position().z;
  hold_throttle(0.0f, 2.0);
  const float v1 = vc->forward_speed();
  EXPECT_LT(v1, v0 - 2.0f * (vc->rolling + vc->engine_brake) * 0.7f) << "slowed by about 2.5 m/s each second";
  EXPECT_GT(v1, 0.0f);
  hold_throttle(0.0f, 8.0);
  EXPECT_LT(std::abs(vc->forward_speed()), 0.3f) << "it comes to a stop by itself";
  EXPECT_LT(car->position().z - z0, v0 * v0 / (2.0f * (vc->rolling + vc->engine_brake)) * 1.4f);

  hold_throttle(1.0f, 4.0);
  const float zb = car->position().z;
  e().input().set_axis("throttle", 0.0f);
  e().input().set_button("brake", true);
  run_seconds(3.0);
  EXPECT_LT(car->position().z - zb, 20.0f);
  EXPECT_LT(std::abs(vc->forward_speed()), 0.05f);
  const float zs = car->position().z;
  run_seconds(2.0);
  EXPECT_NEAR(car->position().z, zs, 0.05f) << "held still";
}

// A window's frames come at whatever rate the machine manages (up to a tenth of a second
// each under load); the car must drive, coast and brake alike at every rate, or a drive the
// fixed step plays well goes wide in the window. Each frame step against the 1/60 s one.
TEST(VehicleFrameStep, DrivingAndBrakingDoNotDependOnTheFrameRate) {
  struct Run {
    float top_speed = 0;     // after 4 s of full throttle
    float coast_speed = 0;   // after 1.5 s more with the accelerator let go
    float brake_metres = 0;  // from the brake pressed to the stop
  };
  auto drive = [](double step) {
    auto engine = std::make_unique<Engine>(test::quiet_config());
    Engine& e = *engine;
    e.set_clock(std::make_unique<FixedClock>(step));
    Object& ground = e.create_object("ground");
    ground.set_position({0, -0.5f, 0});
    ground.add_component<BoxCollider>().size = {400, 1, 400};
    Object& car = e.create_object("car");
    car.set_position({0, 0.05f, 0});
    car.add_component<Rigidbody>();
    auto& col = car.add_component<BoxCollider>();
    col.size = {1.8f, 1.0f, 4.0f};
    col.center = {0, 0.9f, 0};
    auto& vc = car.add_component<VehicleController>();
    for (float z : {1.3f, -1.3f})
      for (float x : {-0.8f, 0.8f}) {
        Object& w = e.create_object("wheel", &car);
        w.set_local_position({x, 0.35f, z});
        (z > 0 ? vc.front_wheels : vc.rear_wheels).push_back(&w);
      }
    e.run_seconds(0.5);  // settles on its springs
    Run r;
    e.input().set_axis("throttle", 1.0f);
    e.run_seconds(4.0);
    r.top_speed = vc.forward_speed();
    e.input().set_axis("throttle", 0.0f);
    e.run_seconds(1.5);
    r.coast_speed = vc.forward_speed();
    const float z0 = car.position().z;
    e.input().set_button("brake", true);
    e.run_seconds(4.0);
    r.brake_metres = car.position().z - z0;
    EXPECT_LT(std::abs(vc.forward_speed()), 0.05f) << "stopped at a step of " << step << " s";
    return r;
  };
  const Run smooth = drive(1.0 / 60.0);
  ASSERT_GT(smooth.top_speed, 10.0f);
  ASSERT_GT(smooth.brake_metres, 4.0f);
  for (double step : {1.0 / 30.0, 0.05, 0.1}) {
    SCOPED_TRACE("a frame step of " + std::to_string(step) + " s");
    const Run r = drive(step);
    EXPECT_NEAR(r.top_speed, smooth.top_speed, 0.05f * smooth.top_speed);
    EXPECT_NEAR(r.coast_speed, smooth.coast_speed, 0.05f * smooth.coast_speed);
    // The brake takes hold from the next frame: up to one frame more of rolling.
    EXPECT_NEAR(r.brake_metres, smooth.brake_metres + 0.5f * smooth.coast_speed * float(step),
                0.05f * smooth.brake_metres + 0.5f * smooth.coast_speed * float(step));
  }
}

TEST_F(VehicleTest, BuildingsAndTrafficStopTheCar) {
  for (bool traffic : {false, true}) {
    SCOPED_TRACE(traffic ? "a traffic car" : "a building");
    engine = std::make_unique<Engine>(test::quiet_config());
    Object& block = box("block", {0, 2, 20}, {20, 4, 1});  // its near face at z = 19.5
    if (traffic) block.add_component<Rigidbody>().isKinematic = true;
    make_car(false);
    hold_throttle(1.0f, 8.0);
    EXPECT_LT(car->position().z, 19.5f - 1.9f);  // the front bumper stays at it
    EXPECT_GT(car->position().z, 10.0f);
    EXPECT_LT(std::abs(vc->forward_speed()), 2.0f);
  }
}

TEST_F(VehicleTest, TheCarCannotLeaveTheTown) {
  make_car(false);
  vc->bounds_min = {-30, -20, -30};
  vc->bounds_max = {30, 100, 12};
  hold_throttle(1.0f, 6.0);
  EXPECT_LE(car->position().z, 12.0f + 1e-3f);
  EXPECT_GT(car->position().z, 10.0f);
}

TEST_F(VehicleTest, ParkingMovesTheCarAndReleasingDrivesFromThere) {
  make_car(false);
  hold_throttle(1.0f, 1.0);
  // Game code parks: moves the object, then makes the body kinematic.
  car->set_position({50, 0.05f, 50});
  car->set_rotation(quat_from_euler({0, 90, 0}));
  rb->set_kinematic(true);
  run_seconds(1.0);
  EXPECT_NEAR(car->position().x, 50.0f, 1e-4f);
  EXPECT_NEAR(car->position().z, 50.0f, 1e-4f);
  EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
  // Released: it drives on from the parking place, facing +X.
  rb->set_kinematic(false);
  hold_throttle(1.0f, 2.0);
  EXPECT_GT(car->position().x, 52.0f);
  EXPECT_NEAR(car->position().z, 50.0f, 0.5f);
}

// A rotation that is no rotation (NaN from some division) reaches Bullet as none at all,
// not as a NaN that would carry the car off to nowhere.
TEST_F(VehicleTest, AnUnusableRotationParksTheCarUnturned) {
  make_car(false);
  car->set_rotation(glm::quat(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0));
  rb->set_kinematic(true);
  run_seconds(0.5);
  rb->set_kinematic(false);
  hold_throttle(1.0f, 2.0);
  const glm::vec3 p = car->position();
  const glm::quat q = car->rotation();
  ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  ASSERT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
  EXPECT_GT(car->position().z, 2.0f);  // drove off forward, facing +Z
}

TEST_F(VehicleTest, HiddenDrivingControlsGiveNoInput) {
  Object& controls = e().create_object("RccCanvas");
  make_car(false);
  vc->controls = &controls;
  controls.set_active(false);
  hold_throttle(1.0f, 2.0);
  EXPECT_LT(std::abs(car->position().z), 0.2f);
  controls.set_active(true);
  run_seconds(2.0);
  EXPECT_GT(car->position().z, 2.0f);
}

TEST_F(VehicleTest, TriggersFollowTheCar) {
  Object& spot = box("spot", {0, 1, 15}, {6, 2, 2});
  spot.get_component<BoxCollider>()->is_trigger = true;
  auto& gate = spot.add_component<test::Recorder>();
  make_car(false);
  hold_throttle(1.0f, 5.0);
  ASSERT_GT(car->position().z, 17.0f);
  EXPECT_EQ(gate.enters, 1);
  EXPECT_EQ(gate.last_entered, "car");
}

}  // namespace
}  // namespace fd
