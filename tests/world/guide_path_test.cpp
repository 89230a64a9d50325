// Guide paths laid out from their corners: where the arrows stand and which way they point,
// the arrows as children of a path loaded from a scene file (hidden or not), and the
// corner data a path refuses with an error instead of laying out.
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

}  // namespace
