// Guide paths laid out from their corners: where the arrows stand and which way they point,
// the arrows as children of a path loaded from a scene file (hidden or not), and the
// corner data a path refuses with an error instead of laying out; the arrows a driving path
// leaves undrawn near the camera that draws.
#include "world/guide_path.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/scene_manager.hpp"
#include "engine/scene/visual.hpp"
#include "support/engine_fixture.hpp"

namespace {

struct LayoutCase {
  const char* name;
  std::vector<glm::vec3> corners;
  float spacing;
  std::vector<glm::vec3> points;
  std::vector<float> yaws;
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<LayoutCase> Cases() {
  return {
      {"StraightLegInEvenSteps", {{0, 0, 0}, {0, 0, 4}}, 2.0f, {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}}, {0, 0, 0}},
      // A leg that is no multiple of the spacing gets equal steps, shorter than the spacing.
      {"UnevenLegInEqualSteps",
       {{0, 0, 0}, {3, 0, 0}},
       2.0f,
       {{0, 0, 0}, {1.5f, 0, 0}, {3, 0, 0}},
       {90, 90, 90}},
      // Each arrow points to the next; the last one along the last leg.
      {"TurnAtACorner",
       {{0, 0, 0}, {0, 0, 2}, {-2, 0, 2}},
       2.0f,
       {{0, 0, 0}, {0, 0, 2}, {-2, 0, 2}},
       {0, -90, -90}},
      {"UpARamp", {{0, 0, 0}, {0, 2, 2}}, 4.0f, {{0, 0, 0}, {0, 2, 2}}, {0, 0}},
      // 2.0000000298 m between two float corners is still one 2 m step.
      {"FloatCornersOneStepApart",
       {{0, 0, -1.6f}, {0, 0, 0.4f}},
       2.0f,
       {{0, 0, -1.6f}, {0, 0, 0.4f}},
       {0, 0}},
      // Thirds of a metre stand at the nearest millimetre.
      {"PointsRoundedToTheMillimetre",
       {{0, 0, 0}, {0, 0, 1}},
       0.4f,
       {{0, 0, 0}, {0, 0, 0.333f}, {0, 0, 0.667f}, {0, 0, 1}},
       {0, 0, 0, 0}},
      {"OneCornerOneArrow", {{5, 0, 5}}, 2.0f, {{5, 0, 5}}, {0}},
      {"RepeatedCornerKeepsBothPoints", {{1, 0, 1}, {1, 0, 1}}, 2.0f, {{1, 0, 1}, {1, 0, 1}}, {0, 0}},
  };
}

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PutsTheArrowsOnTheLegsTurnedToTheNextPoint) {
  const LayoutCase& c = GetParam();
  auto arrows = GuidePath::layout(c.corners, c.spacing);
  ASSERT_EQ(arrows.size(), c.points.size());
  for (std::size_t i = 0; i < arrows.size(); ++i) {
    EXPECT_EQ(arrows[i].position, c.points[i]) << "arrow " << i;
    EXPECT_NEAR(arrows[i].yaw, c.yaws[i], 1e-3f) << "arrow " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(GuidePath, Layout, ::testing::ValuesIn(Cases()),
                         [](const auto& tc) { return std::string(tc.param.name); });

class GuidePathScene : public fd::test::EngineTest {
 protected:
  void Load(const std::string& objects) {
    e().scenes().set_build({"s"});
    e().scenes().add_scene_json("s", R"({"objects": [)" + objects + "]}");
    ASSERT_TRUE(e().scenes().load("s"));
    e().frame();
  }
};

TEST_F(GuidePathScene, AHiddenPathLaysOutItsArrowsAsChildrenInOrderWithItsLook) {
  Load(R"({"id": "level", "active": false, "children": [
            {"id": "waytobed", "position": [10, 0, 0], "components": [
              {"type": "GuidePath", "corners": [[0, 0, 0], [0, 0, 6], [3, 0, 6]], "spacing": 3,
               "arrow_size": [1, 0.1, 2], "color": [1, 0, 0, 1]}]}]})");
  fd::Object* way = e().find_any("waytobed");
  ASSERT_NE(way, nullptr);
  ASSERT_EQ(way->child_count(), 4u);
  const glm::vec3 want[] = {{10, 0, 0}, {10, 0, 3}, {10, 0, 6}, {13, 0, 6}};
  for (std::size_t i = 0; i < 4; ++i) {
    fd::Object* p = way->child(i);
    EXPECT_EQ(p->name(), "waytobed_point");
    EXPECT_EQ(p->scene_id(), "waytobed/p" + std::to_string(i));
    EXPECT_NEAR(glm::length(p->position() - want[i]), 0.0f, 1e-5f) << i;  // corners are in the path's space
    auto* m = p->get_component<fd::MeshRenderer>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->mesh, fd::Primitive::Arrow);
    EXPECT_EQ(m->size, glm::vec3(1, 0.1f, 2));
    EXPECT_EQ(m->color, glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(m->cast_shadows);
  }
  // The arrow at the corner points along the next leg (+X).
  EXPECT_NEAR(glm::length(way->child(2)->forward() - glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
  EXPECT_FALSE(way->active_in_hierarchy());
  EXPECT_EQ(errors(), 0);
}

TEST_F(GuidePathScene, CornersItCannotLayOutAreLoggedWithThePathsNameAndGiveNoArrows) {
  struct Bad {
    const char* component;
    const char* says;
  };
  const Bad bad[] = {
      {R"({"type": "GuidePath"})", "no corners"},
      {R"({"type": "GuidePath", "corners": [[0, 0, 0], [0, 0, 4]], "spacing": 0})",
       "spacing must be above 0"},
      {R"({"type": "GuidePath", "corners": [[0, 0, 0], [0, 0, 100000]], "spacing": 0.5})",
       "more than 4096 arrows"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.says);
    e().log().clear();
    Load(std::string(R"({"id": "waynowhere", "components": [)") + b.component + "]}");
    fd::Object* way = e().find_any("waynowhere");
    ASSERT_NE(way, nullptr);
    EXPECT_EQ(way->child_count(), 0u);
    ASSERT_EQ(errors(), 1);
    const std::string line = e().log().lines().back().text;
    EXPECT_NE(line.find("GuidePath on 'waynowhere'"), std::string::npos) << line;
    EXPECT_NE(line.find(b.says), std::string::npos) << line;
  }
}

// A driving path's arrows near the drawing camera are not drawn (no opacity), the rest keep
// the path's colour; which camera draws is the shown one of highest depth.
TEST_F(GuidePathScene, ArrowsNearTheDrawingCameraAreNotDrawn) {
  struct Case {
    const char* name;
    float near_hide;
    glm::vec3 chase;          // the chase camera (depth 1)
    bool chase_shown;         // else the overview camera (depth 0, far above the last arrow) draws
    std::vector<bool> drawn;  // arrows at z = 0, 4, 8, 12, 16
  };
  const Case cases[] = {
      {"behind the first arrow", 6.0f, {0, 2.6f, -3}, true, {false, true, true, true, true}},
      {"over the middle arrow, above it only counts over the ground",
       6.0f,
       {0, 40, 8},
       true,
       {true, false, false, false, true}},
      {"beside the path", 6.0f, {5, 2.6f, 12}, true, {true, true, true, false, true}},
      {"the chase camera hidden: the overview draws",
       6.0f,
       {0, 2.6f, -3},
       false,
       {true, true, true, false, false}},
      {"near_hide 0 draws every arrow", 0.0f, {0, 2.6f, 0}, true, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(std::string(
             R"({"id": "overview", "position": [0, 30, 17], "components": [{"type": "Camera", "depth": 0}]},
             {"id": "chase", "active": )") +
         (c.chase_shown ? "true" : "false") +
         R"(, "components": [{"type": "Camera", "depth": 1}]},
             {"id": "waytoschool", "components": [
               {"type": "GuidePath", "corners": [[0, 0, 0], [0, 0, 16]], "spacing": 4,
                "color": [1, 0.5, 0, 1], "near_hide": )" +
         std::to_string(c.near_hide) + "}]}");
    fd::Object* chase = e().find_any("chase");
    fd::Object* way = e().find_any("waytoschool");
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(way, nullptr);
    chase->set_position(c.chase);
    e().frame();
    ASSERT_EQ(way->child_count(), c.drawn.size());
    for (std::size_t i = 0; i < c.drawn.size(); ++i) {
      const auto* m = way->child(i)->get_component<fd::MeshRenderer>();
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->color.a > 0.0f, c.drawn[i]) << "arrow " << i;
      EXPECT_EQ(glm::vec3(m->color), glm::vec3(1, 0.5f, 0)) << "arrow " << i;
    }
    EXPECT_EQ(errors(), 0);
  }
}

// The camera moving on along the path: an arrow it has passed far enough is drawn again, and
// the ones it comes near go.
TEST_F(GuidePathScene, AnArrowComesBackOnceTheCameraHasMovedAway) {
  Load(R"({"id": "chase", "components": [{"type": "Camera"}]},
          {"id": "waytopark", "components": [
            {"type": "GuidePath", "corners": [[0, 0, 0], [0, 0, 24]], "spacing": 12, "near_hide": 9}]})");
  fd::Object* chase = e().find_any("chase");
  fd::Object* way = e().find_any("waytopark");
  ASSERT_NE(chase, nullptr);
  ASSERT_NE(way, nullptr);
  auto drawn = [&](std::size_t i) {
    return way->child(i)->get_component<fd::MeshRenderer>()->color.a > 0.0f;
  };
  chase->set_position({0, 2.6f, -2});
  e().frame();
  EXPECT_FALSE(drawn(0));
  EXPECT_TRUE(drawn(1));
  chase->set_position({0, 2.6f, 16});
  e().frame();
  EXPECT_TRUE(drawn(0));
  EXPECT_FALSE(drawn(1));
  EXPECT_FALSE(drawn(2));
}

}  // namespace
