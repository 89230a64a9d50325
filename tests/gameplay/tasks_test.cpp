// The task spots and steps where they matter one by one: pause and time, the level
// end, spots that are not tasks, positions and turns, avatars, the room-cleaning
// counter, coins and checkpoints, spots that play again, the mode switch, and what a
// missing reference costs.
#include <climits>

#include "gameplay_test.hpp"

namespace gameplay_test {
namespace {

using Pause = GameplayTest;

// Presses go through a real button whose binding names pausebtn, so the path from a click to the
// method is tested as well as the method's effect. The click sound counts every press: two pauses
// and one Resume make three plays, while the ad count stays at the two that the pauses asked for.
TEST_F(Pause, ShowsThePanelAsksForAnAdAndSlowsTimeResumeAsksForNone) {
  Open(1);
  auto& click = *Obj("GamePlayHandler").get_component<fd::AudioSource>();
  fd::Object& holder = e().create_object("PauseButton");
  auto& button = holder.add_component<fd::Button>();
  fd::UiBinding bind;
  // The binding holds a target object and a method name, so a renamed pausebtn would show up here
  // when the button is pressed.
  bind.target = &Game().object();
  bind.method = "pausebtn";
  button.onClick.push_back(bind);
  ASSERT_TRUE(e().ui().press(button));
  EXPECT_TRUE(Shown("pausepnl"));
  EXPECT_FLOAT_EQ(e().time().time_scale(), 0.1f);
  EXPECT_EQ(AdCount("ShowMediationAd"), 1);
  EXPECT_EQ(click.play_count(), 1);

  // No guard: a second press asks again.
  ASSERT_TRUE(e().ui().press(button));
  EXPECT_EQ(AdCount("ShowMediationAd"), 2);

  e().call_method(Game(), "Resume", 0, "test");
  EXPECT_FALSE(Shown("pausepnl"));
  EXPECT_FLOAT_EQ(e().time().time_scale(), 1.0f);
  EXPECT_EQ(AdCount("ShowMediationAd"), 2);
  EXPECT_EQ(click.play_count(), 3);
}

// The step is scheduled in game time before the pause begins. At a time scale of 0.1 its 6.18 game
// seconds last 6.18 / 0.1 = 61.8 real seconds, because the pause slows the game and does not stop
// it.
TEST_F(Pause, APendingStepTakesTenTimesLongerInRealTime) {
  Open(0);
  Walk("brush");
  const double real0 = e().time().real_time();
  e().call_method(Game(), "pausebtn", 0, "test");
  RunStep(Ph(), "brushend", e().time().time());
  EXPECT_NEAR(e().time().real_time() - real0, 61.8, 2 * kFrame);
  EXPECT_EQ(Prompt(), "Now Go to the kitchen and prepare Launch");
}

// The lunch step needs 13 game seconds. Two pass before the pause, the ten real seconds of pause
// give only 10 * 0.1 = 1, and the last ten run at full speed: 2 + 10 + 10 = 22 real seconds, which
// is 13 + 9.
TEST_F(Pause, TenSecondsOfPauseDuringPrepareLunchDelayItsEndByNineSeconds) {
  Open(0);
  Walk("brush");
  // Brushing ends after 6.18 game seconds, so 6.5 lets that step finish before the next task
  // starts.
  run_seconds(6.5);
  Walk("preparelunch");
  const double real0 = e().time().real_time();
  run_seconds(2.0);
  e().call_method(Game(), "pausebtn", 0, "test");
  run_seconds(10.0);
  e().call_method(Game(), "Resume", 0, "test");
  RunStep(Ph(), "preparelunchend", 0.0);
  EXPECT_NEAR(e().time().real_time() - real0, 13.0 + 9.0, 2 * kFrame);
}

// The car's step obeys the same scaled clock as the walking player's: its 14.58 game seconds
// become 145.8 real ones under the pause, and the level still completes exactly once.
TEST_F(Pause, ADrivingStepRunsItsFullDelayInGameTime) {
  Open(3);
  Drive("cofeeshopparking");
  const double real0 = e().time().real_time();
  e().call_method(Game(), "pausebtn", 0, "test");
  RunStep(Car(), "cofeeshopend", 0.0, 20000);
  EXPECT_NEAR(e().time().real_time() - real0, 145.8, 2 * kFrame);
  EXPECT_EQ(Completes().size(), 1u);
}

// ---- the level end -------------------------------------------------------------------

using LevelEnd = GameplayTest;

// The level is paused first so that an untouched time scale can be told from a reset one: 0.1 must
// still be there after the level ends. The ad count is taken after the pause has made its own
// request, so a further one would show.
TEST_F(LevelEnd, MotherCarCompletesAtOnceWithoutCutsceneFadeAdOrTimeChange) {
  Open(1);
  e().call_method(Game(), "pausebtn", 0, "test");
  const int ads = AdCount("ShowMediationAd");
  const auto before = Snapshot();
  Walk("mothercar");
  EXPECT_EQ(Completes(), std::vector<int>{1});
  EXPECT_TRUE(Shown("CompletePanel"));
  EXPECT_FALSE(Shown("FadeImage"));
  EXPECT_FALSE(Exists("mothercar"));
  EXPECT_FLOAT_EQ(e().time().time_scale(), 0.1f);
  EXPECT_EQ(AdCount("ShowMediationAd"), ads);
  // Nothing but the panel changed.
  auto after = Snapshot();
  int changed = 0;
  // Only keys present in both snapshots are compared, so an object that goes away, as the
  // mothercar spot does, is not counted as a change. The one difference left is the panel.
  for (auto& [k, v] : after) changed += before.count(k) && before.at(k) != v;
  EXPECT_EQ(changed, 1);
}

// Completing the level does not cut the step short: the same step also hides the cutscene, brings
// back the player and the canvas and starts the fade, and the fade's timed end still arrives with
// the panel up.
TEST_F(LevelEnd, WakeUpChildEndCompletesAndStillGivesThePlayerBackWithAFade) {
  Open(0);
  Walk("wakeupchild");
  EXPECT_FALSE(Shown("player1"));
  RunStep(Ph(), "wakeupchildend", 0.0);
  EXPECT_EQ(Completes(), std::vector<int>{0});
  EXPECT_TRUE(Shown("player1"));
  EXPECT_TRUE(Shown("PlayerCanvas"));
  EXPECT_FALSE(Shown("cutscene4"));
  EXPECT_TRUE(Shown("FadeImage"));
  // Timed calls go on under the panel.
  run_seconds(3.1);
  EXPECT_FALSE(Shown("FadeImage"));
}

// ---- spots that are no task ---------------------------------------------------------

struct Stranger {
  char who;  // 'W' the walking player, 'D' the car
  int level;
  const char* spot;
  friend void PrintTo(const Stranger& s, std::ostream* os) { *os << s.who << " into " << s.spot; }
};

// Each row sends the walking player or the car into a spot that must mean nothing to it.
class StrangerTest : public GameplayTest, public ::testing::WithParamInterface<Stranger> {};

TEST_P(StrangerTest, ChangesNothing) {
  const Stranger& s = GetParam();
  e().store().set_int("coins", 5);
  Open(s.level);
  run_seconds(3.5);  // past the opening's fade
  const auto before = Snapshot();
  // Pending calls are counted apart from the snapshot, since a step that was wrongly scheduled
  // would change nothing visible until it ran.
  const std::size_t pending = e().scheduler().pending_count(e());
  const std::size_t texts = Instructions().size();
  const glm::vec3 player = Obj("player1").position();
  const glm::vec3 car = Obj("playercar").position();
  if (s.who == 'W')
    Walk(s.spot);
  else
    Drive(s.spot);
  // Destroyed objects go at the end of a frame, so a further frame has to pass before the spot's
  // survival proves anything.
  e().frame();
  EXPECT_TRUE(Exists(s.spot));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(e().scheduler().pending_count(e()), pending);
  EXPECT_EQ(Instructions().size(), texts);
  EXPECT_TRUE(Completes().empty());
  EXPECT_EQ(e().store().get_int("coins"), 5);
  // Only the one that was not sent is compared, because the other is moved into the spot by the
  // test itself. For a walking row that is the car, for a driving row the player.
  EXPECT_TRUE(Near(s.who == 'W' ? Obj("playercar").position() : Obj("player1").position(),
                   s.who == 'W' ? car : player));
  EXPECT_EQ(GameErrors(), std::vector<std::string>{});
}

// Besides props, the rows hold near misses: "Brush" differs from the task "brush" only in its
// capital, and dropschool and picklunch are real tasks entered by the wrong one, on foot and by
// car. The letter in front keeps the test names unique, as lamp and untagged occur for both.
INSTANTIATE_TEST_SUITE_P(Spots, StrangerTest,
                         ::testing::Values(Stranger{'W', 1, "lamp"}, Stranger{'W', 1, "Brush"},
                                           Stranger{'W', 1, "untagged"}, Stranger{'W', 1, "coin"},
                                           Stranger{'W', 2, "dropschool"}, Stranger{'D', 1, "lamp"},
                                           Stranger{'D', 1, "untagged"}, Stranger{'D', 1, "picklunch"}),
                         [](const auto& tc) { return std::string(1, tc.param.who) + "_" + tc.param.spot; });

// ---- where the player stands and faces ----------------------------------------------

using Placement = GameplayTest;

// The marker is turned to 77 degrees so that a copied rotation can be told from one left alone.
// Both spots use the same marker, and only pickbreakfast takes over its turn.
TEST_F(Placement, PickBreakfastCopiesPositionAndRotationPickLunchOnlyPosition) {
  Open(4);
  Obj("pickpos").set_euler_angles({0.0f, 77.0f, 0.0f});
  Walk("pickbreakfast");
  EXPECT_TRUE(Near(Obj("player1").position(), Obj("pickpos").position()));
  EXPECT_TRUE(SameRotation(Obj("player1").rotation(), Obj("pickpos").rotation()));

  Open(1);
  Obj("pickpos").set_euler_angles({0.0f, 77.0f, 0.0f});
  // Taken after the level is opened afresh and before the walk, so it is the facing that picklunch
  // has to keep.
  const glm::quat facing = Obj("player1").rotation();
  Walk("picklunch");
  EXPECT_TRUE(Near(Obj("player1").position(), Obj("pickpos").position()));
  EXPECT_TRUE(SameRotation(Obj("player1").rotation(), facing));
  // Without this the check above would prove nothing if the player happened to face the marker's
  // way already.
  EXPECT_FALSE(SameRotation(Obj("player1").rotation(), Obj("pickpos").rotation()));
}

TEST_F(Placement, DressChangesTurnThePlayerHalfRoundAboutItsOwnVerticalAxis) {
  Open(3);
  const glm::quat facing = Obj("player1").rotation();
  Walk("motherdress");
  // The half turn is multiplied on the right, which applies it about the player's own axis, not
  // the world's. A player with a yaw of 30 degrees ends at 210, and one that is tilted keeps its
  // tilt relative to its own vertical.
  const glm::quat turned = facing * glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
  EXPECT_TRUE(SameRotation(Obj("player1").rotation(), turned));
}

// The car is expected at the parking spot it was driven into, with no marker moving it elsewhere.
// It is kinematic, so physics forces no longer push it while the cutscene plays.
TEST_F(Placement, CofeeShopParkingLeavesTheCarWhereItStopped) {
  Open(3);
  Walk("cofeefathercar");
  Drive("cofeeshopparking");
  EXPECT_TRUE(Near(Obj("playercar").position(), Obj("cofeeshopparking").position()));
  EXPECT_TRUE(CarKinematic());
  EXPECT_FALSE(Shown("RccCanvas"));
  EXPECT_TRUE(Shown("cutscene12"));
}

// ---- who the player steers -------------------------------------------------------------

struct Swap {
  int level;
  // The last walk is the one that brings about the change; those before it only lead the level up
  // to that point.
  std::vector<const char*> walks;  // played in order, each followed by its cutscene's end
  const char* avatar;
  const char* model;   // the model shown
  const char* marker;  // where the player stands
  friend void PrintTo(const Swap& s, std::ostream* os) { *os << "level " << s.level << " -> " << s.avatar; }
};

// Each row plays a level up to one change of character and checks the avatar name, the model and
// the position together, since all three have to move on at once.
class SwapTest : public GameplayTest, public ::testing::WithParamInterface<Swap> {};

TEST_P(SwapTest, TheAvatarModelAndPlaceFollowTheSteeredCharacter) {
  const Swap& s = GetParam();
  Open(s.level);
  for (const char* w : s.walks) {
    Walk(w);
    // Long enough for the cutscene of each listed spot to end, so that the next walk starts with
    // the player back in control.
    run_seconds(7.0);
  }
  EXPECT_EQ(PlayerAnim().avatar, s.avatar);
  EXPECT_TRUE(Shown(s.model));
  // All four models hang under one player, so showing the right one is not enough: the other three
  // must be hidden, or two characters would stand in the same place.
  for (const char* m : {"motherchr1", "boychar1", "girlchr", "fatherchr1"})
    if (std::string(m) != s.model) { EXPECT_FALSE(Shown(m)) << m; }
  EXPECT_TRUE(Near(Obj("player1").position(), Obj(s.marker).position()));
}

// The three rows of level 1 are growing parts of one chain: servelunch hands over to the boy,
// boycar to the girl and girlcar back to the mother. The level number is part of the test name
// because boy and girl appear in both level 1 and level 9.
INSTANTIATE_TEST_SUITE_P(
    Characters, SwapTest,
    ::testing::Values(
        Swap{1, {"picklunch", "servelunch"}, "boy", "boychar1", "boy1pos"},
        Swap{1, {"picklunch", "servelunch", "boyready", "boycar"}, "girl", "girlchr", "girl1pos"},
        Swap{1,
             {"picklunch", "servelunch", "boyready", "boycar", "girlready", "girlcar"},
             "mother",
             "motherchr1",
             "mother1pos"},
        Swap{3, {"motherdress", "husbandtalk", "cofeemothercar"}, "father", "fatherchr1", "fatherpos"},
        Swap{9, {"mothernightdress", "mothersleeping"}, "boy", "boychar1", "boypos10"},
        Swap{9,
             {"mothernightdress", "mothersleeping", "boynightdress", "boysleeping"},
             "girl",
             "girlchr",
             "girlpos10"}),
    [](const auto& tc) { return "Level" + std::to_string(tc.param.level) + "_" + tc.param.avatar; });

// ---- which steps fade -------------------------------------------------------------------

struct StepFade {
  int level;
  // May be null for a step that needs no spot entered first.
  const char* spot;
  const char* step;
  bool fades;
  friend void PrintTo(const StepFade& s, std::ostream* os) { *os << s.step; }
};

// Checks both halves of a fade, the image itself and the pending call that takes it away again.
class StepFadeTest : public GameplayTest, public ::testing::WithParamInterface<StepFade> {};

TEST_P(StepFadeTest, FadesOnlyWhereTheStepSaysSo) {
  const StepFade& s = GetParam();
  Open(s.level);
  run_seconds(3.5);  // past the opening's fade
  if (s.spot) {
    Walk(s.spot);
    e().frame();
  }
  // The image has to be hidden before the step runs, or a fade left from the opening or the spot
  // would pass for the step's own.
  EXPECT_FALSE(Shown("FadeImage"));
  RunStep(Ph(), s.step, 0.0);
  EXPECT_EQ(Shown("FadeImage"), s.fades);
  // An image shown without this pending call would cover the screen for good, and a call without
  // the image would be a stray one.
  EXPECT_EQ(Ph().is_invoking("FadeScreenOff"), s.fades);
}

// In level 9 changing into night clothes does not fade but the mother's going to sleep does, so
// the rule belongs to the single step and not to the level.
INSTANTIATE_TEST_SUITE_P(Steps, StepFadeTest,
                         ::testing::Values(StepFade{0, "brush", "brushend", true},
                                           StepFade{9, "mothernightdress", "mothernightdressend", false},
                                           StepFade{9, "boynightdress", "boynightdressend", false},
                                           StepFade{9, "girlnightdress", "girlnightdressend", false},
                                           StepFade{9, "mothersleeping", "mothersleepingend", true},
                                           StepFade{5, "yoga", "yogaend", true}),
                         [](const auto& tc) { return std::string(tc.param.step); });

using Steps = GameplayTest;

// This step is checked without entering any spot, so it stands apart from the table of steps
// above.
TEST_F(Steps, CutsceneFortyFiveEndDoesNotFade) {
  Open(6);
  run_seconds(3.5);
  EXPECT_FALSE(Shown("FadeImage"));
  RunStep(Ph(), "cutscene45end", 0.0);
  EXPECT_FALSE(Shown("FadeImage"));
  EXPECT_FALSE(Ph().is_invoking("FadeScreenOff"));
}

// Everything is checked straight after the walk, long before brushend is due, so these are the
// effects of the entry alone.
TEST_F(Steps, BrushPlaysItsCutsceneAndTheSpotGoesAtTheEndOfTheFrame) {
  Open(0);
  Walk("brush");
  EXPECT_TRUE(Shown("cutscene1"));
  EXPECT_FALSE(Shown("waytobrush"));
  EXPECT_FALSE(Shown("player1"));
  EXPECT_FALSE(Shown("PlayerCanvas"));
  EXPECT_EQ(e().find_any("brush"), nullptr);
}

// ---- the room-cleaning counter -----------------------------------------------------------

using Cleaning = GameplayTest;

// The counter starts at ten and each piece of garbage takes one off. Putting the vacuum away and
// completing the level hang on the count having reached zero, not on it being exactly zero, which
// is why later entries complete the level again.
TEST_F(Cleaning, CountsDownFromTenCompletesOnTheTenthAndAgainOnEveryLaterEntry) {
  Open(5);
  Walk("pickvacumn");
  EXPECT_TRUE(PlayerAnim().get_bool("vacumnanim"));
  EXPECT_FALSE(Shown("cleantextpic"));
  // Looks the text up anew on each call, so every check reads what is shown at that moment.
  auto text = [&] { return Obj("cleanText").get_component<fd::Text>()->text; };

  Sweep("Garbage1");
  EXPECT_TRUE(Shown("cleantextpic"));
  EXPECT_EQ(text(), "9");
  EXPECT_FALSE(Exists("Garbage1"));
  // Eight more pieces, 2 to 9, take the count from 9 to 1, one short of the end.
  for (int i = 2; i <= 9; ++i) Sweep("Garbage" + std::to_string(i));
  EXPECT_EQ(text(), "1");
  EXPECT_TRUE(Completes().empty());
  EXPECT_TRUE(PlayerAnim().get_bool("vacumnanim"));

  Sweep("Garbage10");
  EXPECT_EQ(text(), "0");
  EXPECT_EQ(Completes(), std::vector<int>{5});
  EXPECT_FALSE(PlayerAnim().get_bool("vacumnanim"));

  // Past ten the count goes negative and every entry ends the level again.
  Sweep("Garbage11");
  EXPECT_EQ(text(), "-1");
  Sweep("Garbage12");
  EXPECT_EQ(text(), "-2");
  EXPECT_EQ(Completes().size(), 3u);
  // The flag was cleared when the count reached zero. It is set again so that finding it false
  // afterwards shows that the lamp's entry cleared it.
  PlayerAnim().set_bool("vacumnanim", true);
  // The lamp is no garbage: it stays and the count does not move. The end is still tested on this
  // entry, and with the count at -2 the level completes a fourth time.
  Sweep("lamp");
  EXPECT_EQ(text(), "-2");
  EXPECT_TRUE(Exists("lamp"));
  EXPECT_EQ(Completes().size(), 4u);
  EXPECT_FALSE(PlayerAnim().get_bool("vacumnanim"));
  EXPECT_EQ(GameErrors(), std::vector<std::string>{});
}

// pickvacumn is never entered here, so the vacuum stays put away. It is placed right on the
// garbage and given two frames, and the overlap alone must not count.
TEST_F(Cleaning, CountsNothingWhileTheVacuumIsPutAway) {
  Open(5);
  Obj("vacumn1").set_position(Obj("Garbage1").position());
  e().run_frames(2);
  EXPECT_TRUE(Exists("Garbage1"));
  EXPECT_EQ(Obj("vacumn1").get_component<clean>()->clean1, 10);
}

// ---- coins and checkpoints ----------------------------------------------------------------

using Counters = GameplayTest;

// Two numbers run side by side: the text counts from zero in this play while the store goes on
// from the saved total. With 995 saved, the first coin shows 10 and stores 1005.
TEST_F(Counters, CoinsShowThisPlaysValueAndAddTenToTheStoredTotal) {
  e().store().set_int("coins", 995);
  Open(2);
  auto& sound = *Obj("playercar").get_component<fd::AudioSource>();
  Drive("coin");
  EXPECT_EQ(Obj("cointext").get_component<fd::Text>()->text, "10");
  EXPECT_EQ(e().store().get_int("coins"), 1005);
  EXPECT_EQ(sound.play_count(), 1);
  EXPECT_FALSE(Exists("coin"));
  Drive("coin2");
  EXPECT_EQ(Obj("cointext").get_component<fd::Text>()->text, "20");
  EXPECT_EQ(e().store().get_int("coins"), 1015);
  EXPECT_EQ(sound.play_count(), 2);
  // One write for each coin, with the starting value set above not among them. The total is
  // therefore saved at every coin and not gathered up for the end of the level.
  auto writes = e().trace().events_of("store");
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1]["key"], "coins");
  EXPECT_EQ(writes[1]["value"], 1015);
}

