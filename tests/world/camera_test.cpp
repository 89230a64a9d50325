// The follow cameras: the chase step's numbers over the first frames, the look overrides,
// the tag search, the open cases (no rigid body, no fixed point), cycling, first person,
// and CameraFollow's offset.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/scene/visual.hpp"
#include "support/engine_fixture.hpp"
#include "world/CameraFollow.hpp"
#include "world/PlayerCamerascript.hpp"

namespace fd {
namespace {

using Mode = PlayerCamerascript::CameraMode;

void expect_vec(const glm::vec3& got, const glm::vec3& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

class ChaseTest : public test::EngineTest {
 protected:
  Object* cam = nullptr;
  Camera* camera = nullptr;
  PlayerCamerascript* script = nullptr;
  Object* player = nullptr;

  Object& make_target(const std::string& name, const std::string& tag, bool with_body = true) {
    Object& o = e().create_object(name);
    o.set_tag(tag);
    o.add_component<BoxCollider>();
    if (with_body) o.add_component<Rigidbody>().isKinematic = true;
    return o;
  }
  void make_camera(glm::vec3 at) {
    cam = &e().create_object("PlayerCamera");
    cam->set_position(at);
    camera = &cam->add_component<Camera>();
    script = &cam->add_component<PlayerCamerascript>();
  }
  float cam_yaw() const { return cam->euler_angles().y; }
};

TEST_F(ChaseTest, StartsOverTheTargetAndBacksOutTowardTheSpeedDistance) {
  player = &make_target("player1", "");
  make_camera({0, 10, -10});
  // The target runs along +Z at 20 units a second; it is tagged once its speed is known.
  auto step = [&] {
    player->set_position(player->position() + glm::vec3(0, 0, 20.0f / 60.0f));
    e().frame();
  };
  step();
  step();
  EXPECT_EQ(camera->depth, -1);
  expect_vec(cam->position(), {0, 10, -10});  // nothing tagged "Player" yet: it stays
  player->set_tag("Player");
  step();  // z = 1
  // Height 10 -> 1.5 at 5/60; distance 0 -> 5 + 20 x 0.05 = 6 at 5/60.
  EXPECT_NEAR(script->current_distance(), 0.5f, 1e-3f);
  expect_vec(cam->position(), {0, 9.291667f, 1.0f - 0.5f});
  expect_vec(script->velocityDir, {0, 0, 20}, 1e-2f);
  EXPECT_NEAR(cam_yaw(), 0.0f, 1e-3f);
  step();  // z = 4/3
  EXPECT_NEAR(script->current_distance(), 0.958333f, 1e-3f);
  expect_vec(cam->position(), {0, 8.642361f, 4.0f / 3.0f - 0.958333f});
  // It looks at the aim point above the target.
  const glm::vec3 aim = player->position() + glm::vec3(0, 0.5f, 0);
  expect_vec(cam->forward(), glm::normalize(aim - cam->position()));

  // Without speed-based distance the wanted distance is 5 whatever the speed.
  engine = std::make_unique<Engine>(test::quiet_config());
  player = &make_target("player1", "");
  make_camera({0, 10, -10});
  script->distanceBasedOnVelocity = false;
  step();
  step();
  player->set_tag("Player");
  step();
  EXPECT_NEAR(script->current_distance(), 5.0f / 12.0f, 1e-4f);
}

struct TurnCase {
  const char* name;
  float target_yaw;
  bool left, right, back;
  float yaw1, yaw2;  // the camera's yaw after the first and the second frame
};

TEST_F(ChaseTest, TurnsTheShorterWayAndLookOverridesSteerTheNextFrame) {
  // Rate 2.5 x 1/60 = 1/24 of the remaining angle per frame.
  const TurnCase cases[] = {
      {"toward 90", 90, false, false, false, 3.75f, 7.34375f},
      {"toward 270 goes through 0", 270, false, false, false, 356.25f, 352.65625f},
      {"left and back: back wins", 0, true, false, true, 0.0f, 7.5f},
      {"right", 0, false, true, false, 0.0f, 3.75f},
      {"left", 0, true, false, false, 0.0f, 356.25f},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine = std::make_unique<Engine>(test::quiet_config());
    player = &make_target("player1", "Player");
    player->set_euler_angles({0, c.target_yaw, 0});
    make_camera({0, 1.5f, -5});  // at the wanted height, so only the heading moves
    script->lookLeft = c.left;
    script->lookRight = c.right;
    script->lookBack = c.back;
    e().frame();
    EXPECT_NEAR(cam_yaw(), c.yaw1, 1e-2f);
    e().frame();
    EXPECT_NEAR(cam_yaw(), c.yaw2, 1e-2f);
  }
  // Releasing the flags: the heading swings back toward the target's from the next frame.
  script->lookLeft = false;
  e().frame();
  EXPECT_NEAR(cam_yaw(), 356.25f + 3.75f / 24.0f, 1e-2f);
}

TEST_F(ChaseTest, TheTagSearchRunsOnlyWhileNoTargetIsHeld) {
  make_camera({0, 5, -5});
  e().run_frames(5);
  expect_vec(cam->position(), {0, 5, -5});  // nobody tagged "Player": still
  Object& first = make_target("first", "Player");
  e().frame();
  EXPECT_EQ(script->target.get(), &first);
  Object& second = make_target("second", "Player");
  second.set_position({50, 0, 50});
  e().frame();
  EXPECT_EQ(script->target.get(), &first);
  e().destroy(first);
  e().run_frames(2);
  EXPECT_EQ(script->target.get(), &second);
  EXPECT_EQ(script->target_rigidbody(), second.get_component<Rigidbody>());
  EXPECT_EQ(errors(), 0);
}

TEST_F(ChaseTest, ATargetWithoutARigidBodyLeavesTheCameraStillWithOneErrorLine) {
  for (bool preset : {true, false}) {
    SCOPED_TRACE(preset ? "set in the scene" : "found by its tag");
    engine = std::make_unique<Engine>(test::quiet_config());
    Object& t = make_target("player1", "Player", false);
    make_camera({1, 2, 3});
    if (preset) script->target = &t;
    e().run_frames(30);
    expect_vec(cam->position(), {1, 2, 3}, 0.0f);
    EXPECT_EQ(errors(), 1);
  }
}

class FixedPointsTest : public ChaseTest {
 protected:
  Object* a = nullptr;
  Object* b = nullptr;
  void SetUp() override {
    player = &make_target("player1", "Player");
    make_camera({0, 5, -5});
    a = &e().create_object("point_a");
    a->set_position({1, 2, 3});
    a->set_euler_angles({0, 90, 0});
    b = &e().create_object("point_b");
    b->set_position({-4, 2, 0});
  }
};

TEST_F(FixedPointsTest, SwitchCamerasCyclesBackToTheChase) {
  script->cameraMode = Mode::FirstPerson;
  e().frame();
  script->SwitchCameras();  // empty list: -1 -> 0, not below 0 entries
  EXPECT_EQ(script->cameraMode, Mode::Chase);
  EXPECT_EQ(script->current_index(), -1);

  script->fixed_points() = {a, b};
  script->cameraMode = Mode::Fixed;
  script->SwitchCameras();
  EXPECT_EQ(script->current_index(), 0);
  EXPECT_EQ(script->cameraMode, Mode::Fixed);
  e().frame();
  expect_vec(cam->position(), a->position());
  expect_vec(cam->forward(), a->forward());
  script->SwitchCameras();
  e().frame();
  expect_vec(cam->position(), b->position());
  script->SwitchCameras();
  EXPECT_EQ(script->cameraMode, Mode::Chase);
  EXPECT_EQ(script->current_index(), -1);
  // The button binding reaches it by name.
  EXPECT_TRUE(e().call_method(*script, "SwitchCameras", 0, "test"));
  EXPECT_EQ(script->current_index(), 0);
}

TEST_F(FixedPointsTest, AnIndexOutsideTheListLeavesTheCameraStillWithOneErrorLine) {
  for (Mode m : {Mode::Fixed, Mode::FirstPerson}) {
    script->cameraMode = m;
    e().run_frames(10);
    expect_vec(cam->position(), {0, 5, -5}, 0.0f);
  }
  EXPECT_EQ(errors(), 1);
}

TEST_F(FixedPointsTest, FirstPersonClampsThePitchAndSnapsBackAfterASecond) {
  script->fixed_points() = {a};
  script->cameraMode = Mode::FirstPerson;
  e().frame();
  script->SwitchCameras();
  // Pitch input: y grows by 100/60 a frame and is held at 30.
  script->orbitY = -1.0f;
  e().run_frames(60);
  EXPECT_FLOAT_EQ(script->orbit_y(), 30.0f);
  expect_vec(cam->position(), a->position());
  const glm::quat want = a->rotation() * quat_from_euler({30, 0, 0});
  expect_vec(cam->forward(), want * glm::vec3(0, 0, 1));
  // Yaw input for 18 frames: x = 30; then no input.
  script->orbitY = 0.0f;
  script->orbitX = 1.0f;
  e().run_frames(18);
  EXPECT_NEAR(script->orbit_x(), 30.0f, 1e-3f);
  script->orbitX = 0.0f;
  e().run_frames(50);  // under a second: nothing eases yet
  EXPECT_NEAR(script->orbit_x(), 30.0f, 1e-3f);
  EXPECT_NEAR(script->orbit_y(), 30.0f, 1e-3f);
  e().run_frames(20);  // past a second: both ease toward 0 by 1/24 a frame
  EXPECT_LT(script->orbit_x(), 30.0f * (1.0f - 1.0f / 24.0f) + 1e-3f);
  EXPECT_GT(script->orbit_x(), 0.0f);
  EXPECT_LT(script->orbit_y(), 30.0f);
  // Any input resets the timer.
  script->orbitX = 0.01f;
  e().frame();
  EXPECT_EQ(script->auto_snap_timer(), 0.0f);
}

TEST(ClampAngle, WrapsOnceThenClamps) {
  EXPECT_FLOAT_EQ(PlayerCamerascript::ClampAngle(50, -20, 30), 30);
  EXPECT_FLOAT_EQ(PlayerCamerascript::ClampAngle(-370, -20, 30), -10);
  EXPECT_FLOAT_EQ(PlayerCamerascript::ClampAngle(370, -20, 30), 10);
  EXPECT_FLOAT_EQ(PlayerCamerascript::ClampAngle(-30, -20, 30), -20);
}

class CameraFollowTest : public test::EngineTest {};

TEST_F(CameraFollowTest, KeepsTheWorldOffsetWhateverTheFollowedObjectsRotation) {
  Object& p = e().create_object("player1");
  p.set_position({3, 0, 4});
  p.set_euler_angles({0, 90, 0});
  Object& cam = e().create_object("PlayerCamera");
  cam.set_euler_angles({40, 0, 0});
  auto& f = cam.add_component<CameraFollow>();
  f.Player = &p;
  f.Yaxis = 10;
  f.Zaxis = -8;
  e().frame();
  expect_vec(cam.position(), {3, 10, -4}, 1e-5f);
  p.set_position({-1, 2, 0});
  e().frame();
  expect_vec(cam.position(), {-1, 12, -8}, 1e-5f);
  expect_vec(cam.euler_angles(), {40, 0, 0});
  // The followed object gone: one missing-reference line a frame, the camera stays.
  e().destroy(p);
  e().run_frames(2);
  expect_vec(cam.position(), {-1, 12, -8}, 1e-5f);
}

}  // namespace
}  // namespace fd
