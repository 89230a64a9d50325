// The on-foot camera: behind and above her looking along +Z; the view leads her way, so that
// walking toward the camera keeps her off the bottom edge; a wall between her and the camera
// (below the cut-away height) makes it climb toward overhead, and it comes down again.
#include "world/foot_camera.hpp"

#include <gtest/gtest.h>

#include "engine/physics/colliders.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

class FootCameraTest : public test::EngineTest {
 protected:
  void SetUp() override {
    her = &e().create_object("player1");
    Object& cam = e().create_object("PlayerCamera");
    camera = &cam.add_component<FootCamera>();
    camera->target = her;
    e().frame();
  }
  void walk(glm::vec3 velocity, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      her->set_position(her->position() + velocity / 60.0f);
      e().frame();
    }
  }
  // Where she stands in the camera's view: how far below the view's centre line (in
  // degrees; the view is 60 degrees high, so 30 is the bottom edge).
  float degrees_below_centre() const {
    const Object& c = camera->object();
    const glm::vec3 d = her->position() + glm::vec3(0, 0.9f, 0) - c.position();
    const glm::vec3 fwd = c.rotation() * glm::vec3(0, 0, 1), up = c.rotation() * glm::vec3(0, 1, 0);
    return glm::degrees(std::atan2(-glm::dot(d, up), glm::dot(d, fwd)));
  }
  Object* her = nullptr;
  FootCamera* camera = nullptr;
};

TEST_F(FootCameraTest, StandsBehindAndAboveAndLeadsHerWay) {
  const glm::vec3 p = camera->object().position();
  EXPECT_NEAR(p.y, 7.5f, 0.05f);
  EXPECT_NEAR(p.z, -5.8f, 0.05f);
  EXPECT_NEAR(camera->object().euler_angles().x, 52.0f, 0.5f);
  const float standing = degrees_below_centre();

  walk({0, 0, -4}, 2.0);  // toward the camera
  const float toward = degrees_below_centre();
  EXPECT_LT(toward, standing - 3.0f) << "the view leads: she moves up, away from the bottom edge";
  EXPECT_LT(toward, 20.0f) << "well inside the view";
  walk({0, 0, 4}, 2.0);  // away from it
  EXPECT_GT(degrees_below_centre(), standing + 3.0f);
  walk({0, 0, 0}, 3.0);  // stopped: back to the usual view
  EXPECT_NEAR(degrees_below_centre(), standing, 0.5f);
}

TEST_F(FootCameraTest, AWallBetweenHerAndTheCameraMakesItClimbAndGoBack) {
  // She has a body of her own, which does not count as a wall.
  her->add_component<CapsuleCollider>();
  her->add_component<Rigidbody>().isKinematic = true;
  // A wall 3 m high behind her (toward the camera) hides her from the usual view: 1.5 m
  // away, and right at her back as when she walks into it.
  for (float gap : {1.5f, 0.45f}) {
    SCOPED_TRACE(gap);
    Object& wall = e().create_object("wall");
    wall.set_position({0, 1.5f, -gap});
    wall.add_component<BoxCollider>().size = {10.0f, 3.0f, 0.3f};
    walk({0, 0, 0}, 2.0);
    EXPECT_GT(camera->steepness(), 0.95f);
    EXPECT_GT(camera->object().euler_angles().x, 70.0f);
    wall.set_active(false);
    walk({0, 0, 0}, 3.0);
    EXPECT_LT(camera->steepness(), 0.05f);
  }
}

TEST_F(FootCameraTest, NoTargetLeavesTheCameraWhereItIs) {
  her->set_active(false);
  camera->object().set_position({1, 2, 3});
  walk({0, 0, 0}, 0.5);
  EXPECT_EQ(camera->object().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace fd
