// The walls the on-foot camera lowers: those between it and her (across the view on its side
// of her, or the part of a wall along the view up to where she stands), not those beyond her,
// off to the side, on another floor, nor furniture and buildings; lowered smoothly as she
// walks, at once when she is placed; and the camera no longer climbs over a lowered wall.
#include "world/near_walls.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/colliders.hpp"
#include "engine/scene/visual.hpp"
#include "support/engine_fixture.hpp"
#include "world/foot_camera.hpp"

namespace fd {
namespace {

class NearWallsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    her = &e().create_object("player1");
    Object& cam = e().create_object("PlayerCamera");
    camera = &cam.add_component<fd::Camera>();
    camera->cutaway = true;
    camera->cutaway_follow = her;
    camera->cutaway_height = 2.8f;
    foot = &cam.add_component<FootCamera>();
    foot->target = her;
  }
  // A box mesh standing on y0: its centre (x, z), its size.
  Object& box(const std::string& name, glm::vec2 at, glm::vec3 size, float y0 = 0.0f, bool solid = false) {
    Object& o = e().create_object(name);
    o.set_position({at.x, y0 + 0.5f * size.y, at.y});
    auto& mr = o.add_component<MeshRenderer>();
    mr.size = size;
    if (solid) o.add_component<BoxCollider>().size = size;
    return o;
  }
  const LoweredWall* lowered(const Object& wall) const {
    for (const LoweredWall& w : camera->lowered_walls.walls)
      if (w.wall == wall.id()) return &w;
    return nullptr;
  }
  void walk(glm::vec3 velocity, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      her->set_position(her->position() + velocity / 60.0f);
      e().frame();
    }
  }
  Object* her = nullptr;
  fd::Camera* camera = nullptr;
  FootCamera* foot = nullptr;
};

// She stands at `feet` (the camera behind her toward -Z, looking along +Z); one box.
struct Placement {
  const char* name;
  glm::vec3 feet;
  glm::vec2 at;  // the box's centre (x, z)
  glm::vec3 size;
  float y0;      // where it stands
  bool lowered;  // wholly or in part
};

