// Every level played from its opening to its end through the task spots: the
// instructions in order, the delay of every timed step, the objects shown and hidden at
// the end, and the keys that "next" stores.
#include "gameplay_test.hpp"

namespace gameplay_test {
namespace {

// One move of a chain: walk the player ('W'), drive the car ('D') or sweep the vacuum
// ('G') into a spot, or wait for a timed step of the on-foot ('S') or driving ('C')
// controller, due `delay` s of game time after the previous move.
struct Move {
  char kind;
  // The spot for 'W' and 'D', or the scheduled method for 'S' and 'C'. 'G' moves may leave it
  // null, since the test builds their names from a counter.
  const char* name;
  // Read only for 'S' and 'C'. With 6.18, the step may run from 6.18 s up to one frame later.
  float delay = 0.0f;
};

struct Chain {
  // Runs from 0 to 9. It is also the value stored under "Unlock" before opening and the number
  // expected in the completion list.
  int level;
  std::vector<Move> moves;
  // Compared whole and in order, so a missing, repeated or extra instruction fails. Spelling and
  // leading or trailing spaces count too: the texts below must match what the game shows character
  // for character.
  std::vector<std::string> instructions;  // from the opening on
  // Only the objects listed are checked, and only after the pending fades have run out.
  std::vector<std::string> end_state;     // "name" shown, "!name" hidden, at the end
  // googletest finds this through argument-dependent lookup and prints "level 3" for a failing
  // parameter instead of its raw bytes.
  friend void PrintTo(const Chain& c, std::ostream* os) { *os << "level " << c.level; }
};

// Builds one chain per level, in level order. A timed step directly follows the move that must
// schedule it: "brush" has to leave "brushend" pending by the time the walk returns.
std::vector<Chain> Chains() {
  std::vector<Chain> c;
  c.push_back(
      {0,
       {{'W', "brush"},
        {'S', "brushend", 6.18f},
        {'W', "preparelunch"},
        {'S', "preparelunchend", 13.0f},
        {'W', "wakeupfather"},
        {'S', "wakeuphusbandend", 5.0f},
        {'W', "wakeupchild"},
        {'S', "wakeupchildend", 4.12f}},
       {"Mother Go to Brush Her Teeth", "Now Go to the kitchen and prepare Launch",
        "Its time to wake up your Husband for office", "Its time to wake up your Children for School"},
       {"player1", "PlayerCanvas", "!cutscene1", "!cutscene2", "!cutscene3", "!cutscene4", "!waytobrush",
        "!waytopreparelunch", "!waytowakeuphusband", "!waytowakeupchild"}});
  // Ends on a walk with no timed step after it, so reaching "mothercar" must complete the level by
  // itself. The two other car spots are likewise followed directly by the next walk.
  c.push_back({1,
               {{'W', "picklunch"},
                {'W', "servelunch"},
                {'S', "lunchend", 5.0f},
                {'W', "boyready"},
                {'S', "boyreadyend", 4.5f},
                {'W', "boycar"},
                {'W', "girlready"},
                {'S', "girlreadyend", 3.36f},
                {'W', "girlcar"},
                {'W', "mothercar"}},
               {"Mother go for Pickup BreakFast", "Mother Go To Serve BreakFast To Child",
                "Now its time to Harry Change Dress from School Uniform",
                "Harry now reach to the Car & going to School",
                "Now its Time to Daughter Change Dress Into School Uniform",
                "Bella now reach to the Car & going to School",
                "Child is waiting for you reach the Car & drop Children from School"},
               {"motherchr1",      "!boychar1",   "!girlchr",         "boycloth2",        "!boyclothe1",
                "!girlcloth1",     "!girlcloth2", "!breakfast1",      "!breakfast2",      "waytocar3",
                "!waytocar1",      "!waytocar2",  "!waytochangeuni1", "!waytochangeuni2", "!waytoservelunch",
                "!waytopicklunch", "!cutscene5",  "!cutscene6",       "!cutscene7",       "PlayerCanvas"}});
  // Alternates between driving and walking, so its two timed steps belong to different
  // controllers: "cutscene8end" is pending on the car, "feeddogend" on the player. It ends on a
  // drive, with the car's camera and canvas shown and the player's hidden.
  c.push_back({2,
               {{'D', "dropschool"},
                {'C', "cutscene8end", 3.1f},
                {'D', "droppark"},
                {'W', "feeddog"},
                {'S', "feeddogend", 5.5f},
                {'W', "backfeeddog"},
                {'D', "homefrompark"}},
               {"Drive the Car Drop Children to School", "Mother Drive Car To Park",
                "Now Reach to the Dog and give food", "Mother Back to Car After Feeding Dog",
                "Drive Car & reach the home", "Mother Go Inside the House and Change the Clothes"},
               {"RccCamera", "RccCanvas", "!PlayerCamera", "!PlayerCanvas", "!motherchr1", "Garage",
                "!cutscene8", "!cutscene9", "!waytoschool", "!waytopark", "!waytofeeddog", "waytohome",
                "!waytohomefterfeeding", "!waytocarfterfeeding", "petfood", "!parkparking"}});
  // No step of level 3 hides waytomothercar once the husband takes over: it stays up.
  c.push_back({3,
               {{'W', "motherdress"},
                {'S', "motherdressend", 5.0f},
                {'W', "husbandtalk"},
                {'S', "husbandtalkend", 6.23f},
                {'W', "cofeemothercar"},
                {'W', "cofeefathercar"},
                {'D', "cofeeshopparking"},
                {'C', "cofeeshopend", 14.58f}},
               {"Go inside the home and Change Dress", "Mother Go Near Father To Ask For go To Cofee Shop",
                "Mother Go to Car For Going To Cofee Shop", "Reach to the Car & go to Cofee Shop",
                " Now reach Cofee Shop drive safe"},
               {"motherdress2", "!motherdress1", "!father", "!fatherchr1", "!motherchr1", "cutscene12",
                "!cutscene10", "!cutscene11", "!waytocofeeshop", "!waytofathercar", "waytomothercar",
                "!waytofathertalk", "!waytochangemotherdress", "RccCamera", "!RccCanvas", "!PlayerCamera"}});
  // Starts in the car and ends on foot with a timed step. At the end the player's camera is shown
  // while both canvases are hidden.
  c.push_back(
      {4,
       {{'D', "backschoolparking"},
        {'C', "cutscene14end", 3.43f},
        {'D', "backhomewithchild"},
        {'W', "pickbreakfast"},
        {'W', "servebreakfast"},
        {'S', "breakfastend", 6.4f}},
       {"Mother Drive Car to School For Pickup Children", "Mother Drive Car To Home For Drop Children",
        "Mother Go Inside Home and Pickup Cookies", "Mother Serve Cookies go to the dining Table"},
       {"motherdress2", "!motherdress1", "cutscene15", "!motherchr1", "!PlayerCanvas", "PlayerCamera",
        "!RccCamera", "!RccCanvas", "lunch1", "!lunch2", "!breakfast1", "!waytoservebreakfast",
        "waytopickbeakfast", "!waytohomewithchild", "!waytoschoolfromshop", "!cutscene14"}});
  {
    // Kept in a local variable, unlike the other levels, because the sweeps are appended to its
    // moves before it is copied into the list.
    Chain five{5,
               {{'W', "motherchangecloth2"},
                {'S', "motherchangecloth2end", 3.36f},
                {'W', "yoga"},
                {'S', "yogaend", 3.55f},
                {'W', "pickvacumn"}},
               {"Mother now change dress for yoga", "Mother Go to Yoga",
                "Mother Go To Upstair To Pick Vacumn Cleaner ", "Mother reach the Unclean Room for Clean"},
               {"motherdress3", "!motherdress2", "!motherdress1", "vacumn1", "!vacumn2", "waytocleanroom",
                "!waytopickvacumn", "!waytoyoga", "!cutscene17", "!cutscene38", "cleantextpic", "motherchr1",
                "PlayerCanvas"}};
    // Adds ten sweeps to the five moves above, fifteen in all. The test numbers them itself, from
    // Garbage1 to Garbage10, so the name on the first is not used to find the spot. Completion may
    // come only with the tenth, because the test checks before each move that the level is still
    // running.
    for (int i = 1; i <= 10; ++i) five.moves.push_back({'G', i == 1 ? "Garbage1" : nullptr});
    c.push_back(five);
  }
  // The one chain that opens with a timed step. Nothing precedes "cutscene45end", so opening the
  // level must schedule it, and its 5 s are counted from the opening time.
  c.push_back(
      {6,
       {{'S', "cutscene45end", 5.0f},
        {'W', "pickcall"},
        {'S', "callend", 4.5f},
        {'W', "motherplumbercar"},
        {'D', "pickplumber"},
        {'C', "cutscene19end", 1.24f},
        {'D', "backhomewithplumber"},
        {'W', "plumberissue"},
        {'S', "plumberissueend", 8.46f}},
       {"Mother reach & pick up the Phone call", "Mother Go To Car For PickUp Plumber ",
        "Now reach the Car for PickUp Plumber ", "Mother Drive Car For PickUp Plumber ",
        "Mother Drive Car To Home With Plumber", "Mother Go Inside Home And SHow Issue to Plumber "},
       {"motherdress3", "!motherdress1", "!cutscene45", "!cutscene18", "!cutscene19", "!cutscene20",
        "!motherchr1", "!PlayerCanvas", "PlayerCamera", "!RccCamera", "!waytoshowissue",
        "!waybactohomewithplumber", "!waytopickplumber", "!waytomotherplumbercar", "!waytopickcall"}});
  // Has both kinds of timed step: 1.16 s on the car, then twice 6.26 s on the player. Each is
  // measured from its own preceding move, so the drives and walks between them add nothing to the
  // expected delays.
  c.push_back({7,
               {{'W', "motherdropplumbercar"},
                {'D', "dropplumber"},
                {'C', "cutscene21end", 1.16f},
                {'D', "store"},
                {'W', "playerstore"},
                {'S', "playerstoreend", 6.26f},
                {'W', "playerstoreback"},
                {'D', "backstore"},
                {'W', "servedinner"},
                {'S', "dinnerend", 6.26f}},
               {"Mother now reach the Car for drop Plumber", "Mother Drive Car for Drop Plumber ",
                "Mother Drive Car To Pizza Shop For Buying Pizza",
                "Mother Go Inside Pizza Shop  To Buy Pizza ", "Hurryup Now reach the Car and go to the home",
                "Mother Drive Car and reach to home ", "Mother Go Inside Home And Serve Pizza To Children "},
               {"motherdress3", "Garage", "!cutscene21", "!cutscene22", "!cutscene23", "!pizzabox",
                "pizzaseller", "!motherchr1", "!PlayerCanvas", "PlayerCamera", "!RccCamera",
                "!waytoservedinner", "!waytostoreback", "!waytoplayerstoreback", "!waytoplayerstore",
                "!waytostore", "!waytodropplumber", "!waytomotherdropplumbercar"}});
  // "waytogym" and "car.waytogym" are separate entries with opposite expectations: the first must
  // be shown, the second hidden. Only the leading '!' is removed before the lookup, so the dotted
  // name is passed on as written.
  c.push_back(
      {8,
       {{'W', "mothercarhospital"},
        {'D', "gymparking"},
        {'W', "thmail"},
        {'S', "thmailend", 4.57f},
        {'W', "thmailback"},
        {'D', "backhomeaftergym"}},
       {"Drive the Car For Gym", "Drive Car to Gym For Exercise", "Mother Go Inside Gym for Exercise ",
        "Now reach to the car and go Home", "Mother Drive Car and reach the Home "},
       {"motherdress3", "waytogym", "!car.waytogym", "waytogymback", "!waytothreidmailback",
        "!waytothreidmail", "!waytohospitalcar", "!cutscene40", "RccCamera", "RccCanvas", "!PlayerCamera",
        "!PlayerCanvas", "!motherchr1"}});
  // Six walks, each followed by its timed step on the player. As the last level, it is the one
  // from which "next" must lead to the main menu.
  c.push_back(
      {9,
       {{'W', "mothernightdress"},
        {'S', "mothernightdressend", 3.0f},
        {'W', "mothersleeping"},
        {'S', "mothersleepingend", 3.41f},
        {'W', "boynightdress"},
        {'S', "boynightdressend", 3.5f},
        {'W', "boysleeping"},
        {'S', "boysleepingend", 3.0f},
        {'W', "girlnightdress"},
        {'S', "girlnightdressend", 3.0f},
        {'W', "girlsleeping"},
        {'S', "girlsleepingend", 3.5f}},
       {"Now sleep time Change Night Dress For Sleeping ", "Mother its time to reach her Room For Sleep",
        "Son first Change Dress & Sleep", "Son Now go to the Room For Sleep",
        "Daughter first Change Dress & Sleep", "Daughter Now go to the Room For Sleep"},
       {"cutscene32",
        "!cutscene27",
        "!cutscene28",
        "!cutscene29",
        "!cutscene30",
        "!cutscene31",
        "motherdress1",
        "!motherdress3",
        "boyclothe1",
        "!boycloth2",
        "girlcloth1",
        "!girlcloth2",
        "!motherchr1",
        "!boychar1",
        "!girlchr",
        "!PlayerCanvas",
        "!waytogirlsleeping",
        "!waytogirlnightdress",
        "!waytoboysleeping",
        "!waytoboynightdress",
        "!waytomothersleeping",
        "!waytomothernightdress"}});
  return c;
}

// Joins the gameplay helpers with a chain as parameter. googletest builds a new fixture object for
// each chain.
class ChainTest : public GameplayTest, public ::testing::WithParamInterface<Chain> {};

// Replays the moves in order, timing each scheduled step against the move before it, then checks
// the final state and presses on to the next level. Checks that later moves depend on use ASSERT
// and stop the run; the others use EXPECT, so one run can report several differences.
TEST_P(ChainTest, PlaysFromOpeningToCompleteAndNextOpensTheFollowingLevel) {
  const Chain& chain = GetParam();
  // Stored before opening, so the value of level + 1 expected at the end shows that "next" raised
  // it by one.
  e().store().set_int("Unlock", chain.level);
  Open(chain.level);
  // Game time of the latest move. It starts at the opening so that a chain beginning with a timed
  // step has a reference point.
  double last = opened_at;
  int garbage = 0;
  for (const Move& m : chain.moves) {
    // A level that completes early stops the test here, before the next move. Null names are
    // replaced because streaming a null character pointer is undefined.
    ASSERT_TRUE(Completes().empty()) << "the level ended before " << (m.name ? m.name : "garbage");
    switch (m.kind) {
      case 'W': Walk(m.name); break;
      case 'D': Drive(m.name); break;
      case 'G': Sweep("Garbage" + std::to_string(++garbage)); break;
      case 'S':
      case 'C': {
        // The cast gives both branches the common base type, so a single reference can stand for
        // either controller.
        fd::Behaviour& owner = m.kind == 'S' ? static_cast<fd::Behaviour&>(Ph()) : Car();
        // Checked before running the step, so a step that was never scheduled is reported as such
        // and not as a wrong delay.
        ASSERT_TRUE(owner.is_invoking(m.name)) << m.name << " was not scheduled";
        const double took = RunStep(owner, m.name, last);
        EXPECT_GE(took, m.delay - 1e-6) << m.name;
        // Steps run on frame boundaries, so one may be up to a frame late. The 1e-6 on both bounds
        // absorbs rounding.
        EXPECT_LE(took, m.delay + kFrame + 1e-6) << m.name;
        break;
      }
    }
    // Updated after walks, drives and sweeps as well, so the time they take is not counted in the
    // next delay.
    last = e().time().time();
  }
  EXPECT_EQ(Instructions(), chain.instructions);
  // The list must hold exactly this one level, so completing twice fails as well.
  EXPECT_EQ(Completes(), std::vector<int>{chain.level});
  EXPECT_TRUE(Shown("CompletePanel"));
  EXPECT_FLOAT_EQ(e().time().time_scale(), 1.0f);

  // Every fade still pending hides the image again.
  run_seconds(3.5);
  EXPECT_FALSE(Shown("FadeImage"));
  for (const std::string& s : chain.end_state) {
    // "!cutscene1" gives want = false and the name "cutscene1"; an entry without '!' is used whole
    // and must be shown.
    const bool want = s[0] != '!';
    const std::string name = want ? s : s.substr(1);
    EXPECT_EQ(Shown(name), want) << name;
  }
  // Read after the wait, so errors raised by late fades count too.
  EXPECT_EQ(GameErrors(), std::vector<std::string>{});

  // The method is called by name and must be found. The ad is counted straight away, before
  // another frame runs.
  ASSERT_TRUE(e().call_method(Game(), "next", 0, "test"));
  EXPECT_EQ(AdCount("ShowMediationAd"), 1);
  // The scene name is read only after these two frames, once the change has had time to take
  // effect.
  e().run_frames(2);
  EXPECT_EQ(e().store().get_int("Levels"), chain.level + 1);
  EXPECT_EQ(e().store().get_int("Unlock"), chain.level + 1);
  // Level 9 still stores 10 under both keys but goes to the main menu; levels 0 to 8 open the
  // gameplay scene again.
  EXPECT_EQ(e().scenes().active_name(), chain.level == 9 ? "Main Menu" : "GamePlay");
}

// Names each case after its level, Level0 to Level9, so one level can be picked with a test
// filter. The names must stay unique, so two chains cannot share a level number.
INSTANTIATE_TEST_SUITE_P(EveryLevel, ChainTest, ::testing::ValuesIn(Chains()),
                         [](const auto& tc) { return "Level" + std::to_string(tc.param.level); });

}  // namespace
}  // namespace gameplay_test
