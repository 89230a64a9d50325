// The opening of each level, the placement of the player, and the level keys: no
// stored level, a stored level that names no level, next, restart.
#include <climits>

#include "gameplay_test.hpp"

namespace gameplay_test {
namespace {

// One row of the opening table: what the scene is built with, and what must hold one frame after
// the first instruction is written. The name "Opening" after "level" in PrintTo is what a failing
// case prints instead of raw bytes.
struct Opening {
  int level;
  bool scene_kinematic;  // the car's flag as the scene sets it
  bool kinematic;        // after the opening
  const char* instruction;
  bool driving;
  std::vector<std::string> state;  // "name" shown, "!name" hidden
  const char* car_at;              // marker the car stands at, or nullptr: where the scene put it
  friend void PrintTo(const Opening& o, std::ostream* os) { *os << "level " << o.level; }
};

// Rows 2, 3, 4 and 6 build the car with the opposite of the flag they expect, so an opening that
// leaves the flag alone fails there. Row 8 is not a driving row although its instruction speaks of
// driving: the level starts on foot.
std::vector<Opening> Openings() {
  return {
      {0,
       true,
       true,
       "Mother Go to Brush Her Teeth",
       false,
       {"FadeImage", "motherdress1", "Garage"},
       nullptr},
      {1, false, false, "Mother go for Pickup BreakFast", false, {"!FadeImage", "motherdress1"}, nullptr},
      {2,
       true,
       false,
       "Drive the Car Drop Children to School",
       true,
       {"!Garage", "!FadeImage"},
       "carstartpos1"},
      {3, false, true, "Go inside the home and Change Dress", false, {"motherdress1", "Garage"}, nullptr},
      {4,
       true,
       false,
       "Mother Drive Car to School For Pickup Children",
       true,
       {"motherdress2", "!motherdress1"},
       "carpos5"},
      {5, true, true, "Mother now change dress for yoga", false, {"motherdress2", "!motherdress1"}, nullptr},
      {6,
       false,
       true,
       "Mother reach & pick up the Phone call",
       false,
       {"motherdress3", "!motherdress1", "cutscene45", "!motherchr1", "!PlayerCanvas", "PlayerCamera",
        "!RccCamera", "!RccCanvas"},
       nullptr},
      {7,
       true,
       true,
       "Mother now reach the Car for drop Plumber",
       false,
       {"motherdress3", "!motherdress1", "!Garage"},
       nullptr},
      {8, false, false, "Drive the Car For Gym", false, {"motherdress3", "!motherdress1", "Garage"}, nullptr},
      {9,
       true,
       true,
       "Now sleep time Change Night Dress For Sleeping ",
       false,
       {"motherdress3", "girlcloth2", "boycloth2", "!motherdress1", "!girlcloth1", "!boyclothe1"},
       nullptr},
  };
}

class OpeningTest : public GameplayTest, public ::testing::WithParamInterface<Opening> {};

TEST_P(OpeningTest, OpensTheLevelAsItsTableSays) {
  const Opening& o = GetParam();
  // Must be set before Open, because Build copies it into the car's body while the scene loads.
  opt.car_kinematic = o.scene_kinematic;
  Open(o.level);
  // One frame more than Open needs, so that a second instruction written right after the first
  // would show up in the exact list compared next.
  e().frame();

  EXPECT_EQ(Instructions(), std::vector<std::string>{o.instruction});
  EXPECT_EQ(Prompt(), o.instruction);
  EXPECT_TRUE(Shown("InstructionBox"));
  EXPECT_EQ(CarKinematic(), o.kinematic);

  // Placed at the level's spawn point, with only the level's own group shown.
  fd::Object& spawn = Obj("spawn" + std::to_string(o.level));
  // Build creates player1 hidden, so this proves that the opening switched it on.
  EXPECT_TRUE(Shown("player1"));
  EXPECT_TRUE(Near(Obj("player1").position(), spawn.position()));
  // Spawn L is turned by 10 * (L + 1) degrees, so even level 0 has a turn of 10 degrees and a
  // placement that sets the position alone fails. A miss of 10 degrees gives a dot product of
  // cos(5°), about 0.996, well below the limit of SameRotation.
  EXPECT_TRUE(SameRotation(Obj("player1").rotation(), spawn.rotation()));
  for (int L = 0; L < 10; ++L) EXPECT_EQ(Shown("Level" + std::to_string(L)), L == o.level) << L;

  // Level 6 opens inside a cutscene that hides the mother and the walking canvas while the walking
  // camera stays on. That fits neither the driving nor the walking pattern, so its row lists these
  // objects one by one.
  if (o.level != 6) {
    EXPECT_EQ(Shown("RccCamera"), o.driving);
    EXPECT_EQ(Shown("RccCanvas"), o.driving);
    EXPECT_EQ(Shown("PlayerCamera"), !o.driving);
    EXPECT_EQ(Shown("PlayerCanvas"), !o.driving);
    EXPECT_EQ(Shown("motherchr1"), !o.driving);
  }
  // A leading '!' is cut off and turns the expectation round: "!Garage" checks that "Garage" is
  // hidden. Shown reads the object's own flag, so a hidden parent makes no difference here.
  for (const std::string& s : o.state) {
    const bool want = s[0] != '!';
    const std::string name = want ? s : s.substr(1);
    EXPECT_EQ(Shown(name), want) << name;
  }
  const glm::vec3 car = Obj("playercar").position();
  // Both markers are compared in each row, so a row without car_at also proves that the car was
  // not moved to either. For level 2 the car must be at carstartpos1 and not at carpos5.
  for (const char* marker : {"carstartpos1", "carpos5"})
    EXPECT_EQ(Near(car, Obj(marker).position()), o.car_at && std::string(o.car_at) == marker) << marker;

  // The animator and the coin sound come from the controllers' own objects.
  EXPECT_EQ(Ph().motheranim.get(), Obj("player1").get_component<fd::Animator>());
  EXPECT_EQ(Car().coinsound.get(), Obj("playercar").get_component<fd::AudioSource>());
  EXPECT_EQ(GameErrors(), std::vector<std::string>{});
  EXPECT_FALSE(e().store().has_key("Unlock"));
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, OpeningTest, ::testing::ValuesIn(Openings()),
                         [](const auto& tc) { return "Level" + std::to_string(tc.param.level); });

using OpeningEdges = GameplayTest;

// Brackets the delay from both sides: still shown at about 2.967 s, hidden at about 3.017 s. The
// margin of a frame or two keeps the test from depending on which exact frame the call falls in.
TEST_F(OpeningEdges, LevelZeroFadeIsHiddenThreeSecondsAfterTheOpening) {
  Open(0);
  EXPECT_TRUE(Shown("FadeImage"));
  run_seconds(3.0 - 2 * kFrame);
  EXPECT_TRUE(Shown("FadeImage"));
  run_seconds(3 * kFrame);
  EXPECT_FALSE(Shown("FadeImage"));
}

// The step that ends the cutscene must restore the view without writing a text of its own, hence
// the count of one instruction at the end. The delay is bracketed as for level 0, at about 4.967 s
// and 5.017 s.
TEST_F(OpeningEdges, LevelSixGivesTheMotherBackAfterFiveSecondsAndKeepsItsInstruction) {
  Open(6);
  run_seconds(5.0 - 2 * kFrame);
  EXPECT_TRUE(Shown("cutscene45"));
  EXPECT_FALSE(Shown("motherchr1"));
  run_seconds(3 * kFrame);
  EXPECT_FALSE(Shown("cutscene45"));
  EXPECT_TRUE(Shown("motherchr1"));
  EXPECT_TRUE(Shown("PlayerCanvas"));
  EXPECT_FALSE(Shown("FadeImage"));
  EXPECT_EQ(Prompt(), "Mother reach & pick up the Phone call");
  EXPECT_EQ(Instructions().size(), 1u);
}

TEST_F(OpeningEdges, NoStoredLevelOpensLevelZeroAndWritesNoKey) {
  // A negative level makes Open skip the store, so the key is really absent. Unlike a stored level
  // that is out of range, this is a normal first start and must log no error.
  Open(-1);
  EXPECT_TRUE(Near(Obj("player1").position(), Obj("spawn0").position()));
  EXPECT_TRUE(SameRotation(Obj("player1").rotation(), Obj("spawn0").rotation()));
  EXPECT_TRUE(Shown("Level0"));
  EXPECT_EQ(Prompt(), "Mother Go to Brush Her Teeth");
  EXPECT_FALSE(e().store().has_key("Levels"));
  EXPECT_EQ(GameErrors(), std::vector<std::string>{});
}

// A stored level with no entry in GameLevels is played as level 0 by every reader
// (placement, opening, the car's start), with one error line, and nothing is rewritten.
struct BadLevel {
  int stored;
  // Length given to GameLevels. With 7 stored and 5 entries the level is one the day has but the
  // list lacks, so the bound has to be the list's size and not the fixed number of levels.
  int entries;
  friend void PrintTo(const BadLevel& b, std::ostream* os) {
    *os << b.stored << " with " << b.entries << " entries";
  }
};

class BadLevelTest : public GameplayTest, public ::testing::WithParamInterface<BadLevel> {};

TEST_P(BadLevelTest, IsPlayedAsLevelZeroWithOneErrorLine) {
  opt.level_entries = GetParam().entries;
  // Stored directly rather than through Open, which would skip the negative values. It also has to
  // come before Reload, which clears the trace, so that a store event seen later comes from the
  // game.
  e().store().set_int("Levels", GetParam().stored);
  Reload();
  // Gives later readers of the level time to run; if each of them logged its own error, the count
  // below would exceed one.
  e().run_frames(3);
  EXPECT_TRUE(Near(Obj("player1").position(), Obj("spawn0").position()));
  EXPECT_TRUE(Shown("Level0"));
  for (int L = 1; L < GetParam().entries; ++L) EXPECT_FALSE(Shown("Level" + std::to_string(L)));
  EXPECT_EQ(Instructions(), std::vector<std::string>{"Mother Go to Brush Her Teeth"});
  EXPECT_FALSE(Near(Obj("playercar").position(), Obj("carpos5").position()));
  const auto errors = GameErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"Levels\" is " + std::to_string(GetParam().stored)), std::string::npos)
      << errors[0];
  EXPECT_EQ(e().store().get_int("Levels"), GetParam().stored);
  EXPECT_FALSE(e().store().has_key("Unlock"));
  EXPECT_TRUE(e().trace().events_of("store").empty());

