/*
 * Runs the on-foot tasks as a chain of two halves. A task spot's branch, found through tasks(),
 * receives its row of the day table, opens the cutscene and schedules the row's step; that step
 * later runs by name, looks up the same table with task_of() and hands play back. The two halves
 * share no local data, so what passes between them is the table row and the object references held
 * here. Because steps and FadeScreenOff are called by name, each has to be registered in reflect()
 * under the exact name used by the caller.
 */
#pragma once
// The mother on foot: sits on the walking player, opens each level, switches between
// walking and driving, plays the on-foot task spots and the steps that end their cutscenes.
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/anim/animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "gameplay/task_behaviour.hpp"

// The scene fields are public because code outside the class reads them: TaskBehaviour::ref()
// resolves a table entry owned by Handler::Foot to a field of this object, and walking() hands the
// whole object to the other controllers. Making a field private or removing it can therefore break
// a table row as well as this class.
class playerhandler : public gameplay::TaskBehaviour {
 public:
  // These are references to scene objects, so any of them can come back null; go through need(),
  // show() or hide(), which log a missing one and carry on. Camera and canvas come in two pairs,
  // one for each mode that changetocar() and changetoplayer() switch between.
  fd::ObjRef player1, PlayerCamera, PlayerCanvas, RccCamera, RccCanvas, controller, InstructionPanel, Garage;
  // Showing a guide path also steers the on-screen marker. WayGuide collects objects at start
  // whose own name begins with "wayto" and that have children, then follows the one that became
  // visible last. It looks at the object's name, not at the field's, so renaming the scene object
  // can drop it from the guide. Hide the finished path too: if it stays visible, WayGuide can fall
  // back to it once the newer one is hidden.
  fd::ObjRef waytobrush, waytopreparelunch, waytowakeuphusband, waytowakeupchild;
  // The numbers are part of the names and not an index. This class holds 1 to 7, 9 to 12, 17 to
  // 20, 27 to 32, 38, 40 and 45, so the next cutscene can't be found by adding one; the table row
  // says which one belongs to a task.
  fd::ObjRef cutscene1, cutscene2, cutscene3, cutscene4;
  fd::ObjRef waytopicklunch, waytoservelunch, waytochangeuni1, waytochangeuni2, waytocar1, waytocar2,
      waytocar3;
  fd::ObjRef cutscene5, cutscene6, cutscene7;
  fd::ObjRef breakfast1, breakfast2;
  fd::ObjRef boyclothe1, boycloth2;
  fd::ObjRef girlcloth1, girlcloth2;
  fd::ObjRef motherchr1, girlchr, boychar1;
  // Placing a character fully on a marker takes two calls, move_to() for the position and
  // turn_like() for the rotation. Each does nothing unless both the character and the marker
  // resolve.
  fd::ObjRef mother1pos, boy1pos, girl1pos, pickpos;
  // Component references go through the template form of need(), which logs and returns null just
  // as the object form does, so test the result before using the animator.
  fd::CompRef<fd::Animator> motheranim, playeranim;
  // Plain strings, unlike the references around them: need() checks only object and component
  // references, so a wrong value here isn't reported by it.
  std::string boyavt, girlavt, motheravt, fatheravt;
  fd::ObjRef cutscene9, waytocarfterfeeding, car, carstartpos1, waytohomefterfeeding;
  fd::ObjRef cutscene10, waytochangemotherdress, waytofathertalk, waytofatherdress;
  fd::ObjRef waytomothercar, waytofathercar, waytocofeeshop;
  fd::ObjRef motherdress1, motherdress2;
  fd::ObjRef cutscene11, father, fatherpos, fatherchr1, cutscene12;
  fd::ObjRef lunch1, lunch2;
  // WayGuide treats a path as a cleaning round when, at start, one of its points lies less than
  // 0.5 units from an object tagged Garbage. From that point on it leads to the nearest piece
  // left, and to the path's end when none is. A piece 0.4 away from a point counts and one 0.6
  // away doesn't, so moving points or pieces changes the guidance.
  fd::ObjRef waytochangemothercloth, waytoyoga, waytopickvacumn, waytocleanroom;
  fd::ObjRef vacumn1, vacumn2;
  fd::ObjRef cutscene17, cutscene38;
  fd::ObjRef motherdress3;
  fd::ObjRef waytopickcall, waytomotherplumbercar, waytopickplumber, waybactohomewithplumber, waytoshowissue;
  fd::ObjRef cutscene18, cutscene19, cutscene20;
  fd::ObjRef waterparticle;
  fd::ObjRef cutscene45;
  fd::ObjRef waytodropplumber, waytomotherdropplumbercar;
  fd::ObjRef pizzabox, pizzaseller;
  fd::ObjRef waytohospitalcar, waytogym;
  fd::ObjRef cutscene40;
  fd::ObjRef waytothreidmail, waytothreidmailback;
  fd::ObjRef waytomothernightdress, waytomothersleeping, waytoboysleeping, waytogirlsleeping,
      waytoboynightdress, waytogirlnightdress;
  fd::ObjRef cutscene27, cutscene28, cutscene29, cutscene30, cutscene31, cutscene32;
  fd::ObjRef boypos10, girlpos10;

