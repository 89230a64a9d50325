// The kits as a content author writes them: a small town from a scene file, driven through
// the input layer.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "kits/character/character_controller.hpp"
#include "kits/input/on_screen_controls.hpp"
#include "kits/path/path_follower.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

constexpr const char* kTown = R"({ "objects": [
  { "id": "ground", "name": "ground", "position": [0, -0.5, 0],
    "components": [ { "type": "BoxCollider", "size": [200, 1, 200] } ] },
  { "id": "car", "name": "car", "position": [0, 0.05, 0],
    "components": [ { "type": "Rigidbody", "isKinematic": false },
                    { "type": "BoxCollider", "size": [1.8, 1, 4], "center": [0, 0.9, 0] },
                    { "type": "VehicleController", "controls": "RccCanvas",
                      "front_wheels": ["fl", "fr"], "rear_wheels": ["rl", "rr"],
                      "bounds_min": [-90, -20, -90], "bounds_max": [90, 100, 90] } ],
    "children": [
      { "id": "fl", "name": "fl", "position": [-0.8, 0.35, 1.3] },
      { "id": "fr", "name": "fr", "position": [0.8, 0.35, 1.3] },
      { "id": "rl", "name": "rl", "position": [-0.8, 0.35, -1.3] },
      { "id": "rr", "name": "rr", "position": [0.8, 0.35, -1.3] } ] },
  { "id": "RccCanvas", "name": "RccCanvas", "components": [ { "type": "Canvas" } ],
    "children": [ { "id": "accel", "name": "accel",
      "components": [ { "type": "Image", "anchor_min": [1, 1], "anchor_max": [1, 1], "pos": [-80, -80] },
                      { "type": "HoldButton", "axis": "throttle", "value": 1 } ] } ] },
  { "id": "RccCamera", "name": "RccCamera",
    "components": [ { "type": "Camera" }, { "type": "VehicleCamera", "target": "car" } ] },
  { "id": "player1", "name": "player1", "tag": "Player", "position": [10, 0, 0],
    "components": [ { "type": "Rigidbody", "isKinematic": true },
                    { "type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "center": [0, 0.85, 0] },
                    { "type": "CharacterController", "controls": "PlayerCanvas", "speed": 2 } ] },
  { "id": "PlayerCanvas", "name": "PlayerCanvas", "active": false, "components": [ { "type": "Canvas" } ] },
  { "id": "wp1", "name": "wp1", "position": [-20, 0, 0] },
  { "id": "wp2", "name": "wp2", "position": [-20, 0, 20] },
  { "id": "traffic", "name": "traffic", "position": [-20, 0, 0],
    "components": [ { "type": "PathFollower", "waypoints": ["wp1", "wp2"], "speed": 4, "loop": false } ] }
] })";

class KitSceneTest : public test::EngineTest {};

TEST_F(KitSceneTest, ATownFromASceneFileDrivesWalksAndFollowsItsPath) {
  e().scenes().set_build({"Town"});
  e().scenes().add_scene_json("Town", kTown);
  e().scenes().load("Town");
  e().run_frames(30);
  ASSERT_EQ(errors(), 0) << (e().log().lines().empty() ? std::string() : e().log().lines().back().text);
  Object* car = e().find_object("car");
  Object* cam = e().find_object("RccCamera");
  Object* walker = e().find_object("player1");
  Object* traffic = e().find_object("traffic");
  ASSERT_TRUE(car && cam && walker && traffic);

  // The on-screen pedal drives the car; the camera follows behind it.
  kits::OnScreenInput::of(e()).hold(*e().find_object("accel"));
  e().input().set_axis("move_y", 1.0f);  // the on-foot controls are hidden: the walker ignores it
  run_seconds(3.0);
  EXPECT_GT(car->position().z, 4.0f);
  EXPECT_LT(cam->position().z, car->position().z - 3.0f);
  EXPECT_NEAR(walker->position().z, 0.0f, 1e-4f);
  EXPECT_NEAR(traffic->position().z, 4.0f * 3.5f, 0.1f);  // 3.5 s at 4 units a second
  EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace fd
