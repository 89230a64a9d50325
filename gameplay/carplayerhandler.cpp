#include "gameplay/carplayerhandler.hpp"

#include <string>

#include "gameplay/GamePlayHandler.hpp"
#include "gameplay/playerhandler.hpp"

using gameplay::CurrentLevel;

fd::Instance<carplayerhandler> carplayerhandler::instance{"carplayerhandler.instance"};

void carplayerhandler::awake() { instance = this; }

void carplayerhandler::on_destroy() { instance.clear_if(this); }

void carplayerhandler::start() {
  Doing d(this, "start");
  coinsound.set(object().get_component<fd::AudioSource>());
  if (!coinsound.get())
    log().error("carplayerhandler on '" + object().name() + "': no AudioSource on its object for coinsound");
  if (CurrentLevel(*this) == 4) move_to(playercar, carpos5);
}

// ---- shared steps -----------------------------------------------------------------

const fd::ObjRef* carplayerhandler::foot(fd::ObjRef playerhandler::*field) const {
  if (playerhandler* p = walking()) return &(p->*field);
  return nullptr;
}

void carplayerhandler::park_at(const fd::ObjRef& spot) {
  move_to(playercar, spot);
  car_kinematic(true);
}

void carplayerhandler::leave_car_at_home() {
  park_at(homepos);
  move_to(foot(&playerhandler::player1), &playerpos5);
  if (playerhandler* p = walking()) p->changetoplayer();
}

// The end of a drop-off or pick-up cutscene: the car is given back to the player.
void carplayerhandler::release_car(std::string_view text, const fd::ObjRef* cutscene) {
  write(text);
  car_kinematic(false);
  hide(cutscene);
  show(foot(&playerhandler::RccCanvas));
  fade();
}

// ---- the trigger table -----------------------------------------------------------------

const std::unordered_map<std::string_view, carplayerhandler::Branch>& carplayerhandler::tasks() {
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
  Doing d(this, "on_trigger_enter");
  const auto& table = tasks();
  auto it = table.find(other.object().tag());
  if (it == table.end()) return;  // not a spot of the roads
  (this->*(it->second))(other.object());
}

void carplayerhandler::at_coin(fd::Object& spot) {
  save_int("coins", gameplay::SaturatingAdd(store().get_int("coins"), 10));
  coins = gameplay::SaturatingAdd(coins, 10);
  if (fd::Text* t = need(cointext)) t->set_text(std::to_string(coins));
  destroy(spot);
  if (fd::AudioSource* s = need(coinsound)) s->play();
}

void carplayerhandler::at_checkpoint(fd::Object& spot) {
  save_int("checkpoint", gameplay::SaturatingAdd(store().get_int("checkpoint"), 1));
  checkpoint = gameplay::SaturatingAdd(checkpoint, 1);
  if (fd::Text* t = need(checkpointcount)) t->set_text(std::to_string(checkpoint));
  destroy(spot);
}

// Level 2.

void carplayerhandler::at_dropschool(fd::Object& spot) {
  show(foot(&playerhandler::Garage));
  park_at(schoolpos);
  show(cutscene8);
  destroy(spot);
  hide(foot(&playerhandler::RccCanvas));
  invoke("cutscene8end", 3.1f);
  hide(waytoschool);
  show(waytopark);
}

void carplayerhandler::at_droppark(fd::Object& spot) {
  write("Now Reach to the Dog and give food");
  park_at(parkpos);
  destroy(spot);
  show(petfood);
  hide(parkparking);
  show(waytofeeddog);
  hide(waytopark);
  move_to(foot(&playerhandler::player1), &player1pos);
  if (playerhandler* p = walking()) p->changetoplayer();
}

void carplayerhandler::at_homefrompark(fd::Object&) {
  write("Mother Go Inside the House and Change the Clothes");
  hide(foot(&playerhandler::waytohomefterfeeding));
  complete();
}

// Level 3.

