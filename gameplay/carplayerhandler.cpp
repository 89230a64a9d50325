/*
 * Runs the tasks that the player's car triggers on the roads. Entering a trigger looks its tag up
 * in a map of branches, then in the day table, and the branch gets that row together with the spot
 * it met. Branches with a cutscene park the car and schedule the row's step, and that step later
 * finds the same row by its step name and gives the car back or completes the level. Other
 * branches hand control to the walking player or complete the level at once. The walking
 * controller owns many of the guide paths and the driving controls, so they are reached through
 * foot().
 */
#include "gameplay/carplayerhandler.hpp"

#include <string>

#include "gameplay/GamePlayHandler.hpp"
#include "gameplay/playerhandler.hpp"

using gameplay::CurrentLevel;

fd::Instance<carplayerhandler> carplayerhandler::instance{"carplayerhandler.instance"};

void carplayerhandler::awake() { instance = this; }

void carplayerhandler::on_destroy() { instance.clear_if(this); }

void carplayerhandler::start() {
  // The AudioSource found on this object replaces whatever coinsound held before; without one,
  // coins still count but stay silent.
  coinsound.set(object().get_component<fd::AudioSource>());
  if (!coinsound.get()) log_error("no AudioSource on its object for coinsound");
  if (CurrentLevel(*this) == 4) move_to(playercar, carpos5);
}

// ---- shared steps -----------------------------------------------------------------

const fd::ObjRef* carplayerhandler::foot(fd::ObjRef playerhandler::*field) const {
  // Returns the address of the live field, not a copy, and the callers pass it straight to show,
  // hide or move_to, nullptr included.
  if (playerhandler* p = walking()) return &(p->*field);
  return nullptr;
}

// A kinematic body is not pushed by forces or collisions, so the car stays on the spot until
// car_kinematic(false), which release_car and cutscene21end call.
void carplayerhandler::park_at(const fd::ObjRef& spot) {
  move_to(playercar, spot);
  car_kinematic(true);
}

// The walking player is moved to playerpos5 before changetoplayer, so the switch happens with the
// player already in place.
void carplayerhandler::leave_car_at_home() {
  park_at(homepos);
  move_to(foot(&playerhandler::player1), &playerpos5);
  if (playerhandler* p = walking()) p->changetoplayer();
}

// A drop-off or pick-up: the car parked at `place`, the row's cutscene shown in place of
// its guide path and the driving controls, the spot gone, the row's step scheduled.
void carplayerhandler::park_for_cutscene(const Task& t, const fd::ObjRef& place, fd::Object& spot) {
  // The car is not given back here: for "dropschool" that happens in cutscene8end, scheduled with
  // the row's delay of 3.1.
  park_at(place);
  show(ref(t.cutscene));
  hide(ref(t.way));
  hide(foot(&playerhandler::RccCanvas));
  destroy(spot);
  schedule(t);
}

// The end of a drop-off or pick-up cutscene: the car is given back to the player.
void carplayerhandler::release_car(const Task& t) {
  // Uses step_text, the line for after the cutscene, not text, which is for arrival. The next
  // guide path is not touched here, because the branch that parked the car has already shown it.
  write(t.step_text);
  car_kinematic(false);
  hide(ref(t.cutscene));
  show(foot(&playerhandler::RccCanvas));
  fade();
}

// ---- the trigger table -----------------------------------------------------------------