  // Level 0 was played: next opens level 1.
  e().call_method(Game(), "next", 0, "test");
  // The next level follows from the level played, not from the stored number: 57 leads to 1, not
  // 58, and INT_MAX is never incremented.
  EXPECT_EQ(e().store().get_int("Levels"), 1);
  EXPECT_EQ(e().store().get_int("Unlock"), 1);
}

INSTANTIATE_TEST_SUITE_P(Values, BadLevelTest,
                         ::testing::Values(BadLevel{-1, 10}, BadLevel{10, 10}, BadLevel{57, 10},
                                           BadLevel{INT_MAX, 10}, BadLevel{INT_MIN, 10}, BadLevel{7, 5}),
                         [](const auto& tc) {
                           const int v = tc.param.stored;
                           // Test names may hold only letters, digits and underscores, so the
                           // minus sign is spelled out. The value is widened before it is negated
                           // because -INT_MIN does not fit an int; that case becomes
                           // "minus2147483648_of_10".
                           return (v < 0 ? "minus" + std::to_string(-(static_cast<long long>(v)))
                                         : std::to_string(v)) +
                                  "_of_" + std::to_string(tc.param.entries);
                         });

// ---- next, restart, home -----------------------------------------------------------

using LevelKeys = GameplayTest;

// "Unlock" never goes down: next keeps the larger of what it held and the level after the
// one played.
struct NextCase {
  const char* name;
  int unlock;  // stored before; -1: absent
  int level;
  int unlock_after;
  friend void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }
};

