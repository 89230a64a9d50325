// The path follower: steady speed along its points, facing its way, closed and open paths,
// pause with and without a duration, resume from where it stopped, missing markers.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "kits/path/path_follower.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

using kits::PathFollower;

class PathFollowerTest : public test::EngineTest {
 protected:
  Object* car = nullptr;
  PathFollower* path = nullptr;
  // A square of side 10: (0,0,0) -> (10,0,0) -> (10,0,10) -> (0,0,10), at 5 units a second.
  void SetUp() override {
    car = &e().create_object("traficCar");
    path = &car->add_component<PathFollower>();
    path->points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    path->speed = 5.0f;
    path->turn_speed = 0.0f;
    // The first frame starts it: it heads for the first point, where it already is.
  }
  void expect_at(glm::vec3 p) {
    EXPECT_NEAR(car->position().x, p.x, 1e-3f);
    EXPECT_NEAR(car->position().y, p.y, 1e-3f);
    EXPECT_NEAR(car->position().z, p.z, 1e-3f);
  }
};

TEST_F(PathFollowerTest, MovesAtItsSpeedAndFacesItsWay) {
  run_seconds(1.0);
  expect_at({5, 0, 0});
  EXPECT_NEAR(car->euler_angles().y, 90.0f, 1e-3f);
  run_seconds(2.0);  // round the corner: 5 more to (10,0,0), then 5 along +Z
  expect_at({10, 0, 5});
  EXPECT_NEAR(car->euler_angles().y, 0.0f, 1e-3f);
}

TEST_F(PathFollowerTest, AClosedPathGoesRoundAndAnOpenOneStopsAtItsEnd) {
  run_seconds(8.0);  // 40 units: once round
  expect_at({0, 0, 0});
  EXPECT_FALSE(path->finished());
  path->loop = false;
  run_seconds(10.0);
  expect_at({0, 0, 10});
  EXPECT_TRUE(path->finished());
}

TEST_F(PathFollowerTest, PauseUntilResumedThenGoOnFromWhereItStopped) {
  run_seconds(1.0);
  path->pause(0.0f);
  run_seconds(5.0);
  expect_at({5, 0, 0});
  EXPECT_TRUE(path->paused());
  // Paused again while paused: still waiting.
  path->pause(0.0f);
  run_seconds(1.0);
  expect_at({5, 0, 0});
  path->resume();
  run_seconds(1.0);
  expect_at({10, 0, 0});
  EXPECT_FALSE(path->paused());
}

TEST_F(PathFollowerTest, APauseWithADurationEndsByItself) {
  run_seconds(1.0);
  path->pause(2.0f);
  run_seconds(1.0);
  expect_at({5, 0, 0});
  run_seconds(2.0);  // the pause ended after 2 s; then 1 s of driving
  EXPECT_FALSE(path->paused());
  expect_at({10, 0, 0});
}

TEST_F(PathFollowerTest, MarkerObjectsCountWhereTheyAreAndAMissingOneIsSkipped) {
  Object& a = e().create_object("wp0");
  Object& b = e().create_object("wp1");
  Object& c = e().create_object("wp2");
  a.set_position({0, 0, 0});
  b.set_position({0, 0, 10});
  c.set_position({10, 0, 10});
  path->points.clear();
  path->waypoints = {&a, &b, &c};
  path->loop = false;
  run_seconds(1.0);
  expect_at({0, 0, 5});
  e().destroy(b);
  run_seconds(1.0);  // heads straight for wp2 now
  EXPECT_GT(car->position().x, 1.0f);
  EXPECT_EQ(errors(), 1);
  run_seconds(5.0);
  expect_at({10, 0, 10});
  EXPECT_EQ(errors(), 1);
}

TEST_F(PathFollowerTest, ScenesCanPauseAndResumeByName) {
  run_seconds(1.0);
  e().call_method(*path, "pause", 0, "test");
  run_seconds(1.0);
  expect_at({5, 0, 0});
  e().call_method(*path, "resume", 0, "test");
  run_seconds(1.0);
  expect_at({10, 0, 0});
}

}  // namespace
}  // namespace fd