const std::unordered_map<std::string_view, carplayerhandler::Branch>& carplayerhandler::tasks() {
  // Built once, on the first call. The keys are views of string literals, so they stay valid for
  // the whole run. A new spot needs an entry here and a row with the same tag, handled by Car, in
  // the day table.
  static const std::unordered_map<std::string_view, Branch> table = {
      {"coin", &carplayerhandler::at_coin},
      {"checkpoint", &carplayerhandler::at_checkpoint},
      {"dropschool", &carplayerhandler::at_dropschool},
      {"droppark", &carplayerhandler::at_droppark},
      {"homefrompark", &carplayerhandler::at_homefrompark},
      {"cofeeshopparking", &carplayerhandler::at_cofeeshopparking},
      {"backschoolparking", &carplayerhandler::at_backschoolparking},
      {"backhomewithchild", &carplayerhandler::at_backhomewithchild},
      {"pickplumber", &carplayerhandler::at_pickplumber},
      {"backhomewithplumber", &carplayerhandler::at_backhomewithplumber},
      {"dropplumber", &carplayerhandler::at_dropplumber},
      {"store", &carplayerhandler::at_store},
      {"backstore", &carplayerhandler::at_backstore},
      {"gymparking", &carplayerhandler::at_gymparking},
      {"backhomeaftergym", &carplayerhandler::at_backhomeaftergym},
  };
  return table;
}

void carplayerhandler::on_trigger_enter(fd::Collider& other) {
  const auto& table = tasks();
  auto it = table.find(other.object().tag());
  if (it == table.end()) return;  // not a spot of the roads
  // The handler is part of the lookup, so a tag that belongs to the walking player's rows is not
  // found here. For "store" this yields the level 7 row, and at_store then runs with it.
  const gameplay::DayTask* t = gameplay::find_task(gameplay::Handler::Car, it->first);
  if (!t) {
    log_error("the day table has no row for the spot '" + other.object().tag() + "'");
    return;
  }
  (this->*(it->second))(*t, other.object());
}

// The saved total grows first, so a missing text or sound cannot lose the coins. The text shows
// this component's own count, not the saved total: 30 becomes 40. The sound plays from the car's
// object, so destroying the coin does not cut it off.
void carplayerhandler::at_coin(const Task&, fd::Object& spot) {
  save_add("coins", 10);
  coins = gameplay::SaturatingAdd(coins, 10);
  if (fd::Text* t = need(cointext)) t->set_text(std::to_string(coins));
  destroy(spot);
  if (fd::AudioSource* s = need(coinsound)) s->play();
}

// Counts like a coin, but by 1 and without a sound.
void carplayerhandler::at_checkpoint(const Task&, fd::Object& spot) {
  save_add("checkpoint", 1);
  checkpoint = gameplay::SaturatingAdd(checkpoint, 1);
  if (fd::Text* t = need(checkpointcount)) t->set_text(std::to_string(checkpoint));
  destroy(spot);
}

// Level 2.

void carplayerhandler::at_dropschool(const Task& t, fd::Object& spot) {
  show(foot(&playerhandler::Garage));
  park_for_cutscene(t, schoolpos, spot);
  show(waytopark);
}

// The row has no cutscene or step, so nothing is scheduled: the car stays parked, the path to the
// dog replaces the one to the park, and the player goes on by foot.
void carplayerhandler::at_droppark(const Task& t, fd::Object& spot) {
  write(t.text);
  park_at(parkpos);
  destroy(spot);
  show(petfood);
  hide(parkparking);
  show(waytofeeddog);
  hide(waytopark);
  move_to(foot(&playerhandler::player1), &player1pos);
  if (playerhandler* p = walking()) p->changetoplayer();
}

void carplayerhandler::at_homefrompark(const Task& t, fd::Object&) {
  write(t.text);
  hide(foot(&playerhandler::waytohomefterfeeding));
  complete();
}

// Level 3.

void carplayerhandler::at_cofeeshopparking(const Task& t, fd::Object&) {
  // The car is frozen where it stands, with no move to a parking position. It is not released
  // afterwards either, since the scheduled step, cofeeshopend, completes the level.
  hide(foot(&playerhandler::waytocofeeshop));
  show(ref(t.cutscene));
  hide(foot(&playerhandler::RccCanvas));
  schedule(t);
  car_kinematic(true);
}

// Level 4.

void carplayerhandler::at_backschoolparking(const Task& t, fd::Object& spot) {
  park_for_cutscene(t, schoolpos, spot);
  show(waytohomewithchild);
}

