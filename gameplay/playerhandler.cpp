#include "gameplay/playerhandler.hpp"

#include "gameplay/GamePlayHandler.hpp"
#include "gameplay/carplayerhandler.hpp"

using gameplay::CurrentLevel;

fd::Instance<playerhandler> playerhandler::instance{"playerhandler.instance"};

void playerhandler::awake() { instance = this; }

void playerhandler::on_destroy() { instance.clear_if(this); }

// ---- the opening of each level ----------------------------------------------------

void playerhandler::start() {
  Doing d(this, "start");
  const int L = CurrentLevel(*this);
  if (GamePlayHandler* g = game()) show(g->InstructionBox);
  if (L == 0) {
    fade();
    write("Mother Go to Brush Her Teeth");
  }
  dress();
  if (L == 2) {
    hide(Garage);
    changetocar();
    write("Drive the Car Drop Children to School");
    move_to(car, carstartpos1);
  }
  if (L == 3) {
    write("Go inside the home and Change Dress");
    car_kinematic(true);
  }
  if (L == 4) {
    if (playerhandler* self = walking()) self->changetocar();
  }
  if (L == 6) {
    show(cutscene45);
    hide(motherchr1);
    hide(PlayerCanvas);
    invoke("cutscene45end", 5.0f);
    car_kinematic(true);
  }
  motheranim.set(object().get_component<fd::Animator>());
  if (!motheranim.get())
    log().error("playerhandler on '" + object().name() + "': no Animator on its object for motheranim");
}

void playerhandler::dress() {
  Doing d(this, "dress");
  switch (CurrentLevel(*this)) {
    case 1:
      write("Mother go for Pickup BreakFast");
      break;
    case 4:
      show(motherdress2);
      hide(motherdress1);
      write("Mother Drive Car to School For Pickup Children");
      break;
    case 5:
      show(motherdress2);
      hide(motherdress1);
      write("Mother now change dress for yoga");
      break;
    case 6:
      show(motherdress3);
      hide(motherdress1);
      write("Mother reach & pick up the Phone call");
      break;
    case 7:
      show(motherdress3);
      hide(motherdress1);
      hide(Garage);
      write("Mother now reach the Car for drop Plumber");
      break;
    case 8:
      show(motherdress3);
      hide(motherdress1);
      write("Drive the Car For Gym");
      break;
    case 9:
      show(motherdress3);
      show(girlcloth2);
      show(boycloth2);
      hide(motherdress1);
      hide(girlcloth1);
      hide(boyclothe1);
      write("Now sleep time Change Night Dress For Sleeping ");
      break;
    default:
      break;
  }
}

// ---- walking and driving ----------------------------------------------------------

void playerhandler::changetocar() {
  Doing d(this, "changetocar");
  show(RccCamera);
  show(RccCanvas);
  hide(PlayerCamera);
  hide(PlayerCanvas);
  car_kinematic(false);
  hide(motherchr1);
}

void playerhandler::changetoplayer() {
  Doing d(this, "changetoplayer");
  car_kinematic(true);
  show(PlayerCamera);
  show(PlayerCanvas);
  show(motherchr1);
  hide(RccCamera);
  hide(RccCanvas);
}

void playerhandler::FadeScreenOff() {
  Doing d(this, "FadeScreenOff");
  fade_off();
}

// ---- shared patterns ----------------------------------------------------------------

void playerhandler::cutscene_start(const fd::ObjRef& cutscene, const fd::ObjRef& path, const fd::ObjRef& model,
                                   fd::Object& spot, const char* step, float delay) {
  show(cutscene);
  hide(path);
  hide(model);
  hide(PlayerCanvas);
  destroy(spot);
  invoke(step, delay);
}

void playerhandler::into_car(const fd::ObjRef* path_off, const fd::ObjRef* path_on, fd::Object& spot) {
  destroy(spot);
  changetocar();
  hide(motherchr1);
  car_kinematic(false);
  hide(path_off);
  show(path_on);
}

void playerhandler::back_to_play(const fd::ObjRef& cutscene, const fd::ObjRef& model, const fd::ObjRef& path,
                                 std::string_view text) {
  hide(cutscene);
  show(model);
  show(path);
  show(PlayerCanvas);
  write(text);
  fade();
}

void playerhandler::turn() {
  if (fd::Object* p = need(player1)) p->rotate({0.0f, 180.0f, 0.0f});
}

