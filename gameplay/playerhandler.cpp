/*
 * Plays the tasks reached on foot: entering a spot's trigger looks up its tag and runs the
 * matching at_ method with its row of the day table. A spot with a cutscene goes through
 * cutscene_start(), which hides the steered model and schedules the row's step; that step finds
 * the same row by its own name, then sets up play again or completes the level. Other spots act at
 * once. Progress lives in the scene itself: which paths, models and clothes are shown, where
 * player1 stands and which avatar is steered.
 */
#include "gameplay/playerhandler.hpp"

#include "gameplay/GamePlayHandler.hpp"
#include "gameplay/carplayerhandler.hpp"

using gameplay::CurrentLevel;

fd::Instance<playerhandler> playerhandler::instance{"playerhandler.instance"};

void playerhandler::awake() { instance = this; }

// Clears the instance only while it is still this object, so a player that has taken its place
// stays registered.
void playerhandler::on_destroy() { instance.clear_if(this); }

// ---- the opening of each level ----------------------------------------------------

namespace {
// Stands in for a level without a row: no text, no cutscene and no step, so callers can read the
// fields without a null check on the row. It is static because opening_of() returns a reference to
// it.
const gameplay::LevelOpening kNoOpening{};
const gameplay::LevelOpening& opening_of(int level) {
  const gameplay::LevelOpening* o = gameplay::find_opening(level);
  return o ? *o : kNoOpening;
}
}  // namespace

// Sets up the level in two parts. dress() puts on the clothes and writes the first instruction for
// levels 1 and 4 to 9; the branches here write it for levels 0, 2 and 3, which dress() leaves
// alone.
void playerhandler::start() {
  const int L = CurrentLevel(*this);
  const gameplay::LevelOpening& open = opening_of(L);
  if (GamePlayHandler* g = game()) show(g->InstructionBox);
  if (L == 0) {
    fade();
    write(open.text);
  }
  dress();
  // This level opens at the wheel, so the walking view is swapped for the driving one before the
  // car is placed at its start.
  if (L == 2) {
    hide(Garage);
    changetocar();
    write(open.text);
    move_to(car, carstartpos1);
  }
  if (L == 3) {
    write(open.text);
    // The car is held still while the player walks; changetocar() lets it go.
    car_kinematic(true);
  }
  if (L == 4) {
    if (playerhandler* self = walking()) self->changetocar();
  }
  if (L == 6) {
    // The level opens inside a cutscene, with the mother's model and the walking canvas hidden.
    // cutscene45end() shows both again.
    show(ref(open.cutscene));
    hide(motherchr1);
    hide(PlayerCanvas);
    if (open.step) invoke(open.step, open.delay);
    car_kinematic(true);
  }
  motheranim.set(object().get_component<fd::Animator>());
  if (!motheranim.get()) log_error("no Animator on its object for motheranim");
}

// Carries the clothes over from earlier levels. The mother puts on motherdress2 in level 3, so
// levels 4 and 5 open with it; she changes to motherdress3 in level 5, so levels 6 to 9 open with
// that. By level 9 the children also wear their second clothes, which its night tasks take off
// again.
void playerhandler::dress() {
  const int L = CurrentLevel(*this);
  const char* text = opening_of(L).text;
  switch (L) {
    case 1: write(text); break;
    case 4:
      show(motherdress2);
      hide(motherdress1);
      write(text);
      break;
    case 5:
      show(motherdress2);
      hide(motherdress1);
      write(text);
      break;
    case 6:
      show(motherdress3);
      hide(motherdress1);
      write(text);
      break;
    case 7:
      show(motherdress3);
      hide(motherdress1);
      hide(Garage);
      write(text);
      break;
    case 8:
      show(motherdress3);
      hide(motherdress1);
      write(text);
      break;
    case 9:
      show(motherdress3);
      show(girlcloth2);
      show(boycloth2);
      hide(motherdress1);
      hide(girlcloth1);
      hide(boyclothe1);
      write(text);
      break;
    default: break;
  }
}