// Arrival ends the driving part of the level: the next row, "pickbreakfast", belongs to the
// walking player, so its path is shown here.
void carplayerhandler::at_backhomewithchild(const Task& t, fd::Object& spot) {
  write(t.text);
  leave_car_at_home();
  destroy(spot);
  show(waytopickbeakfast);
  hide(waytohomewithchild);
}

// Level 6.

void carplayerhandler::at_pickplumber(const Task& t, fd::Object& spot) {
  park_for_cutscene(t, plumberpos, spot);
  show(foot(&playerhandler::waybactohomewithplumber));
}

void carplayerhandler::at_backhomewithplumber(const Task& t, fd::Object& spot) {
  write(t.text);
  leave_car_at_home();
  destroy(spot);
  hide(foot(&playerhandler::waybactohomewithplumber));
  show(foot(&playerhandler::waytoshowissue));
}

// Level 7.

void carplayerhandler::at_dropplumber(const Task& t, fd::Object& spot) {
  show(foot(&playerhandler::Garage));
  park_for_cutscene(t, plumberpos, spot);
  show(waytostore);
}

void carplayerhandler::at_store(const Task& t, fd::Object&) {
  // The spot is not destroyed, so without this flag passing it on the way back would move the car
  // to storepos again and put the player on foot.
  if (store_done_) return;
  store_done_ = true;
  write(t.text);
  move_to(playercar, storepos);
  move_to(foot(&playerhandler::player1), &storeplayerpos);
  car_kinematic(true);
  hide(foot(&playerhandler::waytodropplumber));
  hide(waytostore);
  show(waytoplayerstore);
  if (playerhandler* p = walking()) p->changetoplayer();
  hide(foot(&playerhandler::RccCanvas));
  fade();
}

void carplayerhandler::at_backstore(const Task& t, fd::Object& spot) {
  write(t.text);
  leave_car_at_home();
  destroy(spot);
  hide(waytostoreback);
  show(waytoservedinner);
  if (playerhandler* p = walking())
    if (fd::Animator* a = need(p->motheranim)) a->set_bool("pickfood", true);
  show(foot(&playerhandler::pizzabox));
  fade();
}

// Level 8.

void carplayerhandler::at_gymparking(const Task& t, fd::Object&) {
  // Same guard as in at_store, for the drive home from the gym.
  if (gymparking_done_) return;
  gymparking_done_ = true;
  write(t.text);
  move_to(playercar, gympos);
  turn_like(playercar, gympos);  // along the road, clear of the traffic in both lanes
  move_to(foot(&playerhandler::player1), &gymplayerpos);
  car_kinematic(true);
  hide(waytogym);
  show(foot(&playerhandler::waytothreidmail));
  if (playerhandler* p = walking()) p->changetoplayer();
  hide(foot(&playerhandler::RccCanvas));
  fade();
}

// The row has neither text nor step; arriving home is the end of the level.
void carplayerhandler::at_backhomeaftergym(const Task&, fd::Object&) { complete(); }

// ---- timed steps -----------------------------------------------------------------------
// Each reads its instruction from the row of the day table that scheduled it.

void carplayerhandler::cutscene8end() { release_car(task_of("cutscene8end")); }

void carplayerhandler::cofeeshopend() { complete(); }

void carplayerhandler::cutscene14end() { release_car(task_of("cutscene14end")); }

void carplayerhandler::cutscene19end() { release_car(task_of("cutscene19end")); }

// Does the work of release_car and also shows the path to the store, the next stop of level 7. The
// name passed to task_of must match the row's step exactly.
void carplayerhandler::cutscene21end() {
  const Task& t = task_of("cutscene21end");
  write(t.step_text);
  car_kinematic(false);
  hide(ref(t.cutscene));
  show(waytostore);
  show(foot(&playerhandler::RccCanvas));
  fade();
}

void carplayerhandler::FadeScreenOff() { fade_off(); }

FD_REGISTER_COMPONENT(carplayerhandler)