class NearWallsPlacement : public NearWallsTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(NearWallsPlacement, LowersOnlyTheWallsBetweenTheCameraAndHer) {
  const Placement& c = GetParam();
  her->set_position(c.feet);
  Object& wall = box("wall", c.at, c.size, c.y0);
  e().run_frames(60);
  const LoweredWall* w = lowered(wall);
  EXPECT_EQ(w != nullptr, c.lowered);
  EXPECT_NEAR(foot->near_walls().amount(wall.id()), c.lowered ? 1.0f : 0.0f, 1e-3f);
  if (w) { EXPECT_NEAR(w->top, c.feet.y + foot->skirting, 1e-3f) << "down to the skirting over her floor"; }
  EXPECT_EQ(errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, NearWallsPlacement,
    ::testing::Values(
        Placement{"AcrossTwoMetresNearer", {0, 0, 0}, {0, -2}, {6, 3.3f, 0.3f}, 0, true},
        Placement{"AcrossAtHerBack", {0, 0, 0}, {0, -0.45f}, {6, 3.3f, 0.3f}, 0, true},
        Placement{"AcrossNearerOffToOneSide", {0, 0, 0}, {5, -3}, {4, 3.3f, 0.3f}, 0, true},
        Placement{"AcrossRightInFrontOfHer", {0, 0, 0}, {0, 0.45f}, {6, 3.3f, 0.3f}, 0, false},
        Placement{"AcrossBeyondHer", {0, 0, 0}, {0, 2}, {6, 3.3f, 0.3f}, 0, false},
        Placement{"AlongThePictureBesideHer", {0, 0, 0}, {1.5f, 0}, {0.3f, 3.3f, 8}, 0, true},
        Placement{"AlongThePictureBeyondHer", {0, 0, 0}, {1.5f, 4}, {0.3f, 3.3f, 6}, 0, false},
        Placement{"NearerButFarOffToTheSide", {0, 0, 0}, {20, -2}, {6, 3.3f, 0.3f}, 0, false},
        Placement{"DoorLeafNearer", {0, 0, 0}, {0, -1.5f}, {1.9f, 2.1f, 0.08f}, 0, true},
        Placement{"UpstairsOverTheGroundFloorsWall", {0, 3.5f, 0}, {0, -2}, {6, 3.3f, 0.3f}, 0, false},
        Placement{"UpstairsNearer", {0, 3.5f, 0}, {0, -2}, {6, 2.8f, 0.3f}, 3.5f, true},
        Placement{"TheUpperFloorsWallFromBelow", {0, 0, 0}, {0, -2}, {6, 2.8f, 0.3f}, 3.5f, false},
        Placement{"ACounterIsNoWall", {0, 0, 0}, {0, -2}, {3, 0.9f, 0.6f}, 0, false},
        Placement{"ABuildingIsNoWall", {0, 0, 0}, {0, -4}, {10, 6, 5}, 0, false},
        Placement{"APillarIsNoWall", {0, 0, 0}, {0, -2}, {0.4f, 3.3f, 0.4f}, 0, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A wall along the view is lowered up to her and whole beyond: the renderer's two boxes.
TEST_F(NearWallsTest, AWallAlongTheViewIsLoweredUpToHerAndWholeBeyond) {
  her->set_position({0, 0, 3});
  Object& wall = box("side", {1.5f, 0}, {0.3f, 3.3f, 10});  // z from -5 to 5
  e().run_frames(60);
  const LoweredWall* w = lowered(wall);
  ASSERT_TRUE(w);
  std::array<glm::mat4, 2> parts;
  std::array<bool, 2> low{};
  ASSERT_EQ(lower_box(wall.get_component<MeshRenderer>()->placement(), camera->lowered_walls.toward, w->depth,
                      w->top, parts, low),
            2);
  for (int i = 0; i < 2; ++i) {
    WallBox b;
    ASSERT_TRUE(wall_box(parts[i], b));
    const float z0 = b.centre.z - 0.5f * b.length, z1 = b.centre.z + 0.5f * b.length;
    EXPECT_NEAR(b.bottom(), 0.0f, 1e-4f);
    if (low[i]) {
      EXPECT_NEAR(z0, -5.0f, 1e-3f);
      EXPECT_NEAR(z1, 3.0f, 0.1f) << "lowered up to where she stands";
      EXPECT_NEAR(b.top(), foot->skirting, 1e-4f);
    } else {
      EXPECT_NEAR(z0, 3.0f, 0.1f);
      EXPECT_NEAR(z1, 5.0f, 1e-3f);
      EXPECT_NEAR(b.top(), 3.3f, 1e-4f) << "whole beyond her";
    }
  }
}

// Walking through a doorway the wall behind her sinks over a few frames, never in one step,
// and rises the same way when she walks back; standing still in the doorway it keeps still.
TEST_F(NearWallsTest, WallsSinkAndRiseSmoothlyAsSheWalksThroughADoorway) {
  her->set_position({0, 0, -2});
  Object& wall = box("wall", {0, 0}, {6, 3.3f, 0.3f});
  e().run_frames(30);
  ASSERT_NEAR(foot->near_walls().amount(wall.id()), 0.0f, 1e-4f) << "beyond her at first";
  float last = 0.0f, largest_step = 0.0f;
  for (int i = 0; i < 120; ++i) {  // through the wall's line at 2 m/s, then on
    her->set_position(her->position() + glm::vec3(0, 0, 2.0f / 60.0f));
    e().frame();
    const float now = foot->near_walls().amount(wall.id());
    largest_step = std::max(largest_step, std::abs(now - last));
    EXPECT_GE(now, last - 1e-5f) << "frame " << i << ": it only sinks";
    last = now;
  }
  EXPECT_NEAR(last, 1.0f, 1e-3f);
  EXPECT_LT(largest_step, 0.3f);
  // Back through it: it rises, still drawn as lowered (its plane behind it) until whole.
  largest_step = 0.0f;
  bool listed_while_rising = false;
  for (int i = 0; i < 120; ++i) {
    her->set_position(her->position() - glm::vec3(0, 0, 2.0f / 60.0f));
    e().frame();
    const float now = foot->near_walls().amount(wall.id());
    largest_step = std::max(largest_step, std::abs(now - last));
    if (now > 0.05f && now < 0.95f && her->position().z < 0.15f) {  // she is past it: it wants to be whole
      const LoweredWall* w = lowered(wall);
      ASSERT_TRUE(w);
      WallBox b;
      ASSERT_TRUE(wall_box(wall.get_component<MeshRenderer>()->placement(), b));
      EXPECT_FALSE(near_span(b, camera->lowered_walls.toward, w->depth).empty());
      listed_while_rising = true;
    }
    last = now;
  }
  EXPECT_NEAR(last, 0.0f, 1e-3f);
  EXPECT_LT(largest_step, 0.3f);
  EXPECT_TRUE(listed_while_rising);
  EXPECT_FALSE(lowered(wall)) << "whole again: no longer listed";
}

TEST_F(NearWallsTest, PlacedSomewhereTheWallsAreLoweredAtOnce) {
  Object& wall = box("wall", {0, 20}, {6, 3.3f, 0.3f});
  e().run_frames(10);
  her->set_position({0, 0, 22});  // a jump, as when a level puts her on her spot
  e().frame();
  EXPECT_NEAR(foot->near_walls().amount(wall.id()), 1.0f, 1e-4f);
}

// The camera climbs over what would hide her; a lowered wall does not, furniture still does,
// and with no target nothing is lowered.
TEST_F(NearWallsTest, TheCameraClimbsOverFurnitureButNotOverALoweredWall) {
  her->add_component<CapsuleCollider>();
  her->add_component<Rigidbody>().isKinematic = true;
  struct Case {
    const char* name;
    glm::vec3 size;
    bool climbs;
  };
  for (const Case& c : {Case{"wall", {10, 3.3f, 0.3f}, false}, Case{"wardrobe", {2, 2.6f, 1.2f}, true}}) {
    SCOPED_TRACE(c.name);
    Object& thing = box(c.name, {0, -1.5f}, c.size, 0.0f, true);
    e().run_frames(120);
    EXPECT_EQ(foot->steepness() > 0.95f, c.climbs);
    EXPECT_EQ(lowered(thing) != nullptr, !c.climbs);
    thing.set_active(false);
    e().run_frames(180);
    EXPECT_LT(foot->steepness(), 0.05f);
  }
  Object& wall = box("wall", {0, -1.5f}, {10, 3.3f, 0.3f});
  e().run_frames(30);
  ASSERT_FALSE(camera->lowered_walls.empty());
  her->set_active(false);
  e().frame();
  EXPECT_TRUE(camera->lowered_walls.empty()) << "no one followed: every wall whole";
  her->set_active(true);
  e().run_frames(30);
  ASSERT_TRUE(lowered(wall));
  foot->object().set_active(false);
  EXPECT_TRUE(camera->lowered_walls.empty()) << "the camera put away: whole when next shown";
  EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace fd