// ---- walking and driving ----------------------------------------------------------

void playerhandler::changetocar() {
  input().release_all();  // the car is steered now: keys held for walking move nothing
  show(RccCamera);
  show(RccCanvas);
  hide(PlayerCamera);
  hide(PlayerCanvas);
  // Physics moves the car again from here.
  car_kinematic(false);
  // Only the mother's model is hidden. A caller whose driver is someone else has to hide that
  // model itself, as at_cofeefathercar() does.
  hide(motherchr1);
}

void playerhandler::changetoplayer() {
  // Keys held for driving would otherwise start the player walking at once.
  input().release_all();
  car_kinematic(true);
  show(PlayerCamera);
  show(PlayerCanvas);
  // Brings back the mother whoever was driving, so another character would have to be put back by
  // the caller.
  show(motherchr1);
  hide(RccCamera);
  hide(RccCanvas);
}

void playerhandler::FadeScreenOff() { fade_off(); }

// ---- shared patterns ----------------------------------------------------------------

void playerhandler::cutscene_start(const gameplay::DayTask& t, const fd::ObjRef& model, fd::Object& spot) {
  // Swaps play for the cutscene. The model passed here is the one the row's step has to show
  // again, unless the step hands play to another character.
  show(ref(t.cutscene));
  hide(ref(t.way));
  hide(model);
  hide(PlayerCanvas);
  // The spot is spent, so walking over the same place later does not start the task twice.
  destroy(spot);
  // The step runs after the row's delay and is found by name, so the name in the row has to match
  // a method of this controller.
  schedule(t);
}

// Takes the paths as pointers because some belong to the car controller and come from drv(), which
// gives nullptr when that controller is absent.
void playerhandler::into_car(const fd::ObjRef* path_off, const fd::ObjRef* path_on, fd::Object& spot) {
  destroy(spot);
  changetocar();
  hide(motherchr1);
  car_kinematic(false);
  hide(path_off);
  show(path_on);
}

// Undoes cutscene_start() and shows the path to the next spot. It needs the same row, for the
// cutscene to close, and the same model that was hidden.
void playerhandler::back_to_play(const gameplay::DayTask& t, const fd::ObjRef& model,
                                 const fd::ObjRef& path) {
  hide(ref(t.cutscene));
  show(model);
  show(path);
  show(PlayerCanvas);
  write(t.step_text);
  fade();
}

// A half turn about the vertical axis, relative to the current facing: a player who came in at 90
// degrees stands at 270. A second call would turn the player back.
void playerhandler::turn() {
  if (fd::Object* p = need(player1)) p->rotate({0.0f, 180.0f, 0.0f});
}

void playerhandler::anim_bool(const char* name, bool value) {
  if (fd::Animator* a = need(motheranim)) a->set_bool(name, value);
}

// Changes only which character is steered. The matching model has to be shown, and the last one
// hidden, by the caller or by a later step. PlayerBadge watches the avatar and announces the
// change.
void playerhandler::swap_avatar(const std::string& avatar) {
  // Another character is steered: keys held for the last one move nothing until let go.
  input().release_all();
  if (fd::Animator* a = need(playeranim)) a->avatar = avatar;
}

// Resolves a field of the car controller at the moment of use, so a path kept over there can be
// shown or hidden from here.
const fd::ObjRef* playerhandler::drv(fd::ObjRef carplayerhandler::*field) const {
  if (carplayerhandler* c = driving()) return &(c->*field);
  return nullptr;
}

// ---- the task spots -------------------------------------------------------------------

