#pragma once
// The driving controller on the player's car: coins and checkpoints on the roads, and
// the task spots at the school, the park, the coffee shop, the plumber's, the pizza
// shop, the gym and home. The vehicle kit drives the car; this only parks and releases
// it (its rigid body's kinematic flag) and switches the driving camera and controls.
#include <string_view>
#include <unordered_map>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/ui/ui.hpp"
#include "gameplay/task_behaviour.hpp"

class carplayerhandler : public gameplay::TaskBehaviour {
 public:
  static fd::Instance<carplayerhandler> instance;

  fd::ObjRef playercar;
  int coins = 0;
  fd::CompRef<fd::Text> cointext;
  fd::CompRef<fd::AudioSource> coinsound;
  int checkpoint = 0;
  fd::CompRef<fd::Text> checkpointcount;
  fd::ObjRef schoolpos;
  fd::ObjRef parkpos;
  fd::ObjRef player1pos;
  fd::ObjRef waytoschool;
  fd::ObjRef waytopark;
  fd::ObjRef waytohome;
  fd::ObjRef waytofeeddog;
  fd::ObjRef waybacktofeeddog;
  fd::ObjRef cutscene8;
  fd::ObjRef schoolparking;
  fd::ObjRef parkparking;
  fd::ObjRef petfood;
  fd::ObjRef carpos5;
  fd::ObjRef waytoschoolfromshop;
  fd::ObjRef waytohomewithchild;
  fd::ObjRef waytopickbeakfast;
  fd::ObjRef waytoservebreakfast;
  fd::ObjRef cutscene14;
  fd::ObjRef cutscene15;
  fd::ObjRef homepos;
  fd::ObjRef playerpos5;
  fd::ObjRef plumberpos;
  fd::ObjRef storepos;
  fd::ObjRef cutscene21;
  fd::ObjRef cutscene22;
  fd::ObjRef cutscene23;
  fd::ObjRef waytostore;
  fd::ObjRef waytostoreback;
  fd::ObjRef waytoservedinner;
  fd::ObjRef waytoplayerstore;
  fd::ObjRef waytoplayerstoreback;
  fd::ObjRef storeplayerpos;
  fd::ObjRef gympos;
  fd::ObjRef waytogymback;
  fd::ObjRef waytogym;
  fd::ObjRef gymplayerpos;

  void awake() override;
  void on_destroy() override;
  void start() override;
  void on_trigger_enter(fd::Collider& other) override;

  // Steps called by name.
  void cutscene8end();
  void cofeeshopend();
  void cutscene14end();
  void cutscene19end();
  void cutscene21end();
  void FadeScreenOff();

