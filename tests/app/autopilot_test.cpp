// When the autopilot counts a point of a guide path as gone by: beyond the line that halves
// the turn at the point, and moving away from it. Reaching it is checked elsewhere (by
// distance); these are the points a car leaves behind without coming within reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autopilot.hpp"

namespace fd::app {
namespace {

struct PassCase {
  std::string name;
  std::vector<glm::vec3> way;
  std::size_t point;
  glm::vec3 at;
  glm::vec3 motion;
  bool passed;
};

// A straight way north, a right turn east at (0, 10), and the drive to the gym's last leg.
const std::vector<glm::vec3> kStraight = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
const std::vector<glm::vec3> kRightTurn = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
const std::vector<glm::vec3> kGymLeg = {{-60, 0, -22}, {-60, 0, -12.25f}, {-60, 0, -2.5f}};
const std::vector<glm::vec3> kBackAgain = {{0, 0, 0}, {0, 0, 10}, {0, 0, 0}};

const PassCase kPassCases[] = {
    {"before_the_point_on_the_way", kStraight, 1, {0, 0, 5}, {0, 0, 1}, false},
    {"beyond_it_and_going_on", kStraight, 1, {0, 0, 12}, {0, 0, 1}, true},
    {"beyond_it_but_heading_back_for_it", kStraight, 1, {3, 0, 12}, {-0.5f, 0, -1}, false},
    {"beyond_it_standing_still", kStraight, 1, {0, 0, 12}, {0, 0, 0}, false},
    {"the_first_point_behind_the_start", kStraight, 0, {0, 0, 3}, {0, 0, 1}, true},
    {"before_a_corner_a_little_to_its_side", kRightTurn, 1, {0.5f, 0, 2}, {0, 0, 1}, false},
    {"cutting_the_corner_onto_the_next_leg", kRightTurn, 1, {3, 0, 8}, {1, 0, 0}, true},
    {"wide_of_the_corner_not_yet_round_it", kRightTurn, 1, {-3, 0, 8}, {0, 0, 1}, false},
    // Out of the corner at (-60, -22) the car swung 3.7 m west of the next point and went by
    // it outside the 4 m reach: from there it circled that point.
    {"wide_out_of_the_corner_and_going_on", kGymLeg, 1, {-63.69f, 0, -10.48f}, {0.74f, 0, 2.58f}, true},
    {"the_last_point_is_never_gone_by", kGymLeg, 2, {-60, 0, 5}, {0, 0, 1}, false},
    {"a_way_turning_back_on_itself", kBackAgain, 1, {0, 0, 12}, {0, 0, 1}, false},
    {"out_of_range", kStraight, 3, {0, 0, 30}, {0, 0, 1}, false},
};

class PassedPoint : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassedPoint, TellsAPointGoneByFromOneAhead) {
  const PassCase& c = GetParam();
  EXPECT_EQ(passed_point(c.way, c.point, c.at, c.motion), c.passed);
}

INSTANTIATE_TEST_SUITE_P(Autopilot, PassedPoint, ::testing::ValuesIn(kPassCases),
                         [](const auto& tc) { return tc.param.name; });

}  // namespace
}  // namespace fd::app
