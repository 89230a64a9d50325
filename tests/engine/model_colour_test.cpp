// The colour a model's part shows: what covers most of it seen from the front, in a band of
// heights.
#include "engine/assets/model_colour.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace fd::assets {
namespace {

// A flat square of side `side` centred at (x, y), facing the front at depth z, in `colour`.
void square(MeshPart& p, float x, float y, float z, float side, glm::vec3 colour) {
  const auto base = static_cast<std::uint32_t>(p.positions.size());
  for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(side, 0), glm::vec2(side, side), glm::vec2(0, side)}) {
    p.positions.push_back({x + c.x - side * 0.5f, y + c.y - side * 0.5f, z});
    p.colours.push_back(glm::vec4(colour, 1.0f));
  }
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) p.indices.push_back(base + i);
}

TEST(FrontColour, TheColourSeenMostFromTheFrontInTheBandWins) {
  const glm::vec3 navy{0.02f, 0.03f, 0.16f}, white{0.9f, 0.9f, 0.9f}, red{0.6f, 0.04f, 0.04f};
  MeshPart jacket;
  square(jacket, 0.0f, 1.0f, 0.0f, 0.4f, white);          // a shirt, larger than the jacket but behind it
  square(jacket, 0.0f, 1.0f, 0.05f, 0.3f, navy);          // the jacket over it
  square(jacket, 0.1f, 1.0f, 0.06f, 0.1f, navy * 1.01f);  // nearly the same navy: counted with it
  square(jacket, 0.0f, 0.5f, 0.0f, 0.8f, red);            // below the chest
  square(jacket, 0.0f, 1.0f, -0.3f, 0.35f, red);  // a back, larger than the jacket, hidden behind the shirt
  const struct {
    const char* name;
    float lo, hi;
    std::optional<glm::vec3> want;
  } cases[] = {
      {"chest", 0.85f, 1.15f, navy},
      {"legs", 0.0f, 0.4f, red},
      {"above it all", 5.0f, 6.0f, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = front_colour(jacket, c.lo, c.hi);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) { EXPECT_LT(glm::length(*got - *c.want), 0.01f); }
  }
}

TEST(FrontColour, APartWithoutMeshDataOrWithBadIndicesHasNone) {
  MeshPart names_only;
  names_only.name = "outfit:school";
  EXPECT_FALSE(front_colour(names_only, -1, 1));
  MeshPart broken;
  square(broken, 0.0f, 0.0f, 0.0f, 1.0f, {1, 0, 0});
  broken.indices = {0, 1, 99};  // out of range: left out, not read
  EXPECT_FALSE(front_colour(broken, -1, 1));
}

TEST(FrontColour, LinearLightComesBackAsTheSrgbItWasWrittenIn) {
  // #4caf50 (the son's green top): 0x4c = 76, 0xaf = 175, 0x50 = 80.
  auto lin = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
  const glm::vec3 srgb{76 / 255.0f, 175 / 255.0f, 80 / 255.0f};
  const glm::vec3 back = linear_to_srgb({lin(srgb.r), lin(srgb.g), lin(srgb.b)});
  EXPECT_LT(glm::length(back - srgb), 1e-4f);
  const glm::vec3 clamped = linear_to_srgb({-1.0f, 2.0f, 0.0f});
  EXPECT_LT(glm::length(clamped - glm::vec3(0.0f, 1.0f, 0.0f)), 1e-5f);
}

}  // namespace
}  // namespace fd::assets