const std::unordered_map<std::string_view, playerhandler::Branch>& playerhandler::tasks() {
  // Tag to branch. A tag needs an entry here and a row played by Handler::Foot in the day table;
  // with the entry alone, on_trigger_enter() logs an error and does nothing else.
  static const std::unordered_map<std::string_view, Branch> table = {
      {"brush", &playerhandler::at_brush},
      {"preparelunch", &playerhandler::at_preparelunch},
      {"wakeupfather", &playerhandler::at_wakeupfather},
      {"wakeupchild", &playerhandler::at_wakeupchild},
      {"picklunch", &playerhandler::at_picklunch},
      {"servelunch", &playerhandler::at_servelunch},
      {"boyready", &playerhandler::at_boyready},
      {"boycar", &playerhandler::at_boycar},
      {"girlready", &playerhandler::at_girlready},
      {"girlcar", &playerhandler::at_girlcar},
      {"mothercar", &playerhandler::at_mothercar},
      {"feeddog", &playerhandler::at_feeddog},
      {"backfeeddog", &playerhandler::at_backfeeddog},
      {"motherdress", &playerhandler::at_motherdress},
      {"husbandtalk", &playerhandler::at_husbandtalk},
      {"cofeemothercar", &playerhandler::at_cofeemothercar},
      {"cofeefathercar", &playerhandler::at_cofeefathercar},
      {"pickbreakfast", &playerhandler::at_pickbreakfast},
      {"servebreakfast", &playerhandler::at_servebreakfast},
      {"motherchangecloth2", &playerhandler::at_motherchangecloth2},
      {"yoga", &playerhandler::at_yoga},
      {"pickvacumn", &playerhandler::at_pickvacumn},
      {"pickcall", &playerhandler::at_pickcall},
      {"motherplumbercar", &playerhandler::at_motherplumbercar},
      {"plumberissue", &playerhandler::at_plumberissue},
      {"motherdropplumbercar", &playerhandler::at_motherdropplumbercar},
      {"playerstore", &playerhandler::at_playerstore},
      {"playerstoreback", &playerhandler::at_playerstoreback},
      {"servedinner", &playerhandler::at_servedinner},
      {"mothercarhospital", &playerhandler::at_mothercarhospital},
      {"thmail", &playerhandler::at_thmail},
      {"thmailback", &playerhandler::at_thmailback},
      {"mothernightdress", &playerhandler::at_mothernightdress},
      {"mothersleeping", &playerhandler::at_mothersleeping},
      {"boynightdress", &playerhandler::at_boynightdress},
      {"boysleeping", &playerhandler::at_boysleeping},
      {"girlnightdress", &playerhandler::at_girlnightdress},
      {"girlsleeping", &playerhandler::at_girlsleeping},
  };
  return table;
}

void playerhandler::on_trigger_enter(fd::Collider& other) {
  const auto& table = tasks();
  auto it = table.find(other.object().tag());
  if (it == table.end()) return;  // not a task spot
  const gameplay::DayTask* t = gameplay::find_task(gameplay::Handler::Foot, it->first);
  // The branch is not run, so the spot stays in place and logs again on the next entry.
  if (!t) {
    log_error("the day table has no row for the spot '" + other.object().tag() + "'");
    return;
  }
  (this->*(it->second))(*t, other.object());
}

// Level 0.

void playerhandler::at_brush(const Task& t, fd::Object& spot) { cutscene_start(t, player1, spot); }

// Level 0 hides player1 itself rather than one model, so its steps show player1 again.
void playerhandler::at_preparelunch(const Task& t, fd::Object& spot) { cutscene_start(t, player1, spot); }

void playerhandler::at_wakeupfather(const Task& t, fd::Object& spot) { cutscene_start(t, player1, spot); }

void playerhandler::at_wakeupchild(const Task& t, fd::Object& spot) { cutscene_start(t, player1, spot); }

// Level 1.

void playerhandler::at_picklunch(const Task& t, fd::Object& spot) {
  // No cutscene plays here, so the spot does a step's work itself: it places the player, swaps the
  // paths and writes the next instruction.
  move_to(player1, pickpos);
  hide(waytopicklunch);
  show(waytoservelunch);
  // Holds the carrying pose until at_servelunch() sets it back to false, when breakfast1 is hidden
  // too.
  anim_bool("pickfood", true);
  show(breakfast1);
  hide(breakfast2);
  destroy(spot);
  fade();
  write(t.text);
}

