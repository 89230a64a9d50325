/*
 * Holds the script of the day as constant data and the lookups that read it. A task row ties a
 * trigger's tag to the controller that handles it, the guide path leading there, an optional
 * cutscene, and an optional step that runs after a delay; a second table holds what a level opens
 * with. A controller finds its row by tag when the spot is entered and again by step name when the
 * delayed step runs, so text belongs to the arrival and step_text to the step. Both tables live
 * for the whole run, so the pointers and spans handed out stay valid.
 */
#include "gameplay/day_table.hpp"

#include "gameplay/carplayerhandler.hpp"
#include "gameplay/playerhandler.hpp"

namespace gameplay {

// The names match the controllers' class names and serve as the first half of FieldRef::label().
// They are string literals, so the caller may keep the pointer.
const char* handler_name(Handler h) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point here
  // when a Handler is added.
  switch (h) {
    case Handler::Foot: return "playerhandler";
    case Handler::Car: return "carplayerhandler";
    case Handler::Clean: return "clean";
  }
  // Reached when h matches none of the cases, such as a number cast to Handler; it keeps the
  // function from ending without a value.
  return "?";
}

// Turns a table entry, which names a field of a class, into the address of that field in a live
// controller. FOOT(waytobrush) gives &p->waytobrush and CAR(waytoschool) gives &c->waytoschool.
// The controller that does not own the field is ignored, so it may be null. The result points into
// the controller and must not outlive it.
const fd::ObjRef* FieldRef::on(const playerhandler* p, const carplayerhandler* c) const {
  // An entry without a name stands for a field the row leaves out: "picklunch", for example, has a
  // guide path but no cutscene.
  if (!name) return nullptr;
  // This reads as (p && foot) ? address : nullptr. Both tests are needed, because applying ->* to
  // a null object or with a null member pointer is undefined behaviour.
  if (owner == Handler::Foot) return p && foot ? &(p->*foot) : nullptr;
  if (owner == Handler::Car) return c && car ? &(c->*car) : nullptr;
  // Handler::Clean ends up here, since a FieldRef carries member pointers for the walking and
  // driving controllers alone.
  return nullptr;
}

std::string FieldRef::label() const {
  // Gives, for example, "playerhandler.waytobrush", or an empty string for an entry without a
  // name. The first part is made a std::string because two C strings cannot be joined with +.
  return name ? std::string(handler_name(owner)) + "." + name : std::string();
}

