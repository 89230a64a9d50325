// The walls that hide models from the view: one box hides a sphere only when it covers all of
// it from the eye.
#include "render/occlusion.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace fd::render {
namespace {

MeshItem box(glm::vec3 at, glm::vec3 size, float turn_deg = 0.0f, glm::vec3 axis = {0, 1, 0}) {
  MeshItem m;
  m.kind = Primitive::Box;
  m.model = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), at), glm::radians(turn_deg), axis), size);
  m.colour = {0.8f, 0.8f, 0.8f, 1.0f};
  return m;
}

TEST(Occlusion, OneWallHidesOnlyWhatItCoversWhole) {
  // The eye at (0, 1.6, 10) looks towards -Z; a wall 6 m wide and 3 m high stands at z = 5.
  const glm::vec3 eye(0.0f, 1.6f, 10.0f);
  const MeshItem wall = box({0, 1.5f, 5}, {6, 3, 0.2f});
  MeshItem glass = wall;
  glass.colour.a = 0.5f;
  MeshItem post = box({0, 1.5f, 5}, {0.5f, 3, 0.5f});
  MeshItem floor_slab = box({0, -0.1f, 0}, {20, 0.2f, 20});
  MeshItem leaning = box({0, 1.5f, 5}, {6, 3, 0.2f}, 10.0f, {1, 0, 0});
  MeshItem turned = box({0, 1.5f, 5}, {6, 3, 0.2f}, 30.0f);
  struct Case {
    const char* what;
    std::vector<MeshItem> boxes;
    float cut;
    glm::vec3 centre;
    float radius;
    bool hidden;
  };
  const float none = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"behind the wall", {wall}, none, {0, 1, 0}, 0.7f, true},
      {"behind it, far", {wall}, none, {0, 1, -30}, 2.0f, true},
      {"peeping past its end", {wall}, none, {6.2f, 1, 0}, 0.7f, false},
      {"beyond its end but in its shade", {wall}, none, {4.5f, 1, 0}, 0.7f, true},
      {"taller than it where it stands", {wall}, none, {0, 3.5f, 3}, 0.7f, false},
      {"in front of it", {wall}, none, {0, 1, 7}, 0.7f, false},
      {"behind glass", {glass}, none, {0, 1, 0}, 0.7f, false},
      {"behind a post narrower than it", {post}, none, {0, 1, 0}, 0.7f, false},
      {"behind two walls end to end, each too short: they hide as one",
       {box({-1.5f, 1.5f, 5}, {3, 3, 0.2f}), box({1.5f, 1.5f, 5}, {3, 3, 0.2f})},
       none,
       {0, 1, 0},
       0.7f,
       true},
      {"behind two walls side by side, one a step behind the other",
       {box({-1.5f, 1.5f, 5}, {3, 3, 0.2f}), box({1.5f, 1.5f, 4.6f}, {3, 3, 0.2f})},
       none,
       {0, 1, 0},
       0.7f,
       false},
      {"under the floor", {floor_slab}, none, {0, -3, 0}, 0.7f, true},
      {"behind a leaning wall (not taken)", {leaning}, none, {0, 1, 0}, 0.7f, false},
      {"behind a wall turned about the vertical", {turned}, none, {0, 1, 0}, 0.7f, true},
      {"behind the wall cut away above the eye", {wall}, 2.5f, {0, 1, 0}, 0.7f, true},
      {"behind the wall cut away below the model's top", {wall}, 1.0f, {0, 1, 0}, 0.7f, false},
      {"the eye inside the box", {box(eye, {4, 4, 4})}, none, {0, 1, 0}, 0.7f, false},
      {"the eye against the wall, the view clipping it open",
       {box({0, 1.5f, 9.95f}, {6, 3, 0.05f})},
       none,
       {0, 1.5f, 5},
       0.3f,
       false},
      {"the eye a step from the wall", {box({0, 1.5f, 9.5f}, {6, 3, 0.05f})}, none, {0, 1.5f, 5}, 0.3f, true},
  };
  for (const Case& c : cases) {
    Occluders occ;
    occ.build(c.boxes, eye, c.cut);
    EXPECT_EQ(occ.hides(c.centre, c.radius), c.hidden) << c.what;
  }
}

