// What the game sounds like where no scene placed a sound: each screen's music (bedtime has
// its own), ducked under ads and softer while paused; the engine's pitch and loudness rising
// with the car's speed; a footstep every stride, by surface; the checkpoint chime and the
// level's jingle from the game's own events. And the reader that tells walking from driving.
#include "render/sound_scape.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/physics/colliders.hpp"
#include "kits/character/character_controller.hpp"
#include "support/engine_fixture.hpp"

namespace fd::render {
namespace {

struct MusicCase {
  const char* scene;
  int level;
  bool ad_up, paused;
  const char* music;
  float gain;
};

class MusicTest : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MusicTest, EachScreenHasItsLoopDuckedUnderAdsAndSofterWhenPaused) {
  const MusicCase& c = GetParam();
  SoundScape scape;
  SoundState s;
  s.scene = c.scene;
  s.level = c.level;
  s.ad_up = c.ad_up;
  s.paused = c.paused;
  const SoundCommands out = scape.update(s, 1.0f / 60.0f);
  EXPECT_EQ(out.music, c.music);
  EXPECT_FLOAT_EQ(out.music_gain, c.gain);
}

INSTANTIATE_TEST_SUITE_P(Screens, MusicTest,
                         ::testing::Values(MusicCase{"Splash", 0, false, false, "music_menu", 1.0f},
                                           MusicCase{"Main Menu", 0, true, false, "music_menu", 0.2f},
                                           MusicCase{"Level Selection", 3, false, false, "music_menu", 1.0f},
                                           MusicCase{"GamePlay", 0, false, false, "music_day", 1.0f},
                                           MusicCase{"GamePlay", 8, false, true, "music_day", 0.5f},
                                           MusicCase{"GamePlay", 9, false, false, "music_night", 1.0f},
                                           MusicCase{"GamePlay", 9, true, true, "music_night", 0.1f},
                                           MusicCase{"", 0, false, false, "", 1.0f}));

TEST(SoundScape, TheEngineRisesWithSpeedAndStopsOnFoot) {
  SoundScape scape;
  SoundState s;
  s.scene = "GamePlay";
  s.driving = true;
  float last_pitch = 0.0f, last_gain = 0.0f;
  for (float v : {0.0f, 5.0f, 12.0f, 22.0f}) {
    s.car_speed = v;
    const SoundCommands out = scape.update(s, 0.016f);
    ASSERT_TRUE(out.engine);
    EXPECT_GT(out.engine_pitch, last_pitch) << v;
    EXPECT_GT(out.engine_gain, last_gain) << v;
    last_pitch = out.engine_pitch;
    last_gain = out.engine_gain;
  }
  s.car_speed = 60.0f;  // faster than the car goes: no higher than at its top speed
  EXPECT_FLOAT_EQ(scape.update(s, 0.016f).engine_pitch, last_pitch);
  s.ad_up = true;
  EXPECT_LT(scape.update(s, 0.016f).engine_gain, last_gain);
  s.driving = false;
  EXPECT_FALSE(scape.update(s, 0.016f).engine);
}

// Walks `seconds` at `speed` in 60 steps a second; returns the steps heard.
std::vector<std::string> walk(SoundScape& scape, SoundState s, float seconds) {
  std::vector<std::string> steps;
  for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i)
    for (const auto& clip : scape.update(s, 1.0f / 60.0f).one_shots) steps.push_back(clip);
  return steps;
}

TEST(SoundScape, AFootstepEveryStrideBySurfaceAndNoneStandingStill) {
  SoundScape scape;
  SoundState s;
  s.scene = "GamePlay";
  s.walking = true;
  s.walk_speed = 2.5f;  // the mother at full stick: 7 m in 2.8 s, 10 strides
  s.indoors = true;
  auto steps = walk(scape, s, 2.8f);
  EXPECT_NEAR(static_cast<double>(steps.size()), 10.0, 1.0);
  for (const auto& c : steps) EXPECT_EQ(c, "step_wood");
  s.indoors = false;
  steps = walk(scape, s, 1.0f);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), "step_outdoor");
  s.walk_speed = 0.1f;  // turning on the spot
  EXPECT_TRUE(walk(scape, s, 2.0f).empty());
  s.walk_speed = 2.5f;
  s.paused = true;
  EXPECT_TRUE(walk(scape, s, 2.0f).empty());
  s.paused = false;
  s.walking = false;  // falling, or in a cutscene
  EXPECT_TRUE(walk(scape, s, 2.0f).empty());
}

TEST(SoundScape, CheckpointsAndALevelCompletePlayOnceEach) {
  SoundScape scape;
  scape.on_event({{"ev", "trigger"}, {"tag", "checkpoint"}, {"object", "cp1"}});
  scape.on_event({{"ev", "trigger"}, {"tag", "coin"}});  // the coin plays its own sound
  scape.on_event({{"ev", "complete"}, {"level", 3}});
  scape.on_event(nlohmann::json::array());  // not a trace line: ignored
  SoundState s;
  s.scene = "GamePlay";
  EXPECT_EQ(scape.update(s, 0.016f).one_shots, (std::vector<std::string>{"checkpoint", "jingle"}));
  EXPECT_TRUE(scape.update(s, 0.016f).one_shots.empty());
}

class SoundStateReaderTest : public test::EngineTest {};

TEST_F(SoundStateReaderTest, TheWalkersSpeedComesFromHowFarSheMovedAndACeilingMeansIndoors) {
  Object& mother = e().create_object("player1");
  mother.set_tag("Player");
  mother.add_component<kits::CharacterController>();
  Object& ceiling = e().create_object("slab");
  ceiling.set_position({0, 2.7f, 0});
  ceiling.add_component<BoxCollider>().size = {10, 0.2f, 10};
  e().frame();
  SoundStateReader reader;
  reader.read(e(), false, 0.1f);
  mother.set_position({0.2f, 0, 0});
  e().frame();
  SoundState s = reader.read(e(), true, 0.1f);
  EXPECT_NEAR(s.walk_speed, 2.0f, 1e-3f);
  EXPECT_TRUE(s.indoors);
  EXPECT_TRUE(s.ad_up);
  EXPECT_FALSE(s.driving);
  mother.set_position({30.0f, 0, 0});  // out from under the slab (and a jump: no speed)
  e().frame();
  s = reader.read(e(), false, 0.1f);
  EXPECT_FALSE(s.indoors);
  EXPECT_EQ(s.walk_speed, 0.0f);
}

}  // namespace
}  // namespace fd::render