namespace {

using H = Handler;
// The field is written once and yields both the name, through #f, and the member pointer, so the
// two cannot drift apart and a misspelled field fails to compile. The unused car pointer is set to
// null. Both macros are undefined after the tables.
#define FOOT(f) (FieldRef{Handler::Foot, #f, &playerhandler::f, nullptr})
// FOOT and CAR say which class holds the field, not which controller handles the row. "feeddog" is
// handled on foot, yet its path is CAR(waytofeeddog); "cofeeshopparking" is handled by the car,
// yet its path is FOOT(waytocofeeshop). Picking the macro from the row's handler would therefore
// be wrong for such rows.
#define CAR(f) (FieldRef{Handler::Car, #f, nullptr, &carplayerhandler::f})

// clang-format off
const DayTask kTasks[] = {
    // The roads, in every level.
    {.tag = "coin", .by = H::Car},
    {.tag = "checkpoint", .by = H::Car},

    // Level 0: the morning at home.
    {.level = 0, .tag = "brush", .by = H::Foot, .way = FOOT(waytobrush), .cutscene = FOOT(cutscene1),
     .step = "brushend", .delay = 6.18f, .step_text = "Now Go to the kitchen and prepare Launch"},
    {.level = 0, .tag = "preparelunch", .by = H::Foot, .way = FOOT(waytopreparelunch), .cutscene = FOOT(cutscene2),
     .step = "preparelunchend", .delay = 13.0f, .step_text = "Its time to wake up your Husband for office"},
    {.level = 0, .tag = "wakeupfather", .by = H::Foot, .way = FOOT(waytowakeuphusband), .cutscene = FOOT(cutscene3),
     .step = "wakeuphusbandend", .delay = 5.0f, .step_text = "Its time to wake up your Children for School"},
    {.level = 0, .tag = "wakeupchild", .by = H::Foot, .way = FOOT(waytowakeupchild), .cutscene = FOOT(cutscene4),
     .step = "wakeupchildend", .delay = 4.12f, .completes = true},

    // Level 1: breakfast and school uniforms.
    {.level = 1, .tag = "picklunch", .by = H::Foot, .way = FOOT(waytopicklunch),
     .text = "Mother Go To Serve BreakFast To Child"},
    {.level = 1, .tag = "servelunch", .by = H::Foot, .way = FOOT(waytoservelunch), .cutscene = FOOT(cutscene5),
     .step = "lunchend", .delay = 5.0f, .step_text = "Now its time to Harry Change Dress from School Uniform"},
    {.level = 1, .tag = "boyready", .by = H::Foot, .way = FOOT(waytochangeuni1), .cutscene = FOOT(cutscene6),
     .step = "boyreadyend", .delay = 4.5f, .step_text = "Harry now reach to the Car & going to School"},
    {.level = 1, .tag = "boycar", .by = H::Foot, .way = FOOT(waytocar1),
     .text = "Now its Time to Daughter Change Dress Into School Uniform"},
    {.level = 1, .tag = "girlready", .by = H::Foot, .way = FOOT(waytochangeuni2), .cutscene = FOOT(cutscene7),
     .step = "girlreadyend", .delay = 3.36f, .step_text = "Bella now reach to the Car & going to School"},
    {.level = 1, .tag = "girlcar", .by = H::Foot, .way = FOOT(waytocar2),
     .text = "Child is waiting for you reach the Car & drop Children from School"},
    {.level = 1, .tag = "mothercar", .by = H::Foot, .way = FOOT(waytocar3), .completes = true},

    // Level 2: the school run and the dog in the park.
    {.level = 2, .tag = "dropschool", .by = H::Car, .way = CAR(waytoschool), .by_car = true,
     .cutscene = CAR(cutscene8), .step = "cutscene8end", .delay = 3.1f, .step_text = "Mother Drive Car To Park"},
    {.level = 2, .tag = "droppark", .by = H::Car, .way = CAR(waytopark), .by_car = true,
     .text = "Now Reach to the Dog and give food"},
    {.level = 2, .tag = "feeddog", .by = H::Foot, .way = CAR(waytofeeddog), .cutscene = FOOT(cutscene9),
     .step = "feeddogend", .delay = 5.5f, .step_text = "Mother Back to Car After Feeding Dog"},
    {.level = 2, .tag = "backfeeddog", .by = H::Foot, .way = FOOT(waytocarfterfeeding),
     .text = "Drive Car & reach the home"},
    {.level = 2, .tag = "homefrompark", .by = H::Car, .way = CAR(waytohome), .by_car = true,
     .text = "Mother Go Inside the House and Change the Clothes", .completes = true},

    // Level 3: the coffee shop with the husband.
    {.level = 3, .tag = "motherdress", .by = H::Foot, .way = FOOT(waytochangemotherdress),
     .cutscene = FOOT(cutscene10), .step = "motherdressend", .delay = 5.0f,
     .step_text = "Mother Go Near Father To Ask For go To Cofee Shop"},
    {.level = 3, .tag = "husbandtalk", .by = H::Foot, .way = FOOT(waytofathertalk), .cutscene = FOOT(cutscene11),
     .step = "husbandtalkend", .delay = 6.23f, .step_text = "Mother Go to Car For Going To Cofee Shop"},
    {.level = 3, .tag = "cofeemothercar", .by = H::Foot, .way = FOOT(waytomothercar),
     .text = "Reach to the Car & go to Cofee Shop"},
    {.level = 3, .tag = "cofeefathercar", .by = H::Foot, .way = FOOT(waytofathercar),
     .text = " Now reach Cofee Shop drive safe"},
    {.level = 3, .tag = "cofeeshopparking", .by = H::Car, .way = FOOT(waytocofeeshop), .by_car = true,
     .cutscene = FOOT(cutscene12), .step = "cofeeshopend", .delay = 14.58f, .completes = true},

    // Level 4: the children picked up, cookies.
    {.level = 4, .tag = "backschoolparking", .by = H::Car, .way = CAR(waytoschoolfromshop), .by_car = true,
     .cutscene = CAR(cutscene14), .step = "cutscene14end", .delay = 3.43f,
     .step_text = "Mother Drive Car To Home For Drop Children"},
    {.level = 4, .tag = "backhomewithchild", .by = H::Car, .way = CAR(waytohomewithchild), .by_car = true,
     .text = "Mother Go Inside Home and Pickup Cookies"},
    {.level = 4, .tag = "pickbreakfast", .by = H::Foot, .way = CAR(waytopickbeakfast),
     .text = "Mother Serve Cookies go to the dining Table"},
    {.level = 4, .tag = "servebreakfast", .by = H::Foot, .way = CAR(waytoservebreakfast), .cutscene = CAR(cutscene15),
     .step = "breakfastend", .delay = 6.4f, .completes = true},

    // Level 5: yoga and cleaning.
    {.level = 5, .tag = "motherchangecloth2", .by = H::Foot, .way = FOOT(waytochangemothercloth),
     .cutscene = FOOT(cutscene38), .step = "motherchangecloth2end", .delay = 3.36f, .step_text = "Mother Go to Yoga"},
    {.level = 5, .tag = "yoga", .by = H::Foot, .way = FOOT(waytoyoga), .cutscene = FOOT(cutscene17),
     .step = "yogaend", .delay = 3.55f, .step_text = "Mother Go To Upstair To Pick Vacumn Cleaner "},
    {.level = 5, .tag = "pickvacumn", .by = H::Foot, .way = FOOT(waytopickvacumn),
     .text = "Mother reach the Unclean Room for Clean"},
    // The vacuum cleaner's counter meets every piece; the last one ends the level.
    {.level = 5, .tag = "Garbage", .by = H::Clean, .completes = true},

    // Level 6: the plumber picked up.
    {.level = 6, .tag = "pickcall", .by = H::Foot, .way = FOOT(waytopickcall), .cutscene = FOOT(cutscene18),
     .step = "callend", .delay = 4.5f, .text = "Mother Go To Car For PickUp Plumber ",
     .step_text = "Now reach the Car for PickUp Plumber "},
    {.level = 6, .tag = "motherplumbercar", .by = H::Foot, .way = FOOT(waytomotherplumbercar),
     .text = "Mother Drive Car For PickUp Plumber "},
    {.level = 6, .tag = "pickplumber", .by = H::Car, .way = FOOT(waytopickplumber), .by_car = true,
     .cutscene = FOOT(cutscene19), .step = "cutscene19end", .delay = 1.24f,
     .step_text = "Mother Drive Car To Home With Plumber"},
    {.level = 6, .tag = "backhomewithplumber", .by = H::Car, .way = FOOT(waybactohomewithplumber), .by_car = true,
     .text = "Mother Go Inside Home And SHow Issue to Plumber "},
    {.level = 6, .tag = "plumberissue", .by = H::Foot, .way = FOOT(waytoshowissue), .cutscene = FOOT(cutscene20),
     .step = "plumberissueend", .delay = 8.46f, .completes = true},

    // Level 7: the plumber dropped, pizza for dinner.
    {.level = 7, .tag = "motherdropplumbercar", .by = H::Foot, .way = FOOT(waytomotherdropplumbercar),
     .text = "Mother Drive Car for Drop Plumber "},
    {.level = 7, .tag = "dropplumber", .by = H::Car, .way = FOOT(waytodropplumber), .by_car = true,
     .cutscene = CAR(cutscene21), .step = "cutscene21end", .delay = 1.16f,
     .step_text = "Mother Drive Car To Pizza Shop For Buying Pizza"},
    {.level = 7, .tag = "store", .by = H::Car, .way = CAR(waytostore), .by_car = true,
     .text = "Mother Go Inside Pizza Shop  To Buy Pizza "},
    {.level = 7, .tag = "playerstore", .by = H::Foot, .way = CAR(waytoplayerstore), .cutscene = CAR(cutscene22),
     .step = "playerstoreend", .delay = 6.26f, .step_text = "Hurryup Now reach the Car and go to the home"},
    {.level = 7, .tag = "playerstoreback", .by = H::Foot, .way = CAR(waytoplayerstoreback),
     .text = "Mother Drive Car and reach to home "},
    {.level = 7, .tag = "backstore", .by = H::Car, .way = CAR(waytostoreback), .by_car = true,
     .text = "Mother Go Inside Home And Serve Pizza To Children "},
    {.level = 7, .tag = "servedinner", .by = H::Foot, .way = CAR(waytoservedinner), .cutscene = CAR(cutscene23),
     .step = "dinnerend", .delay = 6.26f, .completes = true},

    // Level 8: the gym.
    {.level = 8, .tag = "mothercarhospital", .by = H::Foot, .way = FOOT(waytohospitalcar),
     .text = "Drive Car to Gym For Exercise"},
    {.level = 8, .tag = "gymparking", .by = H::Car, .way = FOOT(waytogym), .by_car = true,
     .text = "Mother Go Inside Gym for Exercise "},
    {.level = 8, .tag = "thmail", .by = H::Foot, .way = FOOT(waytothreidmail), .cutscene = FOOT(cutscene40),
     .step = "thmailend", .delay = 4.57f, .step_text = "Now reach to the car and go Home"},
    {.level = 8, .tag = "thmailback", .by = H::Foot, .way = FOOT(waytothreidmailback),
     .text = "Mother Drive Car and reach the Home "},
    {.level = 8, .tag = "backhomeaftergym", .by = H::Car, .way = CAR(waytogymback), .by_car = true,
     .completes = true},

    // Level 9: bedtime.
    {.level = 9, .tag = "mothernightdress", .by = H::Foot, .way = FOOT(waytomothernightdress),
     .cutscene = FOOT(cutscene27), .step = "mothernightdressend", .delay = 3.0f,
     .step_text = "Mother its time to reach her Room For Sleep"},
    {.level = 9, .tag = "mothersleeping", .by = H::Foot, .way = FOOT(waytomothersleeping),
     .cutscene = FOOT(cutscene28), .step = "mothersleepingend", .delay = 3.41f,
     .step_text = "Son first Change Dress & Sleep"},
    {.level = 9, .tag = "boynightdress", .by = H::Foot, .way = FOOT(waytoboynightdress), .cutscene = FOOT(cutscene29),
     .step = "boynightdressend", .delay = 3.5f, .step_text = "Son Now go to the Room For Sleep"},
    {.level = 9, .tag = "boysleeping", .by = H::Foot, .way = FOOT(waytoboysleeping), .cutscene = FOOT(cutscene30),
     .step = "boysleepingend", .delay = 3.0f, .step_text = "Daughter first Change Dress & Sleep"},
    {.level = 9, .tag = "girlnightdress", .by = H::Foot, .way = FOOT(waytogirlnightdress),
     .cutscene = FOOT(cutscene31), .step = "girlnightdressend", .delay = 3.0f,
     .step_text = "Daughter Now go to the Room For Sleep"},
    {.level = 9, .tag = "girlsleeping", .by = H::Foot, .way = FOOT(waytogirlsleeping), .cutscene = FOOT(cutscene32),
     .step = "girlsleepingend", .delay = 3.5f, .completes = true},
};

// One row for each level from 0 to 9, found by its level value and not by its position. Level 6 is
// the one that also opens with a cutscene and a delayed step, "cutscene45end" with a delay of 5;
// the others give just a text.
const LevelOpening kOpenings[] = {
    {.level = 0, .text = "Mother Go to Brush Her Teeth"},
    {.level = 1, .text = "Mother go for Pickup BreakFast"},
    {.level = 2, .text = "Drive the Car Drop Children to School"},
    {.level = 3, .text = "Go inside the home and Change Dress"},
    {.level = 4, .text = "Mother Drive Car to School For Pickup Children"},
    {.level = 5, .text = "Mother now change dress for yoga"},
    {.level = 6, .text = "Mother reach & pick up the Phone call", .cutscene = FOOT(cutscene45),
     .step = "cutscene45end", .delay = 5.0f},
    {.level = 7, .text = "Mother now reach the Car for drop Plumber"},
    {.level = 8, .text = "Drive the Car For Gym"},
    {.level = 9, .text = "Now sleep time Change Night Dress For Sleeping "},
};
// clang-format on

#undef FOOT
#undef CAR

}  // namespace

