// The synthesised clips and the audio device's behaviour without sound hardware.
#include "render/audio.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "render/audio_clips.hpp"

namespace fd::render {
namespace {

// Relative strength of one frequency in the samples (Goertzel).
double power_at(const std::vector<std::int16_t>& s, double hz, int rate = kClipSampleRate) {
  const double w = 2.0 * 3.14159265358979 * hz / rate;
  const double k = 2.0 * std::cos(w);
  double a = 0.0, b = 0.0;
  for (std::int16_t v : s) {
    const double n = v / 32768.0 + k * a - b;
    b = a;
    a = n;
  }
  return (a * a + b * b - k * a * b) / static_cast<double>(s.size() * s.size());
}

struct ClipCase {
  const char* name;
  double min_seconds, max_seconds;
  double tone_hz;    // a frequency the clip is built on; 0 for noise
  double absent_hz;  // one it should not have much of
};

class ClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipTest, LengthLevelEdgesAndPitch) {
  const ClipCase& c = GetParam();
  const auto s = make_clip(c.name);
  ASSERT_FALSE(s.empty());
  const double seconds = static_cast<double>(s.size()) / kClipSampleRate;
  EXPECT_GE(seconds, c.min_seconds);
  EXPECT_LE(seconds, c.max_seconds);
  int peak = 0;
  for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_GT(peak, 10000);         // audible
  EXPECT_LE(peak, 32767 * 0.81);  // headroom, never clipped
  bool loops = false;
  for (const auto& info : clip_names())
    if (std::string(info.name) == c.name) loops = info.loops;
  if (loops) {
    // The end runs into the start without a jump.
    EXPECT_LT(std::abs(s.back() - s.front()), 2500);
  } else {
    // Starts and ends at silence, so it does not pop.
    EXPECT_LT(std::abs(s.front()), 500);
    EXPECT_LT(std::abs(s.back()), 500);
  }
  if (c.tone_hz > 0.0) { EXPECT_GT(power_at(s, c.tone_hz), 10.0 * power_at(s, c.absent_hz)); }
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ClipTest,
    ::testing::Values(ClipCase{"click", 0.02, 0.1, 1500.0, 700.0}, ClipCase{"coin", 0.2, 0.8, 1318.5, 600.0},
                      ClipCase{"horn", 0.45, 0.55, 400.0, 700.0}, ClipCase{"engine", 0.5, 2.0, 55.0, 300.0},
                      ClipCase{"door", 0.2, 1.0, 90.0, 1500.0}, ClipCase{"whoosh", 0.3, 1.0, 0.0, 0.0},
                      ClipCase{"chime", 0.8, 2.5, 523.25, 300.0}, ClipCase{"step_wood", 0.08, 0.2, 0.0, 0.0},
                      ClipCase{"step_outdoor", 0.1, 0.25, 0.0, 0.0},
                      ClipCase{"checkpoint", 0.4, 0.7, 1174.66, 600.0},
                      ClipCase{"jingle", 2.0, 3.0, 523.25, 300.0}, ClipCase{"music_menu", 7.5, 8.5, 0.0, 0.0},
                      ClipCase{"music_day", 9.0, 10.0, 0.0, 0.0},
                      ClipCase{"music_night", 13.0, 14.0, 0.0, 0.0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(Clips, HornHasBothTones) {
  const auto s = make_clip("horn");
  EXPECT_GT(power_at(s, 500.0), 10.0 * power_at(s, 700.0));
}

TEST(Clips, EveryListedClipExistsAndUnknownIsEmpty) {
  for (const auto& info : clip_names()) EXPECT_FALSE(make_clip(info.name).empty()) << info.name;
  EXPECT_TRUE(make_clip("trumpet").empty());
  EXPECT_TRUE(make_clip("").empty());
}

TEST(AudioDeviceClosed, EverythingIsAQuietNoOp) {
  AudioDevice audio;  // not opened: what the game has on a machine without sound
  EXPECT_FALSE(audio.is_open());
  EXPECT_EQ(audio.play("horn", 1.0f), 0u);
  audio.play_one_shot("click", 1.0f);
  audio.stop(0);
  audio.stop(12345);
  EXPECT_FALSE(audio.playing(12345));
  audio.set_master_volume(2.0f);
  EXPECT_EQ(audio.master_volume(), 1.0f);
  audio.set_master_volume(-1.0f);
  EXPECT_EQ(audio.master_volume(), 0.0f);
  audio.set_muted(true);
  EXPECT_TRUE(audio.muted());
  EXPECT_TRUE(audio.has_clip("coin"));
  EXPECT_FALSE(audio.has_clip("trumpet"));
}

TEST(AudioDeviceOpen, PlaysWhenADeviceExistsAndIgnoresUnknownClips) {
  AudioDevice audio;
  if (!audio.open()) GTEST_SKIP() << "no audio device on this machine";
  EXPECT_EQ(audio.play("trumpet", 1.0f), 0u);
  const VoiceId hum = audio.play("engine", 0.5f, true);
  EXPECT_NE(hum, 0u);
  EXPECT_TRUE(audio.playing(hum));
  // Many one-shots at once take free voices and then the oldest, never the looping hum.
  for (int i = 0; i < 100; ++i) audio.play_one_shot("click", 0.1f);
  EXPECT_TRUE(audio.playing(hum));
  audio.stop(hum);
  EXPECT_FALSE(audio.playing(hum));
}

}  // namespace
}  // namespace fd::render
