// A person's keyboard and gamepad reaching the engine's input, and the engine's sound events
// reaching the sound device.
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/input/input.hpp"
#include "render/device_input.hpp"
#include "render/engine_audio.hpp"
#include "support/engine_fixture.hpp"

namespace fd::render {
namespace {

// One set of held keys and the axes it must give. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct KeyCase {
  const char* name;
  std::set<int> keys;
  float move_x, move_y, throttle, steer;
  bool brake, pause;
};

class DeviceInputTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DeviceInputTest, KeysMapToTheNamedAxes) {
  const KeyCase& c = GetParam();
  // The lambda answers from the case's key set in place of a real keyboard, so no window is
  // needed.
  const DeviceAxes a = read_devices([&](int k) { return c.keys.count(k) > 0; }, GamepadState{});
  EXPECT_NEAR(a.move_x, c.move_x, 1e-5f);
  EXPECT_NEAR(a.move_y, c.move_y, 1e-5f);
  EXPECT_NEAR(a.throttle, c.throttle, 1e-5f);
  EXPECT_NEAR(a.steer, c.steer, 1e-5f);
  EXPECT_EQ(a.brake, c.brake);
  EXPECT_EQ(a.pause, c.pause);
}

// One over the square root of two: W and D together would give a walk vector (1, 1) of length
// 1.41, so each part is scaled to 0.707 to bring the length back to 1. Throttle and steer are
// separate controls and stay at a full 1 in that case.
const float kDiag = 0.70710678f;
INSTANTIATE_TEST_SUITE_P(
    Keys, DeviceInputTest,
    ::testing::Values(
        KeyCase{"Nothing", {}, 0, 0, 0, 0, false, false},
        KeyCase{"W", {GLFW_KEY_W}, 0, 1, 1, 0, false, false},
        KeyCase{"Down", {GLFW_KEY_DOWN}, 0, -1, -1, 0, false, false},
        KeyCase{"LeftAndA", {GLFW_KEY_LEFT, GLFW_KEY_A}, -1, 0, 0, -1, false, false},
        KeyCase{"OppositeKeysCancel", {GLFW_KEY_A, GLFW_KEY_D}, 0, 0, 0, 0, false, false},
        KeyCase{"DiagonalWalksAtFullSpeedOnly", {GLFW_KEY_W, GLFW_KEY_D}, kDiag, kDiag, 1, 1, false, false},
        KeyCase{"SpaceBrakes", {GLFW_KEY_SPACE}, 0, 0, 0, 0, true, false},
        KeyCase{"EscPauses", {GLFW_KEY_ESCAPE}, 0, 0, 0, 0, false, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(DeviceInput, GamepadStickHasADeadZoneAndTriggersDrive) {
  GamepadState pad;
  pad.connected = true;
  // GLFW's stick y is negative upwards, so -1 must come out as move_y +1. A trigger rests at -1
  // and reads +1 when fully pressed, so here the left one is released.
  pad.axes = {0.1f, -1.0f, 0, 0, -1.0f, 1.0f};  // a resting drift on x, stick fully up, RT full
  const DeviceAxes a = read_devices([](int) { return false; }, pad);
  EXPECT_EQ(a.move_x, 0.0f);
  EXPECT_NEAR(a.move_y, 1.0f, 1e-5f);
  EXPECT_NEAR(a.throttle, 1.0f, 1e-5f);
  pad.axes = {0, 0, 0, 0, 1.0f, -1.0f};  // LT full: reverse
  EXPECT_NEAR(read_devices([](int) { return false; }, pad).throttle, -1.0f, 1e-5f);
}

TEST(DeviceInput, ADeviceAtRestLeavesOnScreenControlsAlone) {
  Input input;
  input.set_axis("move_x", 0.5f);  // the on-screen stick
  DeviceAxes rest, pushed;
  // The arguments are the current reading, then the previous one. With both at rest nothing is
  // written, so the 0.5 of the on-screen stick survives.
  apply_device_axes(rest, rest, input);
  EXPECT_EQ(input.axis("move_x"), 0.5f);
  pushed.move_x = -1.0f;
  pushed.brake = true;
  apply_device_axes(pushed, rest, input);
  EXPECT_EQ(input.axis("move_x"), -1.0f);
  EXPECT_TRUE(input.button("brake"));
  // The change from pushed to rest is what writes the zero; without it the axis would stay at -1
  // after the key is let go.
  apply_device_axes(rest, pushed, input);  // let go: back to rest once
  EXPECT_EQ(input.axis("move_x"), 0.0f);
  EXPECT_FALSE(input.button("brake"));
}

// Keys held per frame, and the frame before which the input layer lets go of everything
// (the steered character changes): what the game reads each frame.
struct Latch {
  const char* name;
  // Keys held in each frame; move_x and brake are indexed by the same frame number, so all three
  // need the same length.
  std::vector<std::set<int>> frames;
  // Index of the frame that starts with the release; -1 matches no frame, so nothing is released.
  int release_before;
  std::vector<float> move_x;
  std::vector<bool> brake;
};

class DeviceLatch : public ::testing::TestWithParam<Latch> {};

TEST_P(DeviceLatch, KeysHeldWhenEverythingIsLetGoCountOnlyOnceLetGo) {
  const Latch& c = GetParam();
  Input input;
  // One bridge serves all frames of a case, because it has to remember which controls were held at
  // the release.
  DeviceBridge bridge;
  for (std::size_t f = 0; f < c.frames.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    // The release comes before this frame's keys are applied. In the first case D gives 1, then 0
    // while still held through frames 1 and 2, and 1 again in frame 4 after the empty frame 3.
    if (static_cast<int>(f) == c.release_before) input.release_all();
    bridge.apply(read_devices([&](int k) { return c.frames[f].count(k) > 0; }, GamepadState{}), input);
    EXPECT_EQ(input.axis("move_x"), c.move_x[f]);
    // A and D feed walking and steering alike, so both axes must be held back and freed together.
    EXPECT_EQ(input.axis("steer"), c.move_x[f]);
    EXPECT_EQ(input.button("brake"), c.brake[f]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceLatch,
    ::testing::Values(
        Latch{"HeldAcrossTheReleaseMovesNothingUntilLetGo",
              {{GLFW_KEY_D}, {GLFW_KEY_D}, {GLFW_KEY_D}, {}, {GLFW_KEY_D}},
              1,
              {1, 0, 0, 0, 1},
              {false, false, false, false, false}},
        Latch{"TheOtherWayCountsAtOnce",
              {{GLFW_KEY_D}, {GLFW_KEY_D}, {GLFW_KEY_A}, {GLFW_KEY_A}},
              1,
              {1, 0, -1, -1},
              {false, false, false, false}},
        Latch{
            "AKeyPressedAfterTheReleaseCounts", {{}, {}, {GLFW_KEY_D}}, 1, {0, 0, 1}, {false, false, false}},
        Latch{"TheBrakeHeldToo",
              {{GLFW_KEY_SPACE, GLFW_KEY_D}, {GLFW_KEY_SPACE}, {}, {GLFW_KEY_SPACE}},
              1,
              {1, 0, 0, 0},
              {true, false, false, true}},
        Latch{"WithoutAReleaseHeldKeysKeepCounting",
              {{GLFW_KEY_D}, {GLFW_KEY_D}, {GLFW_KEY_D}},
              -1,
              {1, 1, 1},
              {false, false, false}}),
    [](const auto& tc) { return std::string(tc.param.name); });

class EngineAudioTest : public test::EngineTest {};

TEST_F(EngineAudioTest, DrainsTheQueueAndReportsAnUnknownClipOnce) {
  EngineAudio bridge;
  bridge.attach(e().audio());
  e().audio().push({"horn", 1.0f, false, false, {1, 1}, false});
  e().audio().push({"trumpet", 1.0f, true, false, {1, 1}, false});
  // The same unknown clip a second time, to show that the log gets one line for it and not one per
  // event.
  e().audio().push({"trumpet", 1.0f, true, false, {2, 1}, false});
  e().audio().push({"horn", 0.0f, false, false, {1, 1}, true});
  e().audio().master_volume = 0.25f;
  e().audio().muted = true;
  AudioDevice device;  // closed: no sound hardware needed
  // One pump empties the queue and also hands the volume and mute settings to the device, which
  // keeps them even while closed.
  bridge.pump(e().audio(), device, &e().log());
  EXPECT_TRUE(e().audio().drain().empty());
  EXPECT_EQ(e().log().count_containing("trumpet"), 1);
  // An unknown clip is logged but does not count as an error.
  EXPECT_EQ(errors(), 0);
  EXPECT_EQ(device.master_volume(), 0.25f);
  EXPECT_TRUE(device.muted());
}

}  // namespace
}  // namespace fd::render