void playerhandler::at_servelunch(const Task& t, fd::Object& spot) {
  cutscene_start(t, motherchr1, spot);
  anim_bool("pickfood", false);
  // The boy is steered from here, but his model and position come only with lunchend(), after the
  // cutscene.
  swap_avatar(boyavt);
  hide(breakfast1);
  fade();
}

void playerhandler::at_boyready(const Task& t, fd::Object& spot) {
  cutscene_start(t, boychar1, spot);
  // The change of clothes spans the cutscene: the old ones go here and boyreadyend() shows
  // boycloth2.
  hide(boyclothe1);
  turn();
}

void playerhandler::at_boycar(const Task& t, fd::Object& spot) {
  hide(waytocar1);
  show(waytochangeuni2);
  destroy(spot);
  // The boy hands over to the girl without a cutscene, so position, model, avatar and path all
  // change in this one call. Leaving one out would mix the two characters.
  move_to(player1, girl1pos);
  hide(boychar1);
  show(girlchr);
  write(t.text);
  swap_avatar(girlavt);
  fade();
}

void playerhandler::at_girlready(const Task& t, fd::Object& spot) {
  cutscene_start(t, girlchr, spot);
  hide(girlcloth1);
  turn();
}

// Hands play back to the mother, closing the round of level 1: mother, boy, girl, mother.
void playerhandler::at_girlcar(const Task& t, fd::Object& spot) {
  hide(waytocar2);
  show(waytocar3);
  hide(girlcloth2);
  show(motherchr1);
  hide(girlchr);
  destroy(spot);
  move_to(player1, mother1pos);
  swap_avatar(motheravt);
  write(t.text);
  fade();
}

// Ends the level on the spot, so there is no path to show and nothing is read from the row.
void playerhandler::at_mothercar(const Task&, fd::Object& spot) {
  complete();
  destroy(spot);
}

// Level 2.

void playerhandler::at_feeddog(const Task& t, fd::Object& spot) { cutscene_start(t, motherchr1, spot); }

// Does the work of into_car() by hand because two paths have to appear, one held here and one on
// the car controller, while into_car() takes a single one.
void playerhandler::at_backfeeddog(const Task& t, fd::Object& spot) {
  write(t.text);
  hide(waytocarfterfeeding);
  changetocar();
  hide(motherchr1);
  car_kinematic(false);
  show(waytohomefterfeeding);
  show(drv(&carplayerhandler::waytohome));
  destroy(spot);
}

// Level 3.

void playerhandler::at_motherdress(const Task& t, fd::Object& spot) {
  cutscene_start(t, motherchr1, spot);
  turn();
}

void playerhandler::at_husbandtalk(const Task& t, fd::Object& spot) {
  cutscene_start(t, motherchr1, spot);
  // The father standing in the scene is hidden during the talk; husbandtalkend() shows him again.
  hide(father);
}

void playerhandler::at_cofeemothercar(const Task& t, fd::Object& spot) {
  write(t.text);
  // The player becomes the father: the standing figure goes and the steerable model fatherchr1
  // takes over at fatherpos.
  hide(father);
  show(waytofathercar);
  hide(motherchr1);
  show(fatherchr1);
  move_to(player1, fatherpos);
  destroy(spot);
  swap_avatar(fatheravt);
}

void playerhandler::at_cofeefathercar(const Task& t, fd::Object& spot) {
  write(t.text);
  hide(waytofathercar);
  // changetocar() hides only the mother's model, so the father would be left standing outside the
  // car without this.
  hide(fatherchr1);
  hide(motherchr1);
  show(waytocofeeshop);
  changetocar();
  car_kinematic(false);
  destroy(spot);
}

// Level 4.