  // Read by TaskBehaviour::walking(), which logs an error when it is empty. Code running inside
  // this object doesn't depend on it for its own table fields, since ref() uses `this` for those.
  static fd::Instance<playerhandler> instance;

  void awake() override;
  void on_destroy() override;
  void start() override;
  // The collider can belong to something that is no task spot, so a lookup in tasks() has to allow
  // for finding nothing.
  void on_trigger_enter(fd::Collider& other) override;

  void dress();
  void changetocar();
  void changetoplayer();
  // TaskBehaviour::fade() calls this by its literal name 3 seconds after showing the fade image.
  // Without the method, or without its entry in reflect(), nothing would take the image down
  // again.
  void FadeScreenOff();

  // Steps called by name when a cutscene ends.
  void brushend();
  // A step takes no arguments because it is called by name alone; it gets its row back by passing
  // its own name to task_of(). The name must thus agree in the table row, in reflect() and in that
  // call. With a mismatch in the lookup, task_of() logs an error and returns an empty row.
  void preparelunchend();
  void wakeuphusbandend();
  void wakeupchildend();
  void lunchend();
  void boyreadyend();
  void girlreadyend();
  void feeddogend();
  void motherdressend();
  void husbandtalkend();
  void breakfastend();
  void motherchangecloth2end();
  void yogaend();
  void callend();
  void plumberissueend();
  void playerstoreend();
  void dinnerend();
  void thmailend();
  void mothernightdressend();
  void mothersleepingend();
  void cutscene45end();
  void boynightdressend();
  void boysleepingend();
  void girlnightdressend();
  void girlsleepingend();