// Laid over the screen, walls side by side hide together what none hides alone, and a gap
// between them leaves what is behind it shown.
TEST(Occlusion, WallsSideBySideHideTogether) {
  const glm::vec3 eye(0.0f, 1.6f, 10.0f);
  const glm::mat4 view_proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 500.0f) *
                              glm::lookAt(eye, {0.0f, 1.6f, 0.0f}, {0, 1, 0});
  // The right wall a step nearer than the left: they do not meet, so only the grid joins them.
  const MeshItem left = box({-1.5f, 1.5f, 5}, {3, 3, 0.2f}), right = box({1.5f, 1.5f, 4.6f}, {3, 3, 0.2f});
  const MeshItem apart_left = box({-1.75f, 1.5f, 5}, {3, 3, 0.2f}),
                 apart_right = box({1.75f, 1.5f, 5}, {3, 3, 0.2f});
  struct Case {
    const char* what;
    std::vector<MeshItem> boxes;
    glm::vec3 centre;
    float radius;
    bool hidden;
  };
  const Case cases[] = {
      {"behind the seam of two walls", {left, right}, {0, 1.2f, 0}, 0.7f, true},
      {"behind a gap half a metre wide", {apart_left, apart_right}, {0, 1.2f, 0}, 0.7f, false},
      {"behind the seam, taller than the walls", {left, right}, {0, 3.5f, 0}, 0.7f, false},
      {"in front of the walls", {left, right}, {0, 1.2f, 7}, 0.5f, false},
      {"past their end", {left, right}, {7, 1.2f, 0}, 0.7f, false},
  };
  for (const Case& c : cases) {
    Occluders occ;
    occ.build(c.boxes, eye);
    EXPECT_FALSE(occ.hides(c.centre, c.radius)) << c.what << ": no wall alone hides it";
    occ.cover(view_proj, 0.1f);
    EXPECT_EQ(occ.hides(c.centre, c.radius), c.hidden) << c.what;
  }
}

// Boxes that meet hide as one: walls end to end, and a wall under a floor slab under the wall
// of the floor above, whose seams no single box and no cell of the grid covers. A gap, a box
// turned off the world's axes or a pane of glass joins nothing.
TEST(Occlusion, BoxesThatMeetHideAsOne) {
  const glm::vec3 eye(0.0f, 1.6f, 10.0f);
  // A house front at z = 5, 0.3 thick: the ground floor's wall 3.3 high, the upper floor's
  // slab 0.2 thick behind it (from z = 5 back), the upper wall 2.8 high on that.
  const MeshItem ground = box({0, 1.65f, 5}, {12, 3.3f, 0.3f});
  const MeshItem slab = box({0, 3.4f, 2}, {12, 0.2f, 6});
  const MeshItem slab_short = box({0, 3.4f, 1}, {12, 0.2f, 6});  // stops a metre short of the wall
  const MeshItem upper = box({0, 4.9f, 5}, {12, 2.8f, 0.3f});
  const MeshItem upper_apart = box({0, 4.91f, 5}, {12, 2.8f, 0.3f});  // a centimetre above the slab
  MeshItem upper_glass = upper;
  upper_glass.colour.a = 0.4f;
  const MeshItem left = box({-3, 1.5f, 5}, {6, 3, 0.2f}), right = box({3, 1.5f, 5}, {6, 3, 0.2f});
  const MeshItem right_apart = box({3.02f, 1.5f, 5}, {6, 3, 0.2f});
  const MeshItem right_turned = box({3, 1.5f, 5}, {6, 3, 0.2f}, 3.0f);
  // Behind the front, across the slab's height: the upper floor's edge seen from the lawn.
  const glm::vec3 upstairs(0, 3.4f, 2);
  struct Case {
    const char* what;
    std::vector<MeshItem> boxes;
    glm::vec3 centre;
    float radius;
    bool hidden;
  };
  const Case cases[] = {
      {"across both floors' walls and the slab", {ground, slab, upper}, upstairs, 1.0f, true},
      {"the same, the boxes given the other way round", {upper, slab, ground}, upstairs, 1.0f, true},
      {"the walls without the slab between them", {ground, upper}, upstairs, 1.0f, false},
      {"the slab a metre short of the wall", {ground, slab_short, upper}, upstairs, 1.0f, false},
      {"the upper wall a centimetre above the slab", {ground, slab, upper_apart}, upstairs, 1.0f, false},
      {"the upper wall glass", {ground, slab, upper_glass}, upstairs, 1.0f, false},
      {"taller than the upper wall", {ground, slab, upper}, {0, 7.5f, 2}, 1.0f, false},
      {"behind walls end to end", {left, right}, {0, 1.2f, 0}, 1.0f, true},
      {"behind walls 2 cm apart", {left, right_apart}, {0, 1.2f, 0}, 1.0f, false},
      {"behind a wall turned off the axes and one along them",
       {left, right_turned},
       {0, 1.2f, 0},
       1.0f,
       false},
      {"past the walls' end", {left, right}, {13, 1.2f, 0}, 1.0f, false},
  };
  for (const Case& c : cases) {
    Occluders occ;
    occ.build(c.boxes, eye);
    EXPECT_EQ(occ.hides(c.centre, c.radius), c.hidden) << c.what;
    // A box round the same sphere is hidden alike.
    EXPECT_EQ(occ.hides_box(c.centre - glm::vec3(c.radius), c.centre + glm::vec3(c.radius)), c.hidden)
        << c.what;
  }
}