// Works as the coins do but in steps of one: with 41 stored, the first checkpoint shows 1 and
// stores 42.
TEST_F(Counters, CheckpointsCountThisPlayAndAddOneToTheStoredTotal) {
  e().store().set_int("checkpoint", 41);
  Open(7);
  Drive("checkpoint");
  EXPECT_EQ(Obj("checkpointcount").get_component<fd::Text>()->text, "1");
  EXPECT_EQ(e().store().get_int("checkpoint"), 42);
  Drive("checkpoint2");
  EXPECT_EQ(Obj("checkpointcount").get_component<fd::Text>()->text, "2");
  EXPECT_EQ(e().store().get_int("checkpoint"), 43);
  EXPECT_FALSE(Exists("checkpoint2"));
}

// Adding 10 to INT_MAX - 3 would pass the top by 7, and signed overflow is undefined in C++, so
// the sum has to be limited before it is stored. The count of this play is separate and still
// shows 10.
TEST_F(Counters, AStoredTotalAtTheTopOfTheRangeStaysThere) {
  e().store().set_int("coins", INT_MAX - 3);
  Open(2);
  Drive("coin");
  EXPECT_EQ(e().store().get_int("coins"), INT_MAX);
  EXPECT_EQ(Obj("cointext").get_component<fd::Text>()->text, "10");
}

