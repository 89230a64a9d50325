// The whole day played by the autopilot through a person's inputs, on the real scenes:
// every instruction of every level in the order of its chain, ten completions, and the
// stored keys at the end. Each level also alone, from a store where it is open, at the fixed
// step and at the uneven frame steps of a window on a busy machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/autopilot.hpp"
#include "app/day_engine.hpp"
#include "app/options.hpp"
#include "app/session.hpp"
#include "engine/scene/scene_manager.hpp"

namespace fd::app {
namespace {

// The instructions each level writes, in order (the first is its opening's).
const std::map<int, std::vector<std::string>> kInstructions = {
    {0,
     {"Mother Go to Brush Her Teeth", "Now Go to the kitchen and prepare Launch",
      "Its time to wake up your Husband for office", "Its time to wake up your Children for School"}},
    {1,
     {"Mother go for Pickup BreakFast", "Mother Go To Serve BreakFast To Child",
      "Now its time to Harry Change Dress from School Uniform",
      "Harry now reach to the Car & going to School",
      "Now its Time to Daughter Change Dress Into School Uniform",
      "Bella now reach to the Car & going to School",
      "Child is waiting for you reach the Car & drop Children from School"}},
    {2,
     {"Drive the Car Drop Children to School", "Mother Drive Car To Park",
      "Now Reach to the Dog and give food", "Mother Back to Car After Feeding Dog",
      "Drive Car & reach the home", "Mother Go Inside the House and Change the Clothes"}},
    {3,
     {"Go inside the home and Change Dress", "Mother Go Near Father To Ask For go To Cofee Shop",
      "Mother Go to Car For Going To Cofee Shop", "Reach to the Car & go to Cofee Shop",
      " Now reach Cofee Shop drive safe"}},
    {4,
     {"Mother Drive Car to School For Pickup Children", "Mother Drive Car To Home For Drop Children",
      "Mother Go Inside Home and Pickup Cookies", "Mother Serve Cookies go to the dining Table"}},
    {5,
     {"Mother now change dress for yoga", "Mother Go to Yoga", "Mother Go To Upstair To Pick Vacumn Cleaner ",
      "Mother reach the Unclean Room for Clean"}},
    {6,
     {"Mother reach & pick up the Phone call", "Mother Go To Car For PickUp Plumber ",
      "Now reach the Car for PickUp Plumber ", "Mother Drive Car For PickUp Plumber ",
      "Mother Drive Car To Home With Plumber", "Mother Go Inside Home And SHow Issue to Plumber "}},
    {7,
     {"Mother now reach the Car for drop Plumber", "Mother Drive Car for Drop Plumber ",
      "Mother Drive Car To Pizza Shop For Buying Pizza", "Mother Go Inside Pizza Shop  To Buy Pizza ",
      "Hurryup Now reach the Car and go to the home", "Mother Drive Car and reach to home ",
      "Mother Go Inside Home And Serve Pizza To Children "}},
    {8,
     {"Drive the Car For Gym", "Drive Car to Gym For Exercise", "Mother Go Inside Gym for Exercise ",
      "Now reach to the car and go Home", "Mother Drive Car and reach the Home "}},
    {9,
     {"Now sleep time Change Night Dress For Sleeping ", "Mother its time to reach her Room For Sleep",
      "Son first Change Dress & Sleep", "Son Now go to the Room For Sleep",
      "Daughter first Change Dress & Sleep", "Daughter Now go to the Room For Sleep"}}};

struct DayRun {
  bool ok = false;
  std::string reason;
  int completes = 0;
  std::vector<std::string> texts;
  int levels_stored = -1;
  int unlock_stored = -1;
  std::string scene;
};

// Plays from the splash with a fresh in-memory store (prepared by `prepare`), for at most
// `max_frames` frames; `clock` gives the frame steps (default: the fixed 1/60 s).
DayRun play(int only_level, int unlock, int max_frames, std::unique_ptr<Clock> clock = nullptr) {
  std::string error;
  auto e = test::headless_day_engine(error);
  EXPECT_TRUE(e) << error;
  DayRun run;
  if (!e) return run;
  if (clock) e->set_clock(std::move(clock));
  if (unlock > 0) e->store().set_int("Unlock", unlock);
  e->trace().set_capture(true);
  {
    Autopilot::Config cfg;
    cfg.only_level = only_level;
    cfg.print = false;
    Autopilot pilot(*e, cfg);
    e->scenes().load(e->scenes().build().front());
    for (int i = 0; i < max_frames && !e->app().quit_requested(); ++i) e->frame();
    run.ok = pilot.succeeded();
    run.reason = pilot.reason();
    run.texts = pilot.instructions();
  }
  run.completes = static_cast<int>(e->trace().events_of("complete").size());
  run.levels_stored = e->store().get_int("Levels");
  run.unlock_stored = e->store().get_int("Unlock");
  run.scene = e->scenes().active_name();
  return run;
}

TEST(WholeDay, TheAutopilotPlaysAllTenLevelsInTheOrderOfTheirChains) {
  DayRun run = play(-1, 0, 60 * 60 * 60);  // an hour of game time at most
  ASSERT_TRUE(run.ok) << run.reason;
  std::vector<std::string> expected;
  for (auto& [level, texts] : kInstructions) expected.insert(expected.end(), texts.begin(), texts.end());
  EXPECT_EQ(run.texts, expected);
  EXPECT_EQ(run.completes, 10);
  EXPECT_EQ(run.unlock_stored, 10);
  EXPECT_EQ(run.levels_stored, 10);
  EXPECT_EQ(run.scene, "Main Menu");
}

class OneLevel : public ::testing::TestWithParam<int> {};

TEST_P(OneLevel, PlaysFromItsOpeningToComplete) {
  int level = GetParam();
  DayRun run = play(level, 9, 60 * 60 * 20);
  ASSERT_TRUE(run.ok) << run.reason;
  EXPECT_EQ(run.texts, kInstructions.at(level));
  EXPECT_EQ(run.completes, 1);
  // `next` stored the following level; "Unlock" never goes down.
  EXPECT_EQ(run.levels_stored, level + 1);
  EXPECT_EQ(run.unlock_stored, std::max(9, level + 1));
}

INSTANTIATE_TEST_SUITE_P(Autoplay, OneLevel, ::testing::Range(0, 10),
                         [](const auto& tc) { return "level" + std::to_string(tc.param); });

// Frame steps as a window on a loaded machine gets them: anywhere from the display's 1/60 s
// to the wall clock's cap of a tenth of a second, in an order fixed by the seed.
class UnevenClock final : public Clock {
 public:
  explicit UnevenClock(uint32_t seed) : state_(seed) {}
  double next_frame_seconds() override {
    state_ = state_ * 1664525u + 1013904223u;
    const double u = static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    return 1.0 / 60.0 + u * (0.1 - 1.0 / 60.0);
  }