// A caster's shadow falls only within its sphere swept along the light down to the ground. When
// walls hide all of that from the eye (a person inside a closed house seen from outside), the
// shadow map may leave it out; a way in for the eye, a sun near the horizon, a shadow reaching
// out of the house or no ground under it keep it in.
TEST(Occlusion, ShadowsFallingOnlyWhereNothingIsSeenAreHidden) {
  // A house 10 m square and 3.3 m high round the origin, walls 0.3 thick, with a roof, on the
  // ground (its top at 0); its front faces +Z, where the eye stands on the lawn.
  const MeshItem ground = box({0, -0.5f, 0}, {200, 1, 200});
  const MeshItem back = box({0, 1.65f, -5}, {10.3f, 3.3f, 0.3f});
  const MeshItem west = box({-5, 1.65f, 0}, {0.3f, 3.3f, 10.3f}),
                 east = box({5, 1.65f, 0}, {0.3f, 3.3f, 10.3f});
  const MeshItem front = box({0, 1.65f, 5}, {10.3f, 3.3f, 0.3f});
  // The front with a door 2 m wide in its middle.
  const MeshItem front_w = box({-3.1f, 1.65f, 5}, {4.1f, 3.3f, 0.3f}),
                 front_e = box({3.1f, 1.65f, 5}, {4.1f, 3.3f, 0.3f});
  const MeshItem roof = box({0, 3.4f, 0}, {10.3f, 0.2f, 10.3f});
  const std::vector<MeshItem> closed = {ground, back, west, east, front, roof};
  const std::vector<MeshItem> open_door = {ground, back, west, east, front_w, front_e, roof};
  const std::vector<MeshItem> no_roof = {ground, back, west, east, front};
  const std::vector<MeshItem> no_ground = {back, west, east, front, roof};
  const float none = std::numeric_limits<float>::infinity();
  const glm::vec3 lawn(0, 1.6f, 15), above(0, 20, 15);
  const glm::vec3 high_sun(-0.3f, -1, -0.2f);
  struct Case {
    const char* what;
    std::vector<MeshItem> boxes;
    glm::vec3 eye;
    float cut;
    glm::vec3 caster;
    glm::vec3 sun;
    bool hidden;
  };
  const Case cases[] = {
      {"inside the closed house", closed, lawn, none, {0, 1, 0}, high_sun, true},
      {"inside, by the back wall", closed, lawn, none, {-2, 1, -4}, high_sun, true},
      {"inside, the front door open", open_door, lawn, none, {0, 1, 0}, high_sun, false},
      {"inside, the door open but far from it, in the back corner",
       open_door,
       lawn,
       none,
       {-4, 1, -4},
       high_sun,
       true},
      {"on the lawn", closed, lawn, none, {0, 1, 8}, high_sun, false},
      {"inside, a low sun", closed, lawn, none, {0, 1, 0}, {-1, -0.03f, 0}, false},
      {"inside, the sun towards the eye: the sweep leaves by the front",
       closed,
       lawn,
       none,
       {0, 1, 3.5f},
       {0, -1, 1.5f},
       false},
      {"inside, no ground under the house", no_ground, lawn, none, {0, 1, 0}, high_sun, false},
      {"inside, seen from above, the roof on", closed, above, none, {0, 1, 0}, high_sun, true},
      {"inside, seen from above, no roof", no_roof, above, none, {0, 1, 0}, high_sun, false},
      {"inside, seen from above, the roof cut away", closed, above, 2.8f, {0, 1, 0}, high_sun, false},
  };
  for (const Case& c : cases) {
    Occluders occ;
    occ.build(c.boxes, c.eye, c.cut);
    EXPECT_EQ(occ.hides_shadow(c.caster, 0.6f, c.sun, -2.0f), c.hidden) << c.what;
  }
}

TEST(Occlusion, SmallBoxesAreNoOccluders) {
  Occluders occ;
  occ.build({box({0, 0.5f, 0}, {0.8f, 0.8f, 0.8f}), box({0, 0.5f, 0}, {3, 0.5f, 0.1f})}, {0, 1, 10});
  EXPECT_EQ(occ.size(), 0u);
  occ.build({box({0, 0.5f, 0}, {3, 1.0f, 0.1f})}, {0, 1, 10});
  EXPECT_EQ(occ.size(), 1u);
}

}  // namespace
}  // namespace fd::render
