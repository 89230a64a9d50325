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
      {"behind two walls side by side, each too short",
       {box({-1.5f, 1.5f, 5}, {3, 3, 0.2f}), box({1.5f, 1.5f, 5}, {3, 3, 0.2f})},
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
  const MeshItem left = box({-1.5f, 1.5f, 5}, {3, 3, 0.2f}), right = box({1.5f, 1.5f, 5}, {3, 3, 0.2f});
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

TEST(Occlusion, SmallBoxesAreNoOccluders) {
  Occluders occ;
  occ.build({box({0, 0.5f, 0}, {0.8f, 0.8f, 0.8f}), box({0, 0.5f, 0}, {3, 0.5f, 0.1f})}, {0, 1, 10});
  EXPECT_EQ(occ.size(), 0u);
  occ.build({box({0, 0.5f, 0}, {3, 1.0f, 0.1f})}, {0, 1, 10});
  EXPECT_EQ(occ.size(), 1u);
}

}  // namespace
}  // namespace fd::render
