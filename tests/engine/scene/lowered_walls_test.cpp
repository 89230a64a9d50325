// What hangs on a wall (a mirror, a picture, a shelf with a mug) and so goes down with it when
// a camera lowers the wall, found from where the thing is: flat against a face of the wall,
// off the floor. What stands on the floor in front of a wall stays.
#include "engine/scene/lowered_walls.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace fd {
namespace {

// An upright wall box centred at `c`, `size` (x, y, z) before a turn of `yaw` degrees.
WallBox wall(glm::vec3 c, glm::vec3 size, float yaw = 0.0f) {
  const glm::mat4 m = glm::translate(glm::mat4(1.0f), c) *
                      glm::rotate(glm::mat4(1.0f), glm::radians(yaw), glm::vec3(0, 1, 0)) *
                      glm::scale(glm::mat4(1.0f), size);
  WallBox w;
  EXPECT_TRUE(wall_box(m, w));
  return w;
}

TEST(HungOnAWall, ThingsFlatAgainstAFaceAndOffTheFloorHangOnIt) {
  // Along X, 6 m long, 0.3 thick, 3.3 high: its faces at z = -0.15 and z = 0.15.
  const WallBox along_x = wall({0, 1.65f, 0}, {6.0f, 3.3f, 0.3f});
  // Along Z at x = -15 (the house's west wall): its inner face at x = -14.85.
  const WallBox along_z = wall({-15.0f, 1.65f, 10.0f}, {0.3f, 3.3f, 8.0f});
  const struct {
    const char* name;
    const WallBox* w;
    glm::vec3 lo, hi;
    bool hangs;
  } cases[] = {
      {"a mirror on the front face", &along_x, {-0.9f, 0.3f, 0.15f}, {0.9f, 2.3f, 0.19f}, true},
      {"a mirror on the back face", &along_x, {-0.9f, 0.3f, -0.19f}, {0.9f, 2.3f, -0.15f}, true},
      {"a mirror a centimetre off the face", &along_x, {-0.9f, 0.3f, 0.16f}, {0.9f, 2.3f, 0.2f}, true},
      {"a mirror with a shelf and a mug under it",
       &along_x,
       {-0.33f, 1.02f, 0.15f},
       {0.33f, 1.88f, 0.24f},
       true},
      {"a cupboard on the wall, deeper than a shelf",
       &along_x,
       {-0.5f, 1.4f, 0.15f},
       {0.5f, 2.1f, 0.5f},
       false},
      {"a basin standing on the floor against it",
       &along_x,
       {-0.29f, 0.0f, 0.15f},
       {0.29f, 0.98f, 0.59f},
       false},
      {"a picture a hand's width off the face", &along_x, {-0.4f, 1.2f, 0.25f}, {0.4f, 1.8f, 0.28f}, false},
      {"a thing sunk into the wall", &along_x, {-0.4f, 1.2f, 0.05f}, {0.4f, 1.8f, 0.09f}, false},
      {"a mirror past the wall's end", &along_x, {3.1f, 0.3f, 0.15f}, {4.9f, 2.3f, 0.19f}, false},
      {"a lamp over the wall's top", &along_x, {-0.2f, 3.4f, 0.15f}, {0.2f, 3.6f, 0.19f}, false},
      {"the basin's mirror on the west wall",
       &along_z,
       {-14.85f, 1.02f, 10.17f},
       {-14.76f, 1.88f, 10.83f},
       true},
      {"the basin under it", &along_z, {-14.78f, 0.0f, 10.21f}, {-14.34f, 0.98f, 10.79f}, false},
      {"a mirror on the wall across, not this one",
       &along_z,
       {-0.9f, 0.3f, 0.15f},
       {0.9f, 2.3f, 0.19f},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hangs_on(*c.w, c.lo, c.hi), c.hangs);
  }
  // A wall turned a quarter (its length along Z) holds what is flat on its face.
  const WallBox turned = wall({0, 1.65f, 0}, {6.0f, 3.3f, 0.3f}, 90.0f);
  EXPECT_TRUE(hangs_on(turned, {0.15f, 0.3f, -0.9f}, {0.19f, 2.3f, 0.9f}));
}

TEST(HungOnAWall, AHungThingHidesWhereItsWallIsLoweredUnderItsTop) {
  // The view looks along +Z; the plane is at depth 1 (z = 1). A wall across the view at
  // z = -2 lies wholly on the camera's side; a wall along the view at x = 1.5 reaches from
  // z = -5 to 5 and is lowered only up to the plane.
  const glm::vec2 toward{0, 1};
  const WallBox across = wall({0, 1.65f, -2.0f}, {6.0f, 3.3f, 0.3f});
  const WallBox side = wall({1.5f, 1.65f, 0}, {0.3f, 3.3f, 10.0f});
  const glm::vec3 mirror_lo{-0.9f, 0.3f, -1.85f}, mirror_hi{0.9f, 2.3f, -1.81f};
  const struct {
    const char* name;
    const WallBox* w;
    float depth, top;
    glm::vec3 lo, hi;
    bool hidden;
  } cases[] = {
      {"the wall across down to a skirting", &across, 1.0f, 0.35f, mirror_lo, mirror_hi, true},
      {"the wall across halfway down", &across, 1.0f, 1.5f, mirror_lo, mirror_hi, true},
      {"the wall across risen over the mirror's top", &across, 1.0f, 2.5f, mirror_lo, mirror_hi, false},
      {"the wall across beyond the plane", &across, -3.0f, 0.35f, mirror_lo, mirror_hi, false},
      {"on the side wall, this side of the plane",
       &side,
       1.0f,
       0.35f,
       {1.31f, 0.3f, -3.0f},
       {1.35f, 2.3f, -1.2f},
       true},
      {"on the side wall, beyond the plane",
       &side,
       1.0f,
       0.35f,
       {1.31f, 0.3f, 2.0f},
       {1.35f, 2.3f, 3.8f},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hung_hidden(*c.w, toward, LoweredWall{ObjectId{}, c.depth, c.top}, c.lo, c.hi), c.hidden);
  }
}

}  // namespace
}  // namespace fd