// ---- spots that stay, and play once ------------------------------------------------------

struct Again {
  int level;
  const char* before;  // the on-foot spot that puts the mother into the car, if any
  const char* spot;
  // Compared character by character, so the doubled and trailing spaces in the rows matter.
  const char* text;
  const char* car_marker;
  const char* player_marker;
  const char* path_shown;
  friend void PrintTo(const Again& a, std::ostream* os) { *os << a.spot; }
};

// Each row gives a spot that stays in the level after use, together with the markers, the prompt
// and the path that its single run must set.
class AgainTest : public GameplayTest, public ::testing::WithParamInterface<Again> {};

// The way back to the car runs through the spot: a second entry must not send the mother
// out on foot again, away from every spot that leads back to the car.
TEST_P(AgainTest, EnteringTheSpotAgainDoesNothingOnceItsRowHasRun) {
  const Again& a = GetParam();
  Open(a.level);
  Walk(a.before);
  run_seconds(3.5);
  ASSERT_TRUE(Shown("RccCanvas"));
  // Hidden by hand so that finding it shown after the drive proves that the spot did it.
  Obj(a.path_shown).set_active(false);
  Drive(a.spot);
  EXPECT_EQ(Prompt(), a.text);
  EXPECT_TRUE(Near(Obj("playercar").position(), Obj(a.car_marker).position()));
  EXPECT_TRUE(Near(Obj("player1").position(), Obj(a.player_marker).position()));
  EXPECT_TRUE(CarKinematic());
  EXPECT_TRUE(Shown("PlayerCanvas"));
  EXPECT_FALSE(Shown("RccCanvas"));
  EXPECT_TRUE(Shown(a.path_shown));
  EXPECT_TRUE(Exists(a.spot));

  // Back in the car, as the next on-foot spot puts her; the car leaves the marker.
  e().call_method(Ph(), "changetocar", 0, "test");
  run_seconds(3.5);
  // Car and player are moved 40 units off their markers. This takes the car out of the spot, so
  // the next drive is a new entry, and any return to a marker would be plain to see.
  Obj("playercar").set_position(Obj(a.car_marker).position() + glm::vec3(40.0f, 0.0f, 0.0f));
  Obj("player1").set_position(Obj(a.player_marker).position() + glm::vec3(40.0f, 0.0f, 0.0f));
  Obj(a.path_shown).set_active(false);
  // A text that no spot sets, so that any prompt written by the second entry would replace it
  // visibly.
  Obj("InstructionText").get_component<fd::Text>()->text = "driving home";
  // Taken after all the changes made by hand, so that it differs later only if the second entry
  // does something.
  const auto before = Snapshot();
  Drive(a.spot);
  run_seconds(0.5);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Prompt(), "driving home");
  EXPECT_FALSE(CarKinematic());
  EXPECT_TRUE(Shown("RccCanvas"));
  EXPECT_FALSE(Shown("PlayerCanvas"));
  EXPECT_FALSE(Shown(a.path_shown));
  EXPECT_FALSE(Near(Obj("player1").position(), Obj(a.player_marker).position()));
  int times = 0;
  // Adds one for each time the prompt was given over the whole test. This catches a second showing
  // even if another text had replaced it since.
  for (auto& t : Instructions()) times += t == a.text;
  EXPECT_EQ(times, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AgainTest,
    ::testing::Values(Again{7, "motherdropplumbercar", "store", "Mother Go Inside Pizza Shop  To Buy Pizza ",
                            "storepos", "storeplayerpos", "waytoplayerstore"},
                      Again{8, "mothercarhospital", "gymparking", "Mother Go Inside Gym for Exercise ",
                            "gympos", "gymplayerpos", "waytothreidmail"}),
    [](const auto& tc) { return std::string(tc.param.spot); });