void playerhandler::anim_bool(const char* name, bool value) {
  if (fd::Animator* a = need(motheranim)) a->set_bool(name, value);
}

void playerhandler::swap_avatar(const std::string& avatar) {
  if (fd::Animator* a = need(playeranim)) a->avatar = avatar;
}

const fd::ObjRef* playerhandler::drv(fd::ObjRef carplayerhandler::*field) const {
  if (carplayerhandler* c = driving()) return &(c->*field);
  return nullptr;
}

// ---- the task spots -------------------------------------------------------------------

const std::unordered_map<std::string_view, playerhandler::Branch>& playerhandler::tasks() {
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
  Doing d(this, "on_trigger_enter");
  const auto& table = tasks();
  auto it = table.find(other.object().tag());
  if (it == table.end()) return;  // not a task spot
  (this->*(it->second))(other.object());
}

// Level 0.

void playerhandler::at_brush(fd::Object& spot) {
  cutscene_start(cutscene1, waytobrush, player1, spot, "brushend", 6.18f);
}

void playerhandler::at_preparelunch(fd::Object& spot) {
  cutscene_start(cutscene2, waytopreparelunch, player1, spot, "preparelunchend", 13.0f);
}

void playerhandler::at_wakeupfather(fd::Object& spot) {
  cutscene_start(cutscene3, waytowakeuphusband, player1, spot, "wakeuphusbandend", 5.0f);
}

void playerhandler::at_wakeupchild(fd::Object& spot) {
  cutscene_start(cutscene4, waytowakeupchild, player1, spot, "wakeupchildend", 4.12f);
}

// Level 1.

void playerhandler::at_picklunch(fd::Object& spot) {
  move_to(player1, pickpos);
  hide(waytopicklunch);
  show(waytoservelunch);
  anim_bool("pickfood", true);
  show(breakfast1);
  hide(breakfast2);
  destroy(spot);
  fade();
  write("Mother Go To Serve BreakFast To Child");
}

void playerhandler::at_servelunch(fd::Object& spot) {
  show(cutscene5);
  hide(waytoservelunch);
  anim_bool("pickfood", false);
  destroy(spot);
  hide(motherchr1);
  hide(PlayerCanvas);
  invoke("lunchend", 5.0f);
  swap_avatar(boyavt);
  hide(breakfast1);
  fade();
}

void playerhandler::at_boyready(fd::Object& spot) {
  show(cutscene6);
  hide(waytochangeuni1);
  hide(boyclothe1);
  turn();
  hide(boychar1);
  hide(PlayerCanvas);
  destroy(spot);
  invoke("boyreadyend", 4.5f);
}

void playerhandler::at_boycar(fd::Object& spot) {
  hide(waytocar1);
  show(waytochangeuni2);
  destroy(spot);
  move_to(player1, girl1pos);
  hide(boychar1);
  show(girlchr);
  write("Now its Time to Daughter Change Dress Into School Uniform");
  swap_avatar(girlavt);
  fade();
}

void playerhandler::at_girlready(fd::Object& spot) {
  show(cutscene7);
  hide(waytochangeuni2);
  hide(girlcloth1);
  turn();
  hide(girlchr);
  hide(PlayerCanvas);
  destroy(spot);
  invoke("girlreadyend", 3.36f);
}

void playerhandler::at_girlcar(fd::Object& spot) {
  hide(waytocar2);
  show(waytocar3);
  hide(girlcloth2);
  show(motherchr1);
  hide(girlchr);
  destroy(spot);
  move_to(player1, mother1pos);
  swap_avatar(motheravt);
  write("Child is waiting for you reach the Car & drop Children from School");
  fade();
}

void playerhandler::at_mothercar(fd::Object& spot) {
  complete();
  destroy(spot);
}

// Level 2.

void playerhandler::at_feeddog(fd::Object& spot) {
  hide(drv(&carplayerhandler::waytofeeddog));
  show(cutscene9);
  hide(motherchr1);
  hide(PlayerCanvas);
  invoke("feeddogend", 5.5f);
  destroy(spot);
}

void playerhandler::at_backfeeddog(fd::Object& spot) {
  write("Drive Car & reach the home");
  hide(waytocarfterfeeding);
  changetocar();
  hide(motherchr1);
  car_kinematic(false);
  show(waytohomefterfeeding);
  show(drv(&carplayerhandler::waytohome));
  destroy(spot);
}

// Level 3.