void playerhandler::at_pickbreakfast(const Task& t, fd::Object& spot) {
  write(t.text);
  move_to(player1, pickpos);
  // Position alone would keep the facing the player walked in with, so the facing is taken from
  // pickpos as well.
  turn_like(player1, pickpos);
  // Both paths of this errand are fields of the car controller, although the player is on foot.
  hide(drv(&carplayerhandler::waytopark));
  show(drv(&carplayerhandler::waytoservebreakfast));
  anim_bool("pickfood", true);
  show(lunch1);
  hide(lunch2);
  destroy(spot);
  fade();
}

void playerhandler::at_servebreakfast(const Task& t, fd::Object& spot) {
  cutscene_start(t, motherchr1, spot);
  anim_bool("pickfood", false);
  hide(breakfast1);
  fade();
}

// Level 5.

void playerhandler::at_motherchangecloth2(const Task& t, fd::Object& spot) {
  cutscene_start(t, motherchr1, spot);
  // The dress changes while her model is hidden, so motherchangecloth2end() only has to bring the
  // model back.
  hide(motherdress2);
  show(motherdress3);
  turn();
}

void playerhandler::at_yoga(const Task& t, fd::Object& spot) { cutscene_start(t, motherchr1, spot); }

void playerhandler::at_pickvacumn(const Task& t, fd::Object& spot) {
  write(t.text);
  destroy(spot);
  show(vacumn1);
  hide(vacumn2);
  // The path on to the cleaning is shown at once, as no cutscene stands between the two.
  show(waytocleanroom);
  hide(waytopickvacumn);
  fade();
  anim_bool("vacumnanim", true);
}

// Level 6.

void playerhandler::at_pickcall(const Task& t, fd::Object& spot) {
  // Written before the cutscene and replaced by the row's step_text when callend() runs.
  write(t.text);
  cutscene_start(t, motherchr1, spot);
}

void playerhandler::at_motherplumbercar(const Task& t, fd::Object& spot) {
  write(t.text);
  into_car(&waytomotherplumbercar, &waytopickplumber, spot);
}

void playerhandler::at_plumberissue(const Task& t, fd::Object& spot) { cutscene_start(t, motherchr1, spot); }

// Level 7.

void playerhandler::at_motherdropplumbercar(const Task& t, fd::Object& spot) {
  write(t.text);
  into_car(&waytomotherdropplumbercar, &waytodropplumber, spot);
}

void playerhandler::at_playerstore(const Task& t, fd::Object& spot) {
  cutscene_start(t, motherchr1, spot);
  // The seller is out of the scene during the cutscene and returns in playerstoreend().
  hide(pizzaseller);
  show(drv(&carplayerhandler::waytoplayerstoreback));
}

void playerhandler::at_playerstoreback(const Task& t, fd::Object& spot) {
  write(t.text);
  // Both paths are on the car controller, unlike in at_motherplumbercar(), where both are fields
  // of this class.
  into_car(drv(&carplayerhandler::waytoplayerstoreback), drv(&carplayerhandler::waytostoreback), spot);
}

void playerhandler::at_servedinner(const Task& t, fd::Object& spot) {
  cutscene_start(t, motherchr1, spot);
  // The box has been shown since playerstoreend() and goes as dinner is served.
  hide(pizzabox);
}

// Level 8.

void playerhandler::at_mothercarhospital(const Task& t, fd::Object& spot) {
  write(t.text);
  into_car(&waytohospitalcar, &waytogym, spot);
}

void playerhandler::at_thmail(const Task& t, fd::Object& spot) { cutscene_start(t, motherchr1, spot); }

void playerhandler::at_thmailback(const Task& t, fd::Object& spot) {
  write(t.text);
  // The path that ends is held here and the one that begins on the car controller.
  into_car(&waytothreidmailback, drv(&carplayerhandler::waytogymback), spot);
}

// Level 9.

void playerhandler::at_mothernightdress(const Task& t, fd::Object& spot) {
  cutscene_start(t, motherchr1, spot);
  // Back to motherdress1, which dress() hid when the level opened.
  hide(motherdress3);
  show(motherdress1);
  turn();
}