// A view of the static array, without a copy; its length follows the array, so adding a row needs
// no count to be changed.
std::span<const DayTask> day_tasks() { return kTasks; }
std::span<const LevelOpening> level_openings() { return kOpenings; }

// The match is on handler and exact tag, including case: Clean with "Garbage" finds a row, Clean
// with "garbage" does not. The level is not part of the key, so a tag must be unique for its
// handler across all levels; with a duplicate, the earlier row would hide the later one.
const DayTask* find_task(Handler by, std::string_view tag) {
  for (const DayTask& t : kTasks)
    if (t.by == by && tag == t.tag) return &t;
  // A normal result for an unknown tag, so callers must test it;
  // carplayerhandler::on_trigger_enter logs it and stops.
  return nullptr;
}

// Leads from a delayed step back to the row that scheduled it: "brushend" finds the "brush" row,
// and with it the step_text to show. Step names must therefore be unique in the table, since the
// first match wins.
const DayTask* find_step(std::string_view step) {
  // Many rows have no step. The pointer is tested before the comparison because building a
  // string_view from a null pointer is undefined behaviour.
  for (const DayTask& t : kTasks)
    if (t.step && step == t.step) return &t;
  // Steps of the openings are not searched here: "cutscene45end" gives nullptr and has to go
  // through find_opening_step.
  return nullptr;
}

// Compares the level number instead of using it as an index, so a level such as -1 or 10 gives
// nullptr and cannot read past the table.
const LevelOpening* find_opening(int level) {
  for (const LevelOpening& o : kOpenings)
    if (o.level == level) return &o;
  return nullptr;
}

// The counterpart of find_step for the openings: "cutscene45end" returns the row of level 6.
const LevelOpening* find_opening_step(std::string_view step) {
  // Nine of the ten openings have no step, so the null test comes first here too.
  for (const LevelOpening& o : kOpenings)
    if (o.step && step == o.step) return &o;
  return nullptr;
}

// Builds a new vector that belongs to the caller, with the strings copied out of the table.
std::vector<std::string> day_tags() {
  // "Player" is put in by hand because no task row carries that tag.
  std::vector<std::string> tags = {"Player"};
  // The tags are grouped by handler in this order, and keep the table's order within a group. So
  // "brush" follows "Player", while "coin", the first row of the table, comes after "Garbage". A
  // handler absent from this list would have its tags left out.
  for (Handler h : {Handler::Foot, Handler::Clean, Handler::Car})
    for (const DayTask& t : kTasks)
      if (t.by == h) tags.emplace_back(t.tag);
  return tags;
}

}  // namespace gameplay
