// The driving camera behind the parked car: where it stands with nothing around, in front of
// a wall that stands in its place (the garage behind the car at home), and back out once the
// wall is gone. The car is the real one, its chassis a body of its own in the physics world.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "kits/vehicle/vehicle_camera.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

using kits::VehicleCamera;
using kits::VehicleController;

class VehicleCameraTest : public test::EngineTest {
 protected:
  Object* car = nullptr;
  Object* cam = nullptr;

  Object& box(const std::string& name, glm::vec3 at, glm::vec3 size) {
    Object& o = e().create_object(name);
    o.set_position(at);
    o.add_component<BoxCollider>().size = size;
    return o;
  }
  // The car parked at the origin facing +Z, the camera following it.
  void make_car() {
    box("ground", {0, -0.5f, 0}, {200, 1, 200});
    car = &e().create_object("car");
    car->set_position({0, 0.05f, 0});
    car->add_component<Rigidbody>().isKinematic = true;
    auto& col = car->add_component<BoxCollider>();
    col.size = {1.8f, 1.0f, 4.0f};
    col.center = {0, 0.9f, 0};
    auto& vc = car->add_component<VehicleController>();
    for (float z : {1.3f, -1.3f})
      for (float x : {-0.8f, 0.8f}) {
        Object& w = e().create_object("wheel", car);
        w.set_local_position({x, 0.35f, z});
        (z > 0 ? vc.front_wheels : vc.rear_wheels).push_back(&w);
      }
    cam = &e().create_object("camera");
    cam->set_position({0, 3, -20});
    cam->add_component<VehicleCamera>().target = car;
  }
  // How far behind the car the camera stands (along -Z).
  float behind() const { return car->position().z - cam->position().z; }
};

TEST_F(VehicleCameraTest, StandsBehindAndAboveTheCarWhenNothingIsInTheWay) {
  make_car();
  // A wall ahead of the car and one beside the camera's place do not move it.
  box("ahead", {0, 1.45f, 5}, {7, 2.9f, 0.2f});
  box("beside", {4, 1.45f, -6.5f}, {0.2f, 2.9f, 4});
  run_seconds(1.0);
  const VehicleCamera& vcam = *cam->get_component<VehicleCamera>();
  EXPECT_NEAR(behind(), vcam.distance, 0.05f);
  EXPECT_NEAR(cam->position().y, car->position().y + vcam.height, 0.05f);
  EXPECT_NEAR(cam->position().x, 0.0f, 0.05f);
  EXPECT_EQ(errors(), 0);
}

TEST_F(VehicleCameraTest, AWallBehindTheCarBringsTheCameraInFrontOfItAndItEasesBackOut) {
  struct Case {
    const char* what;
    float wall_z;     // the wall's middle, behind the car
    float thickness;  // along Z
  };
  for (const Case& c : {Case{"the garage wall", -5.0f, 0.2f}, Case{"a thick wall near", -3.2f, 1.0f},
                        Case{"a wall just inside the usual place", -6.2f, 0.2f}}) {
    SCOPED_TRACE(c.what);
    engine = std::make_unique<Engine>(test::quiet_config());
    make_car();
    Object& wall = box("wall", {0, 1.45f, c.wall_z}, {7, 2.9f, c.thickness});
    run_seconds(1.0);
    const float wall_front = c.wall_z + c.thickness * 0.5f;
    // Between the wall and the car, and still looking at the car.
    EXPECT_GT(cam->position().z, wall_front);
    EXPECT_LT(cam->position().z, car->position().z - 1.0f);
    const glm::vec3 to_car = glm::normalize(car->position() + glm::vec3(0, 1, 0) - cam->position());
    EXPECT_GT(glm::dot(cam->forward(), to_car), 0.99f);
    // The wall taken away: the camera goes back to its usual place.
    wall.set_active(false);
    run_seconds(2.0);
    EXPECT_NEAR(behind(), cam->get_component<VehicleCamera>()->distance, 0.1f);
    EXPECT_EQ(errors(), 0);
  }
}

}  // namespace
}  // namespace fd