void playerhandler::at_mothersleeping(const Task& t, fd::Object& spot) {
  cutscene_start(t, motherchr1, spot);
}

void playerhandler::at_boynightdress(const Task& t, fd::Object& spot) {
  cutscene_start(t, boychar1, spot);
  // The reverse of the change in level 1: boycloth2 goes and boyclothe1 returns, both while
  // boychar1 is hidden.
  hide(boycloth2);
  show(boyclothe1);
  turn();
}

void playerhandler::at_boysleeping(const Task& t, fd::Object& spot) { cutscene_start(t, boychar1, spot); }

void playerhandler::at_girlnightdress(const Task& t, fd::Object& spot) {
  cutscene_start(t, girlchr, spot);
  hide(girlcloth2);
  show(girlcloth1);
  turn();
}

void playerhandler::at_girlsleeping(const Task& t, fd::Object& spot) { cutscene_start(t, girlchr, spot); }

// ---- the steps that end the cutscenes ------------------------------------------------
// Each reads its instruction from the row of the day table that scheduled it.

void playerhandler::brushend() {
  // The name given to task_of() is the key to the row, so renaming a step means changing the
  // method, this string and the row together.
  const Task& t = task_of("brushend");
  show(PlayerCanvas);
  fade();
  show(waytopreparelunch);
  hide(ref(t.cutscene));
  // at_brush() hid player1, so this is what gives the player a body again.
  show(player1);
  write(t.step_text);
}

void playerhandler::preparelunchend() {
  const Task& t = task_of("preparelunchend");
  show(PlayerCanvas);
  fade();
  show(waytowakeuphusband);
  hide(ref(t.cutscene));
  show(player1);
  write(t.step_text);
}

void playerhandler::wakeuphusbandend() {
  const Task& t = task_of("wakeuphusbandend");
  show(PlayerCanvas);
  show(waytowakeupchild);
  hide(ref(t.cutscene));
  show(player1);
  fade();
  write(t.step_text);
}

// The last step of level 0: it completes the level where the steps before it show a path and write
// an instruction.
void playerhandler::wakeupchildend() {
  const Task& t = task_of("wakeupchildend");
  show(PlayerCanvas);
  complete();
  hide(ref(t.cutscene));
  show(player1);
  fade();
}

void playerhandler::lunchend() {
  const Task& t = task_of("lunchend");
  show(waytochangeuni1);
  // The mother was already hidden by at_servelunch() and stays so: the boy, whose avatar was set
  // there, takes her place at boy1pos.
  hide(motherchr1);
  show(boychar1);
  hide(ref(t.cutscene));
  write(t.step_text);
  show(PlayerCanvas);
  fade();
  move_to(player1, boy1pos);
}

void playerhandler::boyreadyend() {
  const Task& t = task_of("boyreadyend");
  show(waytocar1);
  hide(ref(t.cutscene));
  show(boychar1);
  show(PlayerCanvas);
  // Completes the change begun in at_boyready(), which removed boyclothe1.
  show(boycloth2);
  write(t.step_text);
  fade();
}

void playerhandler::girlreadyend() {
  const Task& t = task_of("girlreadyend");
  show(waytocar2);
  hide(ref(t.cutscene));
  write(t.step_text);
  show(girlchr);
  show(PlayerCanvas);
  show(girlcloth2);
  fade();
}

// The path shown here leads to the spot of at_backfeeddog(), which hides it again.
void playerhandler::feeddogend() { back_to_play(task_of("feeddogend"), motherchr1, waytocarfterfeeding); }

void playerhandler::motherdressend() {
  back_to_play(task_of("motherdressend"), motherchr1, waytofathertalk);
  // Here the new dress goes on after the cutscene; dress() repeats this swap when levels 4 and 5
  // open.
  show(motherdress2);
  hide(motherdress1);
}