using DrivingSpots = GameplayTest;

// The two entries are one second apart and each starts its own 14.58 second delay, so the ends
// fall at 14.58 and 15.58. The checks are made at 14.58, with one completion, and at 15.68, with
// two.
TEST_F(DrivingSpots, CofeeShopParkingTwiceSchedulesItsEndTwiceAndCompletesTwice) {
  Open(3);
  Walk("cofeefathercar");
  Drive("cofeeshopparking");
  // The car has to leave the spot first, as only a new entry triggers it again.
  Away("playercar");
  run_seconds(1.0);
  Drive("cofeeshopparking");
  EXPECT_TRUE(Exists("cofeeshopparking"));
  run_seconds(14.58 - 1.0);
  EXPECT_EQ(Completes().size(), 1u);
  run_seconds(1.1);
  EXPECT_EQ(Completes().size(), 2u);
  EXPECT_TRUE(Shown("CompletePanel"));
}

// ---- the mode switch -----------------------------------------------------------------------

using ModeSwitch = GameplayTest;

// The switch sets states and does not toggle them, so a repeated call must leave the car drivable
// and the cameras as they were.
TEST_F(ModeSwitch, ChangeToCarTwiceLeavesTheSameStateAsOnce) {
  Open(1);
  e().call_method(Ph(), "changetocar", 0, "test");
  const auto once = Snapshot();
  EXPECT_TRUE(Shown("RccCamera"));
  EXPECT_FALSE(Shown("PlayerCanvas"));
  EXPECT_FALSE(CarKinematic());
  e().call_method(Ph(), "changetocar", 0, "test");
  EXPECT_EQ(Snapshot(), once);
  EXPECT_FALSE(CarKinematic());
}