void playerhandler::at_motherdress(fd::Object& spot) {
  show(cutscene10);
  hide(motherchr1);
  hide(waytochangemotherdress);
  turn();
  hide(PlayerCanvas);
  invoke("motherdressend", 5.0f);
  destroy(spot);
}

void playerhandler::at_husbandtalk(fd::Object& spot) {
  show(cutscene11);
  hide(motherchr1);
  hide(waytofathertalk);
  hide(father);
  hide(PlayerCanvas);
  invoke("husbandtalkend", 6.23f);
  destroy(spot);
}

void playerhandler::at_cofeemothercar(fd::Object& spot) {
  write("Reach to the Car & go to Cofee Shop");
  hide(father);
  show(waytofathercar);
  hide(motherchr1);
  show(fatherchr1);
  move_to(player1, fatherpos);
  destroy(spot);
  swap_avatar(fatheravt);
}

void playerhandler::at_cofeefathercar(fd::Object& spot) {
  write(" Now reach Cofee Shop drive safe");
  hide(waytofathercar);
  hide(fatherchr1);
  hide(motherchr1);
  show(waytocofeeshop);
  changetocar();
  car_kinematic(false);
  destroy(spot);
}

// Level 4.

void playerhandler::at_pickbreakfast(fd::Object& spot) {
  write("Mother Serve Cookies go to the dining Table");
  move_to(player1, pickpos);
  turn_like(player1, pickpos);
  hide(drv(&carplayerhandler::waytopark));
  show(drv(&carplayerhandler::waytoservebreakfast));
  anim_bool("pickfood", true);
  show(lunch1);
  hide(lunch2);
  destroy(spot);
  fade();
}

void playerhandler::at_servebreakfast(fd::Object& spot) {
  show(drv(&carplayerhandler::cutscene15));
  hide(drv(&carplayerhandler::waytoservebreakfast));
  anim_bool("pickfood", false);
  destroy(spot);
  hide(motherchr1);
  hide(PlayerCanvas);
  invoke("breakfastend", 6.4f);
  hide(breakfast1);
  fade();
}

// Level 5.

void playerhandler::at_motherchangecloth2(fd::Object& spot) {
  show(cutscene38);
  hide(waytochangemothercloth);
  hide(motherdress2);
  show(motherdress3);
  turn();
  hide(motherchr1);
  hide(PlayerCanvas);
  destroy(spot);
  invoke("motherchangecloth2end", 3.36f);
}

void playerhandler::at_yoga(fd::Object& spot) {
  destroy(spot);
  hide(motherchr1);
  hide(PlayerCanvas);
  invoke("yogaend", 3.55f);
  show(cutscene17);
  hide(waytoyoga);
}

void playerhandler::at_pickvacumn(fd::Object& spot) {
  write("Mother reach the Unclean Room for Clean");
  destroy(spot);
  show(vacumn1);
  hide(vacumn2);
  show(waytocleanroom);
  hide(waytopickvacumn);
  fade();
  anim_bool("vacumnanim", true);
}

// Level 6.

void playerhandler::at_pickcall(fd::Object& spot) {
  write("Mother Go To Car For PickUp Plumber ");
  destroy(spot);
  hide(motherchr1);
  hide(PlayerCanvas);
  invoke("callend", 4.5f);
  show(cutscene18);
  hide(waytopickcall);
}

void playerhandler::at_motherplumbercar(fd::Object& spot) {
  write("Mother Drive Car For PickUp Plumber ");
  into_car(&waytomotherplumbercar, &waytopickplumber, spot);
}

void playerhandler::at_plumberissue(fd::Object& spot) {
  destroy(spot);
  hide(motherchr1);
  hide(PlayerCanvas);
  invoke("plumberissueend", 8.46f);
  show(cutscene20);
  hide(waytoshowissue);
}

// Level 7.

void playerhandler::at_motherdropplumbercar(fd::Object& spot) {
  write("Mother Drive Car for Drop Plumber ");
  into_car(&waytomotherdropplumbercar, &waytodropplumber, spot);
}

void playerhandler::at_playerstore(fd::Object& spot) {
  destroy(spot);
  hide(motherchr1);
  hide(PlayerCanvas);
  hide(pizzaseller);
  invoke("playerstoreend", 6.26f);
  show(drv(&carplayerhandler::cutscene22));
  hide(drv(&carplayerhandler::waytoplayerstore));
  show(drv(&carplayerhandler::waytoplayerstoreback));
}

