// The kits as a content author writes them: a small town from a scene file, driven through
// the input layer.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/scene/loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "kits/character/character_controller.hpp"
#include "kits/input/on_screen_controls.hpp"
#include "kits/path/path_follower.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

// Builds a small town from JSON text and runs it through the scene loader, the input layer and the
// kits, then separately feeds the loader single bad values and expects each to be refused. Objects
// refer to one another by id, as in controls, target, wheels and waypoints, while the test looks
// them up by name, so the two are kept equal here. The checks in the town test depend on the
// positions and speeds in this text, so a change to one needs a change to the other.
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
  // Stops before the lookups if the scene logged an error, and prints the last log line as the
  // reason. The empty check is needed because back() on an empty container is undefined.
  ASSERT_EQ(errors(), 0) << (e().log().lines().empty() ? std::string() : e().log().lines().back().text);
  Object* car = e().find_object("car");
  Object* cam = e().find_object("RccCamera");
  Object* walker = e().find_object("player1");
  Object* traffic = e().find_object("traffic");
  // Asserted rather than expected, because the pointers are dereferenced below.
  ASSERT_TRUE(car && cam && walker && traffic);

  // The on-screen pedal drives the car; the camera follows behind it.
  kits::OnScreenInput::of(e()).hold(*e().find_object("accel"));
  e().input().set_axis("move_y", 1.0f);  // the on-foot controls are hidden: the walker ignores it
  run_seconds(3.0);
  EXPECT_GT(car->position().z, 4.0f);
  // The front wheels sit at z 1.3 and the rear ones at -1.3, so the car drives towards +Z and
  // behind it means a smaller z.
  EXPECT_LT(cam->position().z, car->position().z - 3.0f);
  // At speed 2, a walker that listened to the stick would be about 6 units along after 3 s; the
  // tolerance allows for rounding only.
  EXPECT_NEAR(walker->position().z, 0.0f, 1e-4f);
  // The 30 frames before the drive count as the extra 0.5 s. That gives z = 14, short of wp2 at z
  // = 20, so the open path has not reached its end and the distance still measures speed.
  EXPECT_NEAR(traffic->position().z, 4.0f * 3.5f, 0.1f);  // 3.5 s at 4 units a second
  EXPECT_EQ(errors(), 0);
}

// Values a scene file might hold that leave the day unwinnable (a car that cannot roll or
// drive, a walker who never arrives or leaves the world in one frame): each is refused by
// the loader with the file and JSON path, before anything is built.
struct Unwinnable {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* what;
  // A complete JSON object, pasted into the scene text as it stands.
  const char* component;  // one component on object "a"
  // May lead on into an array: bounds_max/0 is the x value of that vector.
  const char* path;       // under /objects/0/components/0/
  // A fragment looked for inside the message, so the rest of the wording may change freely.
  const char* says;
};

// Needs no engine fixture, since the text is only checked and no scene is built.
class UnwinnableValues : public ::testing::TestWithParam<Unwinnable> {};

TEST_P(UnwinnableValues, AreValidationErrorsNamingFileAndPath) {
  std::vector<LoadIssue> issues;
  // One object with one component keeps the path prefix the same for each case,
  // /objects/0/components/0/.
  std::string text =
      std::string(R"({"objects": [{"id": "a", "components": [)") + GetParam().component + "]}]}";
  EXPECT_FALSE(check_scene_text("GamePlay.json", text, LoaderOptions{}, issues));
  // Must stop the test when the list is empty, as issues[0] is read next. Only this first issue is
  // compared, so the bad value has to be the first thing reported.
  ASSERT_FALSE(issues.empty());
  EXPECT_EQ(issues[0].file, "GamePlay.json");
  EXPECT_EQ(issues[0].path, std::string("/objects/0/components/0/") + GetParam().path) << issues[0].str();
  EXPECT_NE(issues[0].message.find(GetParam().says), std::string::npos) << issues[0].str();
}

// Each case sets only the fields it is about, so the defaults of the others must pass the loader.
// In bounds_inverted, x (-180 to 180) and z (-120 to 220) are in order and only y is not (60 to
// -20), which is why the message must name y; the issue is reported at bounds_max. The speed of
// 1e38 still fits in a float, so it is the upper limit of 50 that refuses it. The path points/0/2
// means the z value of the first point.
INSTANTIATE_TEST_SUITE_P(
    Kits, UnwinnableValues,
    ::testing::Values(
        Unwinnable{"wheel_radius_zero", R"({"type": "VehicleController", "wheel_radius": 0})", "wheel_radius",
                   "above 0"},
        Unwinnable{"max_speed_negative", R"({"type": "VehicleController", "max_speed": -5})", "max_speed",
                   "above 0"},
        Unwinnable{"engine_force_zero", R"({"type": "VehicleController", "engine_force": 0})", "engine_force",
                   "above 0"},
        Unwinnable{
            "bounds_inverted",
            R"({"type": "VehicleController", "bounds_min": [-180, 60, -120], "bounds_max": [180, -20, 220]})",
            "bounds_max", "above bounds_min on every axis (y"},
        Unwinnable{"bounds_far_out", R"({"type": "VehicleController", "bounds_max": [1e30, 60, 220]})",
                   "bounds_max/0", "out of range"},
        Unwinnable{"character_speed_zero", R"({"type": "CharacterController", "speed": 0})", "speed",
                   "above 0"},
        Unwinnable{"character_speed_negative", R"({"type": "CharacterController", "speed": -1})", "speed",
                   "above 0"},
        Unwinnable{"character_speed_1e38", R"({"type": "CharacterController", "speed": 1e38})", "speed",
                   "at most 50"},
        Unwinnable{"character_radius_zero", R"({"type": "CharacterController", "radius": 0})", "radius",
                   "above 0"},
        Unwinnable{"traffic_speed_zero", R"({"type": "PathFollower", "speed": 0})", "speed", "above 0"},
        Unwinnable{"traffic_point_far_out", R"({"type": "PathFollower", "points": [[0, 0, 1e30]]})",
                   "points/0/2", "out of range"}),
    [](const auto& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace fd