class NextKeys : public GameplayTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextKeys, NextStoresTheFollowingLevelAndNeverLowersUnlock) {
  const NextCase& c = GetParam();
  // With -1 the key stays absent, which must count as lower than any level: after level 0 the
  // result is 1.
  if (c.unlock >= 0) e().store().set_int("Unlock", c.unlock);
  Open(c.level);
  e().call_method(Game(), "next", 0, "test");
  // The larger value wins: replaying level 2 with 7 unlocked compares 7 with 3 and keeps 7, while
  // level 3 with 3 unlocked raises it to 4.
  EXPECT_EQ(e().store().get_int("Unlock"), c.unlock_after);
  // "Levels" moves on even when "Unlock" stays, and after level 9 it holds 10, which has no entry
  // in GameLevels.
  EXPECT_EQ(e().store().get_int("Levels"), c.level + 1);
  if (c.level == 9) return;  // to the main menu
  // An ASSERT inside a helper leaves only that helper, so the wrapper is needed to stop this test
  // too when the scene fails to open.
  ASSERT_NO_FATAL_FAILURE(Reload());
  EXPECT_TRUE(Shown("Level" + std::to_string(c.level + 1)));
}

INSTANTIATE_TEST_SUITE_P(Cases, NextKeys,
                         ::testing::Values(NextCase{"first_play", -1, 0, 1}, NextCase{"new_level", 3, 3, 4},
                                           NextCase{"replaying_level_two", 7, 2, 7},
                                           NextCase{"replaying_level_zero_after_the_day", 10, 0, 10},
                                           NextCase{"the_last_level", 9, 9, 10},
                                           NextCase{"replaying_the_last_level", 10, 9, 10}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Shows that the scene really opens the level after the one played, 3, and not one derived from
// the unlocked 7.
TEST_F(LevelKeys, NextAfterReplayingLevelTwoOpensLevelThree) {
  e().store().set_int("Unlock", 7);
  Open(2);
  e().call_method(Game(), "next", 0, "test");
  ASSERT_NO_FATAL_FAILURE(Reload());
  EXPECT_EQ(Prompt(), "Go inside the home and Change Dress");
  EXPECT_TRUE(Shown("Level3"));
}

TEST_F(LevelKeys, NextIsPressedThroughItsButton) {
  Open(3);
  fd::Object& holder = e().create_object("NextButton");
  auto& button = holder.add_component<fd::Button>();
  fd::UiBinding bind;
  // The binding holds the object and a method name, so the press also covers finding "next" by
  // name on the object's components.
  bind.target = &Game().object();
  bind.method = "next";
  button.onClick.push_back(bind);
  ASSERT_TRUE(e().ui().press(button));
  EXPECT_EQ(e().store().get_int("Levels"), 4);
  EXPECT_EQ(Obj("GamePlayHandler").get_component<fd::AudioSource>()->play_count(), 1);
  // Taken after the press and before the frame: the press only asks for the load, and the next
  // frame carries it out.
  const int loads = e().scenes().loads_done();
  e().frame();
  EXPECT_EQ(e().scenes().loads_done(), loads + 1);
  EXPECT_EQ(e().scenes().active_name(), "GamePlay");
}

TEST_F(LevelKeys, RestartChangesNoKeyAndOpensTheSameLevelFromItsStart) {
  e().store().set_int("Unlock", 8);
  Open(5);
  // Entering the spot uses it up and leaves a step pending, which gives the restart something to
  // undo.
  Walk("motherchangecloth2");
  EXPECT_FALSE(Exists("motherchangecloth2"));
  e().call_method(Game(), "restart", 0, "test");
  e().frame();
  EXPECT_EQ(e().store().get_int("Levels"), 5);
  EXPECT_EQ(e().store().get_int("Unlock"), 8);
  // Open stores the level before the trace is cleared, so an empty list means that neither the
  // opening nor the restart wrote a key, not even with an unchanged value.
  EXPECT_TRUE(e().trace().events_of("store").empty());
  ASSERT_TRUE(e().run_until([&] { return !Instructions().empty(); }, 10));
  EXPECT_EQ(Instructions().back(), "Mother now change dress for yoga");
  // The load builds the scene anew, so the used spot is back.
  EXPECT_TRUE(Exists("motherchangecloth2"));
  EXPECT_FALSE(Shown("cutscene38"));
  // The old scene's pending step went with it.
  run_seconds(4.0);
  EXPECT_EQ(Prompt(), "Mother now change dress for yoga");
}

// restart, Home and next: the load is asked for first, the interstitial next, the time
// scale reset last; the load itself happens after the operation returns.
struct Leave {
  const char* op;
  int level;
  const char* scene;
  friend void PrintTo(const Leave& l, std::ostream* os) { *os << l.op << " on level " << l.level; }
};

class LeaveTest : public GameplayTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeaveTest, AsksForTheLoadThenTheAdThenResetsTheTimeScale) {
  Open(GetParam().level);
  // Pausing first lowers the time scale to 0.1. Starting from 1.0, the reset at the end could not
  // be told from no reset, nor its order against the ad.
  e().call_method(Game(), "pausebtn", 0, "test");
  ASSERT_FLOAT_EQ(e().time().time_scale(), 0.1f);
  bool pending_at_ad = false;
  float scale_at_ad = -1.0f;
  int ads_seen = 0;
  // The listener runs while the operation is still under way, so it captures the state at the
  // moment of the ad. The starting values of the captured variables fail the checks if no ad event
  // arrives.
  int listener = e().trace().add_listener([&](const nlohmann::json& ev) {
    if (ev["ev"] != "ad") return;
    ++ads_seen;
    pending_at_ad = e().scenes().has_pending();
    scale_at_ad = e().time().time_scale();
  });
  e().call_method(Game(), GetParam().op, 0, "test");
  EXPECT_EQ(ads_seen, 1);
  EXPECT_TRUE(pending_at_ad);
  EXPECT_FLOAT_EQ(scale_at_ad, 0.1f);
  EXPECT_FLOAT_EQ(e().time().time_scale(), 1.0f);
  // The scene must not change inside the call. This tells most for the rows that end in the main
  // menu, since for the others the name is the same before and after the load.
  EXPECT_EQ(e().scenes().active_name(), "GamePlay");
  e().frame();
  EXPECT_EQ(e().scenes().active_name(), GetParam().scene);
  e().trace().remove_listener(listener);  // its captures end with this test body
}

// "next" appears twice because its target depends on the level: level 4 reloads the gameplay
// scene, and level 9, the last, goes to the main menu.
INSTANTIATE_TEST_SUITE_P(Ops, LeaveTest,
                         ::testing::Values(Leave{"restart", 4, "GamePlay"}, Leave{"Home", 4, "Main Menu"},
                                           Leave{"next", 4, "GamePlay"}, Leave{"next", 9, "Main Menu"}),
                         [](const auto& tc) {
                           return std::string(tc.param.op) + "_level" + std::to_string(tc.param.level);
                         });

}  // namespace
}  // namespace gameplay_test