// The girl is made the shown model first, so that the mother can only come back through the switch
// itself. The position is read while in the car, and the return to walking must not move the
// player from it.
TEST_F(ModeSwitch, ChangeToPlayerAlwaysGivesBackTheMother) {
  Open(1);
  Obj("motherchr1").set_active(false);
  Obj("girlchr").set_active(true);
  e().call_method(Ph(), "changetocar", 0, "test");
  const glm::vec3 at = Obj("player1").position();
  e().call_method(Ph(), "changetoplayer", 0, "test");
  EXPECT_TRUE(Shown("motherchr1"));
  EXPECT_TRUE(Shown("PlayerCamera"));
  EXPECT_TRUE(Shown("PlayerCanvas"));
  EXPECT_FALSE(Shown("RccCamera"));
  EXPECT_FALSE(Shown("RccCanvas"));
  EXPECT_TRUE(CarKinematic());
  EXPECT_TRUE(Shown("player1"));
  EXPECT_TRUE(Near(Obj("player1").position(), at));
}

// ---- missing references ------------------------------------------------------------------

using Missing = GameplayTest;

// An unset reference costs only the one action that needs it: a single error names the component,
// its object, the field and the method, and the cutscene and the later step go on as usual.
TEST_F(Missing, AnUnsetGuidePathIsLoggedAndTheRestOfTheTaskStillRuns) {
  Open(0);
  Ph().waytobrush.reset();
  Walk("brush");
  const auto errors = GameErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "playerhandler on 'player1': missing reference 'waytobrush' in on_trigger_enter");
  EXPECT_TRUE(Shown("cutscene1"));
  EXPECT_FALSE(Shown("player1"));
  RunStep(Ph(), "brushend", 0.0);
  EXPECT_EQ(Prompt(), "Now Go to the kitchen and prepare Launch");
}