  static void reflect(fd::ClassBuilder<carplayerhandler>& c) {
    c.field("playercar", &carplayerhandler::playercar)
        .field("coins", &carplayerhandler::coins)
        .field("cointext", &carplayerhandler::cointext)
        .field("coinsound", &carplayerhandler::coinsound, fd::Optional)
        .field("checkpoint", &carplayerhandler::checkpoint)
        .field("checkpointcount", &carplayerhandler::checkpointcount)
        .field("schoolpos", &carplayerhandler::schoolpos)
        .field("parkpos", &carplayerhandler::parkpos)
        .field("player1pos", &carplayerhandler::player1pos)
        .field("waytoschool", &carplayerhandler::waytoschool)
        .field("waytopark", &carplayerhandler::waytopark)
        .field("waytohome", &carplayerhandler::waytohome)
        .field("waytofeeddog", &carplayerhandler::waytofeeddog)
        .field("waybacktofeeddog", &carplayerhandler::waybacktofeeddog, fd::Optional)
        .field("cutscene8", &carplayerhandler::cutscene8)
        .field("schoolparking", &carplayerhandler::schoolparking, fd::Optional)
        .field("parkparking", &carplayerhandler::parkparking)
        .field("petfood", &carplayerhandler::petfood)
        .field("carpos5", &carplayerhandler::carpos5)
        .field("waytoschoolfromshop", &carplayerhandler::waytoschoolfromshop)
        .field("waytohomewithchild", &carplayerhandler::waytohomewithchild)
        .field("waytopickbeakfast", &carplayerhandler::waytopickbeakfast)
        .field("waytoservebreakfast", &carplayerhandler::waytoservebreakfast)
        .field("cutscene14", &carplayerhandler::cutscene14)
        .field("cutscene15", &carplayerhandler::cutscene15)
        .field("homepos", &carplayerhandler::homepos)
        .field("playerpos5", &carplayerhandler::playerpos5)
        .field("plumberpos", &carplayerhandler::plumberpos)
        .field("storepos", &carplayerhandler::storepos)
        .field("cutscene21", &carplayerhandler::cutscene21)
        .field("cutscene22", &carplayerhandler::cutscene22)
        .field("cutscene23", &carplayerhandler::cutscene23)
        .field("waytostore", &carplayerhandler::waytostore)
        .field("waytostoreback", &carplayerhandler::waytostoreback)
        .field("waytoservedinner", &carplayerhandler::waytoservedinner)
        .field("waytoplayerstore", &carplayerhandler::waytoplayerstore)
        .field("waytoplayerstoreback", &carplayerhandler::waytoplayerstoreback)
        .field("storeplayerpos", &carplayerhandler::storeplayerpos)
        .field("gympos", &carplayerhandler::gympos)
        .field("waytogymback", &carplayerhandler::waytogymback)
        .field("waytogym", &carplayerhandler::waytogym)
        .field("gymplayerpos", &carplayerhandler::gymplayerpos)
        .method("cutscene8end", &carplayerhandler::cutscene8end)
        .method("cofeeshopend", &carplayerhandler::cofeeshopend)
        .method("cutscene14end", &carplayerhandler::cutscene14end)
        .method("cutscene19end", &carplayerhandler::cutscene19end)
        .method("cutscene21end", &carplayerhandler::cutscene21end)
        .method("FadeScreenOff", &carplayerhandler::FadeScreenOff);
  }

 private:
  using Task = gameplay::DayTask;
  // A spot's branch, given the spot's row of the day table.
  using Branch = void (carplayerhandler::*)(const Task& t, fd::Object& spot);
  static const std::unordered_map<std::string_view, Branch>& tasks();

  void park_at(const fd::ObjRef& spot);
  // Parks at `place` and opens the row's cutscene (shown, its guide path and the driving
  // controls hidden, the spot destroyed, the row's step scheduled).
  void park_for_cutscene(const Task& t, const fd::ObjRef& place, fd::Object& spot);
  void leave_car_at_home();
  // The end of the row's cutscene: its step text, the car released, the controls back.
  void release_car(const Task& t);
  // A field of the on-foot controller (nullptr, logged, when it is missing).
  const fd::ObjRef* foot(fd::ObjRef playerhandler::*field) const;

  void at_coin(const Task& t, fd::Object& spot);
  void at_checkpoint(const Task& t, fd::Object& spot);
  void at_dropschool(const Task& t, fd::Object& spot);
  void at_droppark(const Task& t, fd::Object& spot);
  void at_homefrompark(const Task& t, fd::Object& spot);
  void at_cofeeshopparking(const Task& t, fd::Object& spot);
  void at_backschoolparking(const Task& t, fd::Object& spot);
  void at_backhomewithchild(const Task& t, fd::Object& spot);
  void at_pickplumber(const Task& t, fd::Object& spot);
  void at_backhomewithplumber(const Task& t, fd::Object& spot);
  void at_dropplumber(const Task& t, fd::Object& spot);
  void at_store(const Task& t, fd::Object& spot);
  void at_backstore(const Task& t, fd::Object& spot);
  void at_gymparking(const Task& t, fd::Object& spot);
  void at_backhomeaftergym(const Task& t, fd::Object& spot);

  // "store" and "gymparking" keep their spot (the way back passes through it): once their
  // row has run, entering the spot again does nothing, as for the spots that go away.
  bool store_done_ = false;
  bool gymparking_done_ = false;
};
