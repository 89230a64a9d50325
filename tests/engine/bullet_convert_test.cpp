// The GLM <-> Bullet conversions: every rotation Bullet is given is a unit quaternion.
#include "engine/physics/bullet_convert.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace fd::phys {
namespace {

TEST(BulletConvert, RotationsReachBulletAsUnitQuaternions) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    glm::quat in;  // w, x, y, z
    glm::quat want;
  };
  // Inputs with no usable direction (zero, nearly zero, NaN, infinite) must come out as the
  // identity; the rest are divided by their length, so {0, 0, 2, 0} with length 2 becomes {0, 0,
  // 1, 0}.
  const Case cases[] = {
      {"identity", {1, 0, 0, 0}, {1, 0, 0, 0}},
      {"zero", {0, 0, 0, 0}, {1, 0, 0, 0}},
      {"almost zero", {1e-9f, 0, 0, 0}, {1, 0, 0, 0}},
      {"NaN", {nan, 0, 0, 0}, {1, 0, 0, 0}},
      {"infinite", {inf, 0, 0, 0}, {1, 0, 0, 0}},
      {"not unit", {0, 0, 2, 0}, {0, 0, 1, 0}},
      {"half turn about x, scaled", {0, 3, 0, 0}, {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    const glm::quat out = to_glm(to_bt(c.in));
    // Compared by component, so the sign counts too: -q would fail here although it is the same
    // rotation as q.
    EXPECT_NEAR(out.w, c.want.w, 1e-6f) << c.what;
    EXPECT_NEAR(out.x, c.want.x, 1e-6f) << c.what;
    EXPECT_NEAR(out.y, c.want.y, 1e-6f) << c.what;
    EXPECT_NEAR(out.z, c.want.z, 1e-6f) << c.what;
  }
}

TEST(BulletConvert, VectorsRoundTripAndFinitenessIsChecked) {
  const glm::vec3 v(1.5f, -2.0f, 3.25f);
  // Exact equality holds because the conversion does no arithmetic that rounds these components.
  EXPECT_EQ(to_glm(to_bt(v)), v);
  EXPECT_TRUE(finite(v));
  // One bad component among good ones is enough to fail the whole value.
  EXPECT_FALSE(finite(glm::vec3(0, std::numeric_limits<float>::quiet_NaN(), 0)));
  EXPECT_FALSE(finite(glm::quat(std::numeric_limits<float>::infinity(), 0, 0, 0)));
}

}  // namespace
}  // namespace fd::phys