void playerhandler::husbandtalkend() {
  back_to_play(task_of("husbandtalkend"), motherchr1, waytomothercar);
  show(father);
}

// Play does not go on after this, so no model, path or instruction is brought back.
void playerhandler::breakfastend() { complete(); }

void playerhandler::motherchangecloth2end() {
  back_to_play(task_of("motherchangecloth2end"), motherchr1, waytoyoga);
}

void playerhandler::yogaend() { back_to_play(task_of("yogaend"), motherchr1, waytopickvacumn); }

void playerhandler::callend() { back_to_play(task_of("callend"), motherchr1, waytomotherplumbercar); }

// Closes the cutscene but leaves the model and canvas hidden, since the level ends here.
void playerhandler::plumberissueend() {
  hide(ref(task_of("plumberissueend").cutscene));
  complete();
}

// Written out instead of using back_to_play(), which takes its path by reference: this path comes
// from drv() as a pointer that can be null.
void playerhandler::playerstoreend() {
  const Task& t = task_of("playerstoreend");
  show(pizzaseller);
  write(t.step_text);
  show(motherchr1);
  show(PlayerCanvas);
  hide(ref(t.cutscene));
  show(drv(&carplayerhandler::waytoplayerstoreback));
  // The mother comes out carrying the box, so it appears together with the carrying pose.
  show(pizzabox);
  anim_bool("pickfood", true);
  fade();
}

void playerhandler::dinnerend() {
  hide(ref(task_of("dinnerend").cutscene));
  complete();
}

void playerhandler::thmailend() { back_to_play(task_of("thmailend"), motherchr1, waytothreidmailback); }

// Sets up the same things as back_to_play() but without the fade, as the player stays in place and
// keeps the same character.
void playerhandler::mothernightdressend() {
  const Task& t = task_of("mothernightdressend");
  write(t.step_text);
  hide(ref(t.cutscene));
  show(motherchr1);
  show(waytomothersleeping);
  show(PlayerCanvas);
}

// Hands play from the mother to the boy. Her model stays hidden, as cutscene_start() left it,
// while his model, position, avatar and path are set together.
void playerhandler::mothersleepingend() {
  const Task& t = task_of("mothersleepingend");
  write(t.step_text);
  hide(ref(t.cutscene));
  show(waytoboynightdress);
  show(boychar1);
  move_to(player1, boypos10);
  swap_avatar(boyavt);
  show(PlayerCanvas);
  fade();
}

// Ends a level's opening, not a task, so its row is looked up among the openings. Without a row
// the model and canvas still return. No text is written, as dress() has already written the
// level's instruction.
void playerhandler::cutscene45end() {
  if (const gameplay::LevelOpening* o = gameplay::find_opening_step("cutscene45end")) hide(ref(o->cutscene));
  show(motherchr1);
  show(PlayerCanvas);
}

void playerhandler::boynightdressend() {
  const Task& t = task_of("boynightdressend");
  write(t.step_text);
  hide(ref(t.cutscene));
  show(boychar1);
  show(waytoboysleeping);
  show(PlayerCanvas);
}

void playerhandler::boysleepingend() {
  const Task& t = task_of("boysleepingend");
  write(t.step_text);
  // The same handover as in mothersleepingend(), now from the boy to the girl at girlpos10.
  move_to(player1, girlpos10);
  hide(ref(t.cutscene));
  swap_avatar(girlavt);
  show(girlchr);
  show(waytogirlnightdress);
  show(PlayerCanvas);
  fade();
}

void playerhandler::girlnightdressend() {
  const Task& t = task_of("girlnightdressend");
  write(t.step_text);
  hide(ref(t.cutscene));
  show(girlchr);
  show(waytogirlsleeping);
  show(PlayerCanvas);
}

// The girl is the last one put to bed, so the level completes without another handover.
void playerhandler::girlsleepingend() { complete(); }

FD_REGISTER_COMPONENT(playerhandler)