  // The strings are what the rest of the program looks fields and methods up by, and the compiler
  // doesn't check them against the members. Keep the odd spellings, such as "waytocarfterfeeding"
  // and "boyclothe1", in step on both sides. A new field or step needs its own line here.
  static void reflect(fd::ClassBuilder<playerhandler>& c) {
    // Five fields carry fd::Optional: controller, InstructionPanel, motheranim, waytofatherdress
    // and waterparticle. The mark doesn't silence need(), which logs any empty reference, so test
    // an optional field first where being unset is normal.
    c.field("player1", &playerhandler::player1)
        .field("PlayerCamera", &playerhandler::PlayerCamera)
        .field("PlayerCanvas", &playerhandler::PlayerCanvas)
        .field("RccCamera", &playerhandler::RccCamera)
        .field("RccCanvas", &playerhandler::RccCanvas)
        .field("controller", &playerhandler::controller, fd::Optional)
        .field("InstructionPanel", &playerhandler::InstructionPanel, fd::Optional)
        .field("Garage", &playerhandler::Garage)
        .field("waytobrush", &playerhandler::waytobrush)
        .field("waytopreparelunch", &playerhandler::waytopreparelunch)
        .field("waytowakeuphusband", &playerhandler::waytowakeuphusband)
        .field("waytowakeupchild", &playerhandler::waytowakeupchild)
        .field("cutscene1", &playerhandler::cutscene1)
        .field("cutscene2", &playerhandler::cutscene2)
        .field("cutscene3", &playerhandler::cutscene3)
        .field("cutscene4", &playerhandler::cutscene4)
        .field("waytopicklunch", &playerhandler::waytopicklunch)
        .field("waytoservelunch", &playerhandler::waytoservelunch)
        .field("waytochangeuni1", &playerhandler::waytochangeuni1)
        .field("waytochangeuni2", &playerhandler::waytochangeuni2)
        .field("waytocar1", &playerhandler::waytocar1)
        .field("waytocar2", &playerhandler::waytocar2)
        .field("waytocar3", &playerhandler::waytocar3)
        .field("cutscene5", &playerhandler::cutscene5)
        .field("cutscene6", &playerhandler::cutscene6)
        .field("cutscene7", &playerhandler::cutscene7)
        .field("breakfast1", &playerhandler::breakfast1)
        .field("breakfast2", &playerhandler::breakfast2)
        .field("boyclothe1", &playerhandler::boyclothe1)
        .field("boycloth2", &playerhandler::boycloth2)
        .field("girlcloth1", &playerhandler::girlcloth1)
        .field("girlcloth2", &playerhandler::girlcloth2)
        .field("motherchr1", &playerhandler::motherchr1)
        .field("girlchr", &playerhandler::girlchr)
        .field("boychar1", &playerhandler::boychar1)
        .field("mother1pos", &playerhandler::mother1pos)
        .field("boy1pos", &playerhandler::boy1pos)
        .field("girl1pos", &playerhandler::girl1pos)
        .field("pickpos", &playerhandler::pickpos)
        .field("motheranim", &playerhandler::motheranim, fd::Optional)
        .field("playeranim", &playerhandler::playeranim)
        .field("boyavt", &playerhandler::boyavt)
        .field("girlavt", &playerhandler::girlavt)
        .field("motheravt", &playerhandler::motheravt)
        .field("fatheravt", &playerhandler::fatheravt)
        .field("cutscene9", &playerhandler::cutscene9)
        .field("waytocarfterfeeding", &playerhandler::waytocarfterfeeding)
        .field("car", &playerhandler::car)
        .field("carstartpos1", &playerhandler::carstartpos1)
        .field("waytohomefterfeeding", &playerhandler::waytohomefterfeeding)
        .field("cutscene10", &playerhandler::cutscene10)
        .field("waytochangemotherdress", &playerhandler::waytochangemotherdress)
        .field("waytofathertalk", &playerhandler::waytofathertalk)
        .field("waytofatherdress", &playerhandler::waytofatherdress, fd::Optional)
        .field("waytomothercar", &playerhandler::waytomothercar)
        .field("waytofathercar", &playerhandler::waytofathercar)
        .field("waytocofeeshop", &playerhandler::waytocofeeshop)
        .field("motherdress1", &playerhandler::motherdress1)
        .field("motherdress2", &playerhandler::motherdress2)
        .field("cutscene11", &playerhandler::cutscene11)
        .field("father", &playerhandler::father)
        .field("fatherpos", &playerhandler::fatherpos)
        .field("fatherchr1", &playerhandler::fatherchr1)
        .field("cutscene12", &playerhandler::cutscene12)
        .field("lunch1", &playerhandler::lunch1)
        .field("lunch2", &playerhandler::lunch2)
        .field("waytochangemothercloth", &playerhandler::waytochangemothercloth)
        .field("waytoyoga", &playerhandler::waytoyoga)
        .field("waytopickvacumn", &playerhandler::waytopickvacumn)
        .field("waytocleanroom", &playerhandler::waytocleanroom)
        .field("vacumn1", &playerhandler::vacumn1)
        .field("vacumn2", &playerhandler::vacumn2)
        .field("cutscene17", &playerhandler::cutscene17)
        .field("cutscene38", &playerhandler::cutscene38)
        .field("motherdress3", &playerhandler::motherdress3)
        .field("waytopickcall", &playerhandler::waytopickcall)
        .field("waytomotherplumbercar", &playerhandler::waytomotherplumbercar)
        .field("waytopickplumber", &playerhandler::waytopickplumber)
        .field("waybactohomewithplumber", &playerhandler::waybactohomewithplumber)
        .field("waytoshowissue", &playerhandler::waytoshowissue)
        .field("cutscene18", &playerhandler::cutscene18)
        .field("cutscene19", &playerhandler::cutscene19)
        .field("cutscene20", &playerhandler::cutscene20)
        .field("waterparticle", &playerhandler::waterparticle, fd::Optional)
        .field("cutscene45", &playerhandler::cutscene45)
        .field("waytodropplumber", &playerhandler::waytodropplumber)
        .field("waytomotherdropplumbercar", &playerhandler::waytomotherdropplumbercar)
        .field("pizzabox", &playerhandler::pizzabox)
        .field("pizzaseller", &playerhandler::pizzaseller)
        .field("waytohospitalcar", &playerhandler::waytohospitalcar)
        .field("waytogym", &playerhandler::waytogym)
        .field("cutscene40", &playerhandler::cutscene40)
        .field("waytothreidmail", &playerhandler::waytothreidmail)
        .field("waytothreidmailback", &playerhandler::waytothreidmailback)
        .field("waytomothernightdress", &playerhandler::waytomothernightdress)
        .field("waytomothersleeping", &playerhandler::waytomothersleeping)
        .field("waytoboysleeping", &playerhandler::waytoboysleeping)
        .field("waytogirlsleeping", &playerhandler::waytogirlsleeping)
        .field("waytoboynightdress", &playerhandler::waytoboynightdress)
        .field("waytogirlnightdress", &playerhandler::waytogirlnightdress)
        .field("cutscene27", &playerhandler::cutscene27)
        .field("cutscene28", &playerhandler::cutscene28)
        .field("cutscene29", &playerhandler::cutscene29)
        .field("cutscene30", &playerhandler::cutscene30)
        .field("cutscene31", &playerhandler::cutscene31)
        .field("cutscene32", &playerhandler::cutscene32)
        .field("boypos10", &playerhandler::boypos10)
        .field("girlpos10", &playerhandler::girlpos10)
        .method("dress", &playerhandler::dress)
        .method("changetocar", &playerhandler::changetocar)
        .method("changetoplayer", &playerhandler::changetoplayer)
        .method("FadeScreenOff", &playerhandler::FadeScreenOff)
        .method("brushend", &playerhandler::brushend)
        .method("preparelunchend", &playerhandler::preparelunchend)
        .method("wakeuphusbandend", &playerhandler::wakeuphusbandend)
        .method("wakeupchildend", &playerhandler::wakeupchildend)
        .method("lunchend", &playerhandler::lunchend)
        .method("boyreadyend", &playerhandler::boyreadyend)
        .method("girlreadyend", &playerhandler::girlreadyend)
        .method("feeddogend", &playerhandler::feeddogend)
        .method("motherdressend", &playerhandler::motherdressend)
        .method("husbandtalkend", &playerhandler::husbandtalkend)
        .method("breakfastend", &playerhandler::breakfastend)
        .method("motherchangecloth2end", &playerhandler::motherchangecloth2end)
        .method("yogaend", &playerhandler::yogaend)
        .method("callend", &playerhandler::callend)
        .method("plumberissueend", &playerhandler::plumberissueend)
        .method("playerstoreend", &playerhandler::playerstoreend)
        .method("dinnerend", &playerhandler::dinnerend)
        .method("thmailend", &playerhandler::thmailend)
        .method("mothernightdressend", &playerhandler::mothernightdressend)
        .method("mothersleepingend", &playerhandler::mothersleepingend)
        .method("cutscene45end", &playerhandler::cutscene45end)
        .method("boynightdressend", &playerhandler::boynightdressend)
        .method("boysleepingend", &playerhandler::boysleepingend)
        .method("girlnightdressend", &playerhandler::girlnightdressend)
        .method("girlsleepingend", &playerhandler::girlsleepingend);
  }