// The error names the timed step that ran into the missing reference, as the engine called it.
TEST_F(Missing, AMissingReferenceInATimedStepNamesTheStep) {
  Open(0);
  Ph().waytopreparelunch.reset();
  Walk("brush");
  // Entering the spot does not use this path, so nothing is logged until brushend tries to show
  // it.
  EXPECT_TRUE(GameErrors().empty());
  RunStep(Ph(), "brushend", 0.0);
  const auto errors = GameErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "playerhandler on 'player1': missing reference 'waytopreparelunch' in brushend");
  EXPECT_EQ(Prompt(), "Now Go to the kitchen and prepare Launch");
}

TEST_F(Missing, WithoutTheAdFacadeThePauseStillPauses) {
  Open(1);
  e().destroy(Obj("AdsManager"));
  // Destruction takes effect at the end of the frame, so without this the facade would still be
  // there when the pause asks for it.
  e().frame();
  e().call_method(Game(), "pausebtn", 0, "test");
  EXPECT_TRUE(Shown("pausepnl"));
  EXPECT_FLOAT_EQ(e().time().time_scale(), 0.1f);
  const auto errors = GameErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("AdsManager.instance"), std::string::npos) << errors[0];
}

// The object that carries the text is gone, not just a field. The error must quote the instruction
// that could not be shown, and the next path and the player still appear.
TEST_F(Missing, AnInstructionBoxWithoutItsTextIsLoggedAndTheChainGoesOn) {
  Open(0);
  e().destroy(Obj("InstructionText"));
  e().frame();
  Walk("brush");
  RunStep(Ph(), "brushend", 0.0);
  EXPECT_TRUE(Shown("waytopreparelunch"));
  EXPECT_TRUE(Shown("player1"));
  const auto errors = GameErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Now Go to the kitchen and prepare Launch"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace gameplay_test

namespace gameplay_test {
namespace {

// ---- the steered character changes ------------------------------------------------------

// Keys held as the steered character changes must not move the next one: the moves up to
// the change, then the change itself with the stick, the pedal and the brake held (written
// once, as a held key is).
struct Takeover {
  const char* name;
  int level;
  // There is also 'C', which waits for a step of the car's component as 'S' does for one of the
  // player's.
  std::vector<std::pair<char, const char*>> before;  // 'W' walk, 'D' drive, 'S' wait for the step
  std::pair<char, const char*> change;
  friend void PrintTo(const Takeover& t, std::ostream* os) { *os << t.name; }
};

// Each row stops one move short of a change of character, so that the input can be held over
// exactly that move.
class TakeoverTest : public GameplayTest, public ::testing::WithParamInterface<Takeover> {};

TEST_P(TakeoverTest, HeldInputIsLetGoWhenTheSteeredCharacterChanges) {
  const Takeover& t = GetParam();
  Open(t.level);
  // Plays one move. The waits end once the named step is no longer pending, and fail with the
  // step's name if that does not happen within the limit.
  auto play = [&](std::pair<char, const char*> m) {
    if (m.first == 'W') Walk(m.second);
    if (m.first == 'D') Drive(m.second);
    if (m.first == 'S') {
      ASSERT_TRUE(e().run_until([&] { return !Ph().is_invoking(m.second); }, 60 * 20)) << m.second;
    }
    if (m.first == 'C') {
      ASSERT_TRUE(e().run_until([&] { return !Car().is_invoking(m.second); }, 60 * 20)) << m.second;
    }
  };
  for (auto& m : t.before) play(m);
  fd::Input& in = e().input();
  // Set after the earlier moves and only once, so those moves cannot have cleared them and a zero
  // later comes from the change. Both stick directions are used, so a reset that missed either
  // sign would be noticed.
  in.set_axis("move_x", 1.0f);
  in.set_axis("move_y", -1.0f);
  in.set_axis("throttle", 1.0f);
  in.set_button("brake", true);
  play(t.change);
  EXPECT_EQ(in.axis("move_x"), 0.0f);
  EXPECT_EQ(in.axis("move_y"), 0.0f);
  EXPECT_EQ(in.axis("throttle"), 0.0f);
  EXPECT_FALSE(in.button("brake"));
  // The input has to stay released in the frames that follow and not come back from some
  // remembered state.
  e().run_frames(5);
  EXPECT_EQ(in.axis("move_x"), 0.0f);
}

// The level 1 rows lengthen one chain, each ending at the next change of character. The last two
// rows cover the change between car and foot in both directions: driving into droppark puts her on
// foot, and walking into backfeeddog puts her back in the car.
INSTANTIATE_TEST_SUITE_P(
    Changes, TakeoverTest,
    ::testing::Values(
        Takeover{"the_son", 1, {{'W', "picklunch"}}, {'W', "servelunch"}},
        Takeover{"the_daughter",
                 1,
                 {{'W', "picklunch"},
                  {'W', "servelunch"},
                  {'S', "lunchend"},
                  {'W', "boyready"},
                  {'S', "boyreadyend"}},
                 {'W', "boycar"}},
        Takeover{"the_mother_again",
                 1,
                 {{'W', "picklunch"},
                  {'W', "servelunch"},
                  {'S', "lunchend"},
                  {'W', "boyready"},
                  {'S', "boyreadyend"},
                  {'W', "boycar"},
                  {'W', "girlready"},
                  {'S', "girlreadyend"}},
                 {'W', "girlcar"}},
        Takeover{
            "the_husband",
            3,
            {{'W', "motherdress"}, {'S', "motherdressend"}, {'W', "husbandtalk"}, {'S', "husbandtalkend"}},
            {'W', "cofeemothercar"}},
        Takeover{"out_of_the_car", 2, {{'D', "dropschool"}, {'C', "cutscene8end"}}, {'D', "droppark"}},
        Takeover{"into_the_car",
                 2,
                 {{'D', "dropschool"},
                  {'C', "cutscene8end"},
                  {'D', "droppark"},
                  {'W', "feeddog"},
                  {'S', "feeddogend"}},
                 {'W', "backfeeddog"}}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace gameplay_test