void carplayerhandler::at_cofeeshopparking(fd::Object&) {
  hide(foot(&playerhandler::waytocofeeshop));
  show(foot(&playerhandler::cutscene12));
  hide(foot(&playerhandler::RccCanvas));
  invoke("cofeeshopend", 14.58f);
  car_kinematic(true);
}

// Level 4.

void carplayerhandler::at_backschoolparking(fd::Object& spot) {
  park_at(schoolpos);
  show(cutscene14);
  hide(foot(&playerhandler::RccCanvas));
  destroy(spot);
  invoke("cutscene14end", 3.43f);
  hide(waytoschoolfromshop);
  show(waytohomewithchild);
}

void carplayerhandler::at_backhomewithchild(fd::Object& spot) {
  write("Mother Go Inside Home and Pickup Cookies");
  leave_car_at_home();
  destroy(spot);
  show(waytopickbeakfast);
  hide(waytohomewithchild);
}

// Level 6.

void carplayerhandler::at_pickplumber(fd::Object& spot) {
  show(foot(&playerhandler::cutscene19));
  park_at(plumberpos);
  hide(foot(&playerhandler::waytopickplumber));
  show(foot(&playerhandler::waybactohomewithplumber));
  invoke("cutscene19end", 1.24f);
  hide(foot(&playerhandler::RccCanvas));
  destroy(spot);
}

void carplayerhandler::at_backhomewithplumber(fd::Object& spot) {
  write("Mother Go Inside Home And SHow Issue to Plumber ");
  leave_car_at_home();
  destroy(spot);
  hide(foot(&playerhandler::waybactohomewithplumber));
  show(foot(&playerhandler::waytoshowissue));
}

// Level 7.

void carplayerhandler::at_dropplumber(fd::Object& spot) {
  show(foot(&playerhandler::Garage));
  show(cutscene21);
  park_at(plumberpos);
  hide(foot(&playerhandler::waytodropplumber));
  show(waytostore);
  hide(foot(&playerhandler::RccCanvas));
  invoke("cutscene21end", 1.16f);
  destroy(spot);
}

void carplayerhandler::at_store(fd::Object&) {
  if (store_done_) return;
  store_done_ = true;
  write("Mother Go Inside Pizza Shop  To Buy Pizza ");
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

void carplayerhandler::at_backstore(fd::Object& spot) {
  write("Mother Go Inside Home And Serve Pizza To Children ");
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

void carplayerhandler::at_gymparking(fd::Object&) {
  if (gymparking_done_) return;
  gymparking_done_ = true;
  write("Mother Go Inside Gym for Exercise ");
  move_to(playercar, gympos);
  move_to(foot(&playerhandler::player1), &gymplayerpos);
  car_kinematic(true);
  hide(waytogym);
  show(foot(&playerhandler::waytothreidmail));
  if (playerhandler* p = walking()) p->changetoplayer();
  hide(foot(&playerhandler::RccCanvas));
  fade();
}

void carplayerhandler::at_backhomeaftergym(fd::Object&) { complete(); }

// ---- timed steps -----------------------------------------------------------------------

void carplayerhandler::cutscene8end() {
  Doing d(this, "cutscene8end");
  release_car("Mother Drive Car To Park", &cutscene8);
}

void carplayerhandler::cofeeshopend() {
  Doing d(this, "cofeeshopend");
  complete();
}

void carplayerhandler::cutscene14end() {
  Doing d(this, "cutscene14end");
  release_car("Mother Drive Car To Home For Drop Children", &cutscene14);
}

void carplayerhandler::cutscene19end() {
  Doing d(this, "cutscene19end");
  release_car("Mother Drive Car To Home With Plumber", foot(&playerhandler::cutscene19));
}

void carplayerhandler::cutscene21end() {
  Doing d(this, "cutscene21end");
  write("Mother Drive Car To Pizza Shop For Buying Pizza");
  car_kinematic(false);
  hide(cutscene21);
  show(waytostore);
  show(foot(&playerhandler::RccCanvas));
  fade();
}

void carplayerhandler::FadeScreenOff() {
  Doing d(this, "FadeScreenOff");
  fade_off();
}

FD_REGISTER_COMPONENT(carplayerhandler)