 private:
  uint32_t state_;
};

struct ClockCase {
  const char* name;
  std::function<std::unique_ptr<Clock>()> make;
};

const ClockCase kClocks[] = {
    {"steps_of_a_30th", [] { return std::make_unique<FixedClock>(1.0 / 30.0); }},
    {"steps_of_a_10th", [] { return std::make_unique<FixedClock>(0.1); }},
    {"uneven_seed1", [] { return std::make_unique<UnevenClock>(1); }},
    {"uneven_seed2", [] { return std::make_unique<UnevenClock>(2); }},
};

// A car in the window, taking bigger steps, comes out of a corner wider than at the fixed
// step: it used to go by the next point of the way without coming within reach and then
// circled it until the autopilot gave up ("no progress for 60 s", the drive to the gym).
class OneLevelUnevenFrames : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(OneLevelUnevenFrames, PlaysFromItsOpeningToComplete) {
  const auto [level, clock] = GetParam();
  DayRun run = play(level, 9, 60 * 60 * 20, kClocks[clock].make());
  ASSERT_TRUE(run.ok) << run.reason;
  EXPECT_EQ(run.texts, kInstructions.at(level));
  EXPECT_EQ(run.completes, 1);
  EXPECT_EQ(run.levels_stored, level + 1);
}

INSTANTIATE_TEST_SUITE_P(Autoplay, OneLevelUnevenFrames,
                         ::testing::Combine(::testing::Range(0, 10),
                                            ::testing::Range(0, static_cast<int>(std::size(kClocks)))),
                         [](const auto& tc) {
                           return "level" + std::to_string(std::get<0>(tc.param)) + "_" +
                                  kClocks[std::get<1>(tc.param)].name;
                         });

}  // namespace
}  // namespace fd::app
