// The light of the times of day as the frame gets it: the shown level's time of day decides the
// sun, the ambient and the sky; at night the lamps light and their shades and bulbs glow; the
// shadow map's view stays on whole texels while the camera moves.
#include "render/daylight.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/visual.hpp"
#include "render/renderer.hpp"
#include "render/scene_view.hpp"
#include "support/engine_fixture.hpp"

namespace fd::render {
namespace {

float luminance(const glm::vec3& c) { return glm::dot(c, glm::vec3(0.2126f, 0.7152f, 0.0722f)); }
// Degrees of the sun over the horizon.
float elevation(const Lighting& l) { return glm::degrees(std::asin(-glm::normalize(l.sun_direction).y)); }
// The light a floor in the sun gets.
float floor_light(const Lighting& l) {
  return luminance(l.ambient) + luminance(l.sun_colour) * std::max(-glm::normalize(l.sun_direction).y, 0.0f);
}
float warmth(const glm::vec3& c) { return c.r / std::max(c.b, 1e-3f); }

TEST(Daylight, EachTimeOfDayLooksItsOwn) {
  const Lighting morning = daylight(DayTime::morning), day = daylight(DayTime::day),
                 evening = daylight(DayTime::evening), night = daylight(DayTime::night);
  struct Case {
    const char* name;
    const Lighting& l;
    bool lamps;
  } cases[] = {
      {"morning", morning, false}, {"day", day, false}, {"evening", evening, false}, {"night", night, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GT(elevation(c.l), 10.0f) << "the sun (or moon) over the horizon: shadows fall on the ground";
    EXPECT_EQ(c.l.lamps_on, c.lamps);
    // Not washed out: a sunlit floor gets about full light, not much more.
    EXPECT_LT(floor_light(c.l), 1.35f);
  }
  // The sun stands highest at midday, lower in the morning and lowest in the evening.
  EXPECT_GT(elevation(day), elevation(morning));
  EXPECT_GT(elevation(morning), elevation(evening));
  // Morning warm, evening orange, both warmer than midday.
  EXPECT_GT(warmth(morning.sun_colour), warmth(day.sun_colour));
  EXPECT_GT(warmth(evening.sun_colour), warmth(morning.sun_colour));
  EXPECT_GT(warmth(evening.horizon_colour), warmth(day.horizon_colour));
  // Day scenes are bright enough to read by ambient light alone (a room in the shade)...
  for (const Lighting* l : {&morning, &day, &evening}) EXPECT_GT(luminance(l->ambient), 0.15f);
  // ...night is dark, under a dark blue sky.
  EXPECT_LT(floor_light(night), 0.2f * floor_light(day));
  EXPECT_LT(luminance(night.sky_colour), 0.15f * luminance(day.sky_colour));
  EXPECT_GT(night.sky_colour.b, night.sky_colour.r);
}

class TimeOfDayView : public test::EngineTest {
 protected:
  void SetUp() override {
    test::EngineTest::SetUp();
    Object& sun = e().create_object("Sun");
    sun.set_euler_angles({50.0f, -30.0f, 0.0f});
    auto& l = sun.add_component<fd::Light>();
    l.intensity = 0.5f;
    l.ambient = {0.1f, 0.2f, 0.3f, 1.0f};
    morning = &group("Level0", DayTime::morning);
    night = &group("Level9", DayTime::night);
    // A ceiling light of the house: its shade, lit at night.
    Object& light = e().create_object("ceiling_light");
    light.set_position({4.0f, 2.9f, -2.0f});
    auto& shade = light.add_component<MeshRenderer>();
    shade.mesh = fd::Primitive::Cylinder;
    shade.color = {0.9f, 0.9f, 0.9f, 1.0f};
    lamp = &light.add_component<Lamp>();
    lamp->offset = {0.0f, -0.1f, 0.0f};
    lamp->range = 5.0f;
    lamp->bulb = 0.2f;
    lamp->color = {1.0f, 0.8f, 0.5f, 1.0f};
    lamp->intensity = 2.0f;
  }
  Object& group(const char* name, DayTime t) {
    Object& g = e().create_object(name);
    g.add_component<TimeOfDay>().time = t;
    g.set_active(false);
    return g;
  }
  DrawList build() {
    DrawList list;
    view.build(e(), 1280, 720, {}, list);
    return list;
  }
  // The meshes drawn at the lamp's place (its shade and its bulb).
  static std::vector<MeshItem> at_lamp(const DrawList& l) {
    std::vector<MeshItem> out;
    for (const MeshItem& m : l.meshes)
      if (glm::distance(glm::vec3(m.model[3]), glm::vec3(4.0f, 2.85f, -2.0f)) < 0.1f) out.push_back(m);
    return out;
  }
  SceneView view;
  Object* morning = nullptr;
  Object* night = nullptr;
  Lamp* lamp = nullptr;
};

TEST_F(TimeOfDayView, WithoutALevelShownTheSunLightsTheWorld) {
  const DrawList l = build();
  EXPECT_NEAR(l.light.sun_colour.r, 0.5f, 1e-4f);
  EXPECT_NEAR(l.light.ambient.g, 0.2f, 1e-4f);
  EXPECT_FALSE(l.light.lamps_on);
  EXPECT_TRUE(l.lamps.empty());
}

TEST_F(TimeOfDayView, TheShownLevelsTimeOfDayLightsTheWorld) {
  morning->set_active(true);
  DrawList l = build();
  const Lighting m = daylight(DayTime::morning);
  EXPECT_EQ(l.light.sun_colour, m.sun_colour);
  EXPECT_EQ(l.light.sky_colour, m.sky_colour);
  EXPECT_TRUE(l.lamps.empty()) << "lamps are off by day";
  for (const MeshItem& it : at_lamp(l)) EXPECT_TRUE(it.lit) << "an unlit lamp's shade takes the light";

  morning->set_active(false);
  night->set_active(true);
  l = build();
  EXPECT_EQ(l.light.sun_colour, daylight(DayTime::night).sun_colour);
  ASSERT_EQ(l.lamps.size(), 1u);
  EXPECT_NEAR(glm::distance(l.lamps[0].position, glm::vec3(4.0f, 2.8f, -2.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(l.lamps[0].range, 5.0f, 1e-6f);
  EXPECT_NEAR(l.lamps[0].colour.r, 2.0f, 1e-5f);
  // Its shade and its bulb glow: drawn in their own colour whatever light falls on them.
  int glowing = 0, bulbs = 0;
  for (const MeshItem& it : l.meshes) {
    if (it.lit) continue;
    ++glowing;
    if (it.kind == Primitive::Sphere && glm::distance(glm::vec3(it.model[3]), l.lamps[0].position) < 1e-4f)
      ++bulbs;
  }
  EXPECT_EQ(glowing, 2);
  EXPECT_EQ(bulbs, 1);

  // A hidden lamp gives no light.
  lamp->object().set_active(false);
  EXPECT_TRUE(build().lamps.empty());
}

// A room's ceiling light is lit whatever the time of day while the drawing camera is in the
// room; at night every lamp is. By day it gives part of its light only,
// adding to the daylight.
TEST_F(TimeOfDayView, ARoomsLampIsLitWhileSomeoneIsInTheRoom) {
  // The lamp hangs at (4, 2.9, -2); its room reaches x 1..7, y -0.05..3.45, z -5..1.
  const glm::vec3 room{6.0f, 3.5f, 6.0f}, offset{0.0f, -1.2f, 0.0f};
  const glm::vec3 above_her{4.0f, 7.5f, -8.0f};  // the on-foot camera, outside the room
  const struct {
    const char* name;
    DayTime time;
    glm::vec3 room;
    glm::vec3 camera;
    bool follows;  // the camera's cut-away follows "her"
    glm::vec3 her;
    bool her_shown;
    bool lit;
  } cases[] = {
      {"a cutscene's camera in the room by day",
       DayTime::day,
       room,
       {2.0f, 1.6f, 0.5f},
       false,
       {},
       true,
       true},
      {"in the evening", DayTime::evening, room, {6.5f, 1.6f, -4.5f}, false, {}, true, true},
      {"in the morning", DayTime::morning, room, {3.0f, 1.0f, -1.0f}, false, {}, true, true},
      {"a camera out in the hall", DayTime::day, room, {0.5f, 1.6f, -2.0f}, false, {}, true, false},
      {"a camera over the ceiling", DayTime::day, room, {4.0f, 3.6f, -2.0f}, false, {}, true, false},
      // The on-foot camera cuts the ceiling over her away: the sun lights her room.
      {"the on-foot camera over her in the room",
       DayTime::day,
       room,
       above_her,
       true,
       {4.0f, 0.0f, -2.0f},
       true,
       false},
      {"the on-foot camera over her outside",
       DayTime::day,
       room,
       above_her,
       true,
       {4.0f, 0.0f, 2.0f},
       true,
       false},
      {"her in the room but hidden (driving)",
       DayTime::day,
       room,
       above_her,
       true,
       {4.0f, 0.0f, -2.0f},
       false,
       false},
      {"a lamp without a room by day", DayTime::day, {}, {4.0f, 1.6f, -2.0f}, false, {}, true, false},
      {"a room with no height",
       DayTime::day,
       {6.0f, 0.0f, 6.0f},
       {4.0f, -1.2f, -2.0f},
       false,
       {},
       true,
       false},
      {"a lamp without a room at night", DayTime::night, {}, {40.0f, 1.6f, 40.0f}, false, {}, true, true},
      {"a room's lamp at night, no one in it",
       DayTime::night,
       room,
       {40.0f, 1.6f, 40.0f},
       false,
       {},
       true,
       true},
  };
  Object& g = group("Level5", DayTime::day);
  Object& cam = e().create_object("cam");
  auto& c = cam.add_component<fd::Camera>();
  Object& her = e().create_object("her");
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    g.get_component<TimeOfDay>()->time = k.time;
    g.set_active(true);
    lamp->room = k.room;
    lamp->room_offset = offset;
    cam.set_position(k.camera);
    her.set_position(k.her);
    her.set_active(k.her_shown);
    c.cutaway_follow = k.follows ? &her : nullptr;
    const DrawList l = build();
    ASSERT_EQ(l.lamps.size(), k.lit ? 1u : 0u);
    for (const MeshItem& it : at_lamp(l)) EXPECT_EQ(it.lit, !k.lit) << "a lit lamp's shade and bulb glow";
    if (k.lit) {
      const float strength = k.time == DayTime::night ? 1.0f : 0.55f;
      EXPECT_NEAR(l.lamps[0].colour.r, 2.0f * strength, 1e-5f);
    }
    g.set_active(false);
  }
}

// Where a fixed world point falls on the shadow map, in texels.
glm::vec2 texel_of(const glm::mat4& vp, const glm::vec3& p, int size) {
  const glm::vec4 c = vp * glm::vec4(p, 1.0f);
  return (glm::vec2(c) / c.w * 0.5f + 0.5f) * static_cast<float>(size);
}

TEST(SunView, TheShadowMapMovesByWholeTexelsAsTheCameraMoves) {
  const glm::vec3 travel{-0.3f, -0.8f, 0.5f};
  const glm::vec3 post{3.0f, 1.0f, 7.0f};  // a fixed point of the world
  constexpr int kSize = 1024;
  const glm::vec2 first = texel_of(sun_view_proj({0, 0, 0}, travel, 30.0f, kSize), post, kSize);
  // The map's centre follows the camera in small steps, less than a texel (6 cm) each.
  for (int i = 1; i <= 40; ++i) {
    const glm::vec3 centre{0.013f * i, 0.0f, 0.021f * i};
    const glm::vec2 t = texel_of(sun_view_proj(centre, travel, 30.0f, kSize), post, kSize);
    const glm::vec2 moved = t - first;
    SCOPED_TRACE("step " + std::to_string(i));
    EXPECT_NEAR(moved.x, std::round(moved.x), 2e-3f);
    EXPECT_NEAR(moved.y, std::round(moved.y), 2e-3f);
    // The point stays on the map, where the square around the centre has it.
    EXPECT_GT(t.x, 0.0f);
    EXPECT_LT(t.x, static_cast<float>(kSize));
  }
}

TEST(Smoothing, OnForAGpuOffForASoftwareRasteriserUnlessSetOtherwise) {
  const struct {
    const char* renderer;
    const char* setting;
    bool on;
  } cases[] = {
      {"Mesa Intel(R) UHD Graphics 620", nullptr, true},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, false},
      {"Google SwiftShader", nullptr, false},
      {"WebKit WebGL", nullptr, true},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "on", true},
      {"Mali-G78", "off", false},
      {nullptr, "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(smoothing_wanted(c.renderer, c.setting), c.on)
        << (c.renderer ? c.renderer : "(none)") << " / " << (c.setting ? c.setting : "(unset)");
  }
}

}  // namespace
}  // namespace fd::render