void playerhandler::at_playerstoreback(fd::Object& spot) {
  write("Mother Drive Car and reach to home ");
  into_car(drv(&carplayerhandler::waytoplayerstoreback), drv(&carplayerhandler::waytostoreback), spot);
}

void playerhandler::at_servedinner(fd::Object& spot) {
  destroy(spot);
  hide(motherchr1);
  hide(PlayerCanvas);
  hide(pizzabox);
  invoke("dinnerend", 6.26f);
  show(drv(&carplayerhandler::cutscene23));
  hide(drv(&carplayerhandler::waytoservedinner));
}

// Level 8.

void playerhandler::at_mothercarhospital(fd::Object& spot) {
  write("Drive Car to Gym For Exercise");
  into_car(&waytohospitalcar, &waytogym, spot);
}

void playerhandler::at_thmail(fd::Object& spot) {
  hide(PlayerCanvas);
  invoke("thmailend", 4.57f);
  destroy(spot);
  hide(motherchr1);
  show(cutscene40);
  hide(waytothreidmail);
}

void playerhandler::at_thmailback(fd::Object& spot) {
  write("Mother Drive Car and reach the Home ");
  into_car(&waytothreidmailback, drv(&carplayerhandler::waytogymback), spot);
}

// Level 9.

void playerhandler::at_mothernightdress(fd::Object& spot) {
  show(cutscene27);
  hide(waytomothernightdress);
  hide(motherdress3);
  show(motherdress1);
  hide(motherchr1);
  turn();
  hide(PlayerCanvas);
  destroy(spot);
  invoke("mothernightdressend", 3.0f);
}

void playerhandler::at_mothersleeping(fd::Object& spot) {
  cutscene_start(cutscene28, waytomothersleeping, motherchr1, spot, "mothersleepingend", 3.41f);
}

void playerhandler::at_boynightdress(fd::Object& spot) {
  show(cutscene29);
  hide(waytoboynightdress);
  hide(boycloth2);
  show(boyclothe1);
  turn();
  hide(boychar1);
  hide(PlayerCanvas);
  destroy(spot);
  invoke("boynightdressend", 3.5f);
}

void playerhandler::at_boysleeping(fd::Object& spot) {
  cutscene_start(cutscene30, waytoboysleeping, boychar1, spot, "boysleepingend", 3.0f);
}

void playerhandler::at_girlnightdress(fd::Object& spot) {
  show(cutscene31);
  hide(waytogirlnightdress);
  hide(girlcloth2);
  show(girlcloth1);
  turn();
  hide(girlchr);
  hide(PlayerCanvas);
  destroy(spot);
  invoke("girlnightdressend", 3.0f);
}

void playerhandler::at_girlsleeping(fd::Object& spot) {
  cutscene_start(cutscene32, waytogirlsleeping, girlchr, spot, "girlsleepingend", 3.5f);
}

// ---- the steps that end the cutscenes ------------------------------------------------

void playerhandler::brushend() {
  Doing d(this, "brushend");
  show(PlayerCanvas);
  fade();
  show(waytopreparelunch);
  hide(cutscene1);
  show(player1);
  write("Now Go to the kitchen and prepare Launch");
}

void playerhandler::preparelunchend() {
  Doing d(this, "preparelunchend");
  show(PlayerCanvas);
  fade();
  show(waytowakeuphusband);
  hide(cutscene2);
  show(player1);
  write("Its time to wake up your Husband for office");
}

void playerhandler::wakeuphusbandend() {
  Doing d(this, "wakeuphusbandend");
  show(PlayerCanvas);
  show(waytowakeupchild);
  hide(cutscene3);
  show(player1);
  fade();
  write("Its time to wake up your Children for School");
}

void playerhandler::wakeupchildend() {
  Doing d(this, "wakeupchildend");
  show(PlayerCanvas);
  complete();
  hide(cutscene4);
  show(player1);
  fade();
}

void playerhandler::lunchend() {
  Doing d(this, "lunchend");
  show(waytochangeuni1);
  hide(motherchr1);
  show(boychar1);
  hide(cutscene5);
  write("Now its time to Harry Change Dress from School Uniform");
  show(PlayerCanvas);
  fade();
  move_to(player1, boy1pos);
}

void playerhandler::boyreadyend() {
  Doing d(this, "boyreadyend");
  show(waytocar1);
  hide(cutscene6);
  show(boychar1);
  show(PlayerCanvas);
  show(boycloth2);
  write("Harry now reach to the Car & going to School");
  fade();
}