 private:
  using Task = gameplay::DayTask;
  // A task spot's branch, given the spot's row of the day table.
  using Branch = void (playerhandler::*)(const Task& t, fd::Object& spot);
  // One map serves all instances, since a member pointer carries no object and is called as
  // (this->*branch)(t, spot). The keys are string_views and own no text, so use string literals or
  // other text that outlives the map.
  static const std::unordered_map<std::string_view, Branch>& tasks();

  // Recurring patterns of the task spots and steps.
  // Opens the row's cutscene: shows it, hides the row's guide path, `model` and the
  // controls, destroys the spot and schedules the row's step.
  void cutscene_start(const Task& t, const fd::ObjRef& model, fd::Object& spot);
  // The paths are pointers so that results of drv() or ref() can be passed straight on. Those
  // return null after logging a missing controller, and show() and hide() skip a null pointer
  // without a second error.
  void into_car(const fd::ObjRef* path_off, const fd::ObjRef* path_on, fd::Object& spot);
  // Ends the row's cutscene: hides it, shows `model`, the next guide path and the
  // controls, writes the row's step text and fades.
  void back_to_play(const Task& t, const fd::ObjRef& model, const fd::ObjRef& path);
  void turn();
  void anim_bool(const char* name, bool value);
  void swap_avatar(const std::string& avatar);
  // A field of the driving controller (nullptr, logged, when it is missing).
  const fd::ObjRef* drv(fd::ObjRef carplayerhandler::*field) const;

  // The task spots, one per tag.
  void at_brush(const Task& t, fd::Object& spot);
  // The branches share one signature so that they fit Branch. The row is read-only, and the spot
  // is still usable after destroy() because it goes away at the end of the frame, but no reference
  // to it may be kept beyond that.
  void at_preparelunch(const Task& t, fd::Object& spot);
  // Spot and step names follow no common rule: this spot stands beside a step called
  // wakeuphusbandend. The link is the row's step field, so never build a step name from a tag.
  void at_wakeupfather(const Task& t, fd::Object& spot);
  void at_wakeupchild(const Task& t, fd::Object& spot);
  void at_picklunch(const Task& t, fd::Object& spot);
  void at_servelunch(const Task& t, fd::Object& spot);
  void at_boyready(const Task& t, fd::Object& spot);
  // Not each spot has a step of its own; there is no boycarend, for example. schedule() makes no
  // call for a row whose step is null.
  void at_boycar(const Task& t, fd::Object& spot);
  void at_girlready(const Task& t, fd::Object& spot);
  void at_girlcar(const Task& t, fd::Object& spot);
  void at_mothercar(const Task& t, fd::Object& spot);
  void at_feeddog(const Task& t, fd::Object& spot);
  void at_backfeeddog(const Task& t, fd::Object& spot);
  void at_motherdress(const Task& t, fd::Object& spot);
  void at_husbandtalk(const Task& t, fd::Object& spot);
  void at_cofeemothercar(const Task& t, fd::Object& spot);
  void at_cofeefathercar(const Task& t, fd::Object& spot);
  void at_pickbreakfast(const Task& t, fd::Object& spot);
  void at_servebreakfast(const Task& t, fd::Object& spot);
  void at_motherchangecloth2(const Task& t, fd::Object& spot);
  void at_yoga(const Task& t, fd::Object& spot);
  void at_pickvacumn(const Task& t, fd::Object& spot);
  void at_pickcall(const Task& t, fd::Object& spot);
  void at_motherplumbercar(const Task& t, fd::Object& spot);
  void at_plumberissue(const Task& t, fd::Object& spot);
  void at_motherdropplumbercar(const Task& t, fd::Object& spot);
  void at_playerstore(const Task& t, fd::Object& spot);
  void at_playerstoreback(const Task& t, fd::Object& spot);
  void at_servedinner(const Task& t, fd::Object& spot);
  void at_mothercarhospital(const Task& t, fd::Object& spot);
  void at_thmail(const Task& t, fd::Object& spot);
  void at_thmailback(const Task& t, fd::Object& spot);
  void at_mothernightdress(const Task& t, fd::Object& spot);
  void at_mothersleeping(const Task& t, fd::Object& spot);
  void at_boynightdress(const Task& t, fd::Object& spot);
  void at_boysleeping(const Task& t, fd::Object& spot);
  void at_girlnightdress(const Task& t, fd::Object& spot);
  // A branch doesn't wait for its cutscene, because schedule() only queues the call. Work that
  // must follow the cutscene belongs in the step, here girlsleepingend, and not after schedule()
  // in the branch.
  void at_girlsleeping(const Task& t, fd::Object& spot);
};