void playerhandler::girlreadyend() {
  Doing d(this, "girlreadyend");
  show(waytocar2);
  hide(cutscene7);
  write("Bella now reach to the Car & going to School");
  show(girlchr);
  show(PlayerCanvas);
  show(girlcloth2);
  fade();
}

void playerhandler::feeddogend() {
  Doing d(this, "feeddogend");
  back_to_play(cutscene9, motherchr1, waytocarfterfeeding, "Mother Back to Car After Feeding Dog");
}

void playerhandler::motherdressend() {
  Doing d(this, "motherdressend");
  back_to_play(cutscene10, motherchr1, waytofathertalk, "Mother Go Near Father To Ask For go To Cofee Shop");
  show(motherdress2);
  hide(motherdress1);
}

void playerhandler::husbandtalkend() {
  Doing d(this, "husbandtalkend");
  back_to_play(cutscene11, motherchr1, waytomothercar, "Mother Go to Car For Going To Cofee Shop");
  show(father);
}

void playerhandler::breakfastend() {
  Doing d(this, "breakfastend");
  complete();
}

void playerhandler::motherchangecloth2end() {
  Doing d(this, "motherchangecloth2end");
  back_to_play(cutscene38, motherchr1, waytoyoga, "Mother Go to Yoga");
}

void playerhandler::yogaend() {
  Doing d(this, "yogaend");
  back_to_play(cutscene17, motherchr1, waytopickvacumn, "Mother Go To Upstair To Pick Vacumn Cleaner ");
}

void playerhandler::callend() {
  Doing d(this, "callend");
  back_to_play(cutscene18, motherchr1, waytomotherplumbercar, "Now reach the Car for PickUp Plumber ");
}

void playerhandler::plumberissueend() {
  Doing d(this, "plumberissueend");
  hide(cutscene20);
  complete();
}

void playerhandler::playerstoreend() {
  Doing d(this, "playerstoreend");
  show(pizzaseller);
  write("Hurryup Now reach the Car and go to the home");
  show(motherchr1);
  show(PlayerCanvas);
  hide(drv(&carplayerhandler::cutscene22));
  show(drv(&carplayerhandler::waytoplayerstoreback));
  show(pizzabox);
  anim_bool("pickfood", true);
  fade();
}

void playerhandler::dinnerend() {
  Doing d(this, "dinnerend");
  hide(drv(&carplayerhandler::cutscene23));
  complete();
}

void playerhandler::thmailend() {
  Doing d(this, "thmailend");
  back_to_play(cutscene40, motherchr1, waytothreidmailback, "Now reach to the car and go Home");
}

void playerhandler::mothernightdressend() {
  Doing d(this, "mothernightdressend");
  write("Mother its time to reach her Room For Sleep");
  hide(cutscene27);
  show(motherchr1);
  show(waytomothersleeping);
  show(PlayerCanvas);
}

void playerhandler::mothersleepingend() {
  Doing d(this, "mothersleepingend");
  write("Son first Change Dress & Sleep");
  hide(cutscene28);
  show(waytoboynightdress);
  show(boychar1);
  move_to(player1, boypos10);
  swap_avatar(boyavt);
  show(PlayerCanvas);
  fade();
}

void playerhandler::cutscene45end() {
  Doing d(this, "cutscene45end");
  hide(cutscene45);
  show(motherchr1);
  show(PlayerCanvas);
}

void playerhandler::boynightdressend() {
  Doing d(this, "boynightdressend");
  write("Son Now go to the Room For Sleep");
  hide(cutscene29);
  show(boychar1);
  show(waytoboysleeping);
  show(PlayerCanvas);
}

void playerhandler::boysleepingend() {
  Doing d(this, "boysleepingend");
  write("Daughter first Change Dress & Sleep");
  move_to(player1, girlpos10);
  hide(cutscene30);
  swap_avatar(girlavt);
  show(girlchr);
  show(waytogirlnightdress);
  show(PlayerCanvas);
  fade();
}

void playerhandler::girlnightdressend() {
  Doing d(this, "girlnightdressend");
  write("Daughter Now go to the Room For Sleep");
  hide(cutscene31);
  show(girlchr);
  show(waytogirlsleeping);
  show(PlayerCanvas);
}

void playerhandler::girlsleepingend() {
  Doing d(this, "girlsleepingend");
  complete();
}

FD_REGISTER_COMPONENT(playerhandler)
