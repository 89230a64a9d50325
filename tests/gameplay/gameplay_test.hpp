#pragma once
// The gameplay scene for tests, built in code: every object the day's chain switches,
// named like the fields that point at it, the task spots as tagged trigger boxes inside
// their level's object group, the walking player (kinematic body + capsule), the car
// (body + box), the instruction box, the fade image, the panels and the ad facade.
// Helpers walk the player, drive the car or sweep the vacuum into a spot, so the spots
// are played through the physics triggers as in the game.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsManager.hpp"
#include "engine/anim/animation.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui.hpp"
#include "gameplay/GamePlayHandler.hpp"
#include "gameplay/carplayerhandler.hpp"
#include "gameplay/clean.hpp"
#include "gameplay/playerhandler.hpp"
#include "support/engine_fixture.hpp"

namespace gameplay_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Task spots: object name (= tag unless given), tag, level group (-1: on the roads,
// shown in every level).
struct SpotDef {
  std::string name;
  std::string tag;
  int level;
};

inline std::vector<SpotDef> AllSpots() {
  std::vector<SpotDef> s;
  auto add = [&](int level, std::initializer_list<const char*> tags) {
    for (const char* t : tags) s.push_back({t, t, level});
  };
  add(0, {"brush", "preparelunch", "wakeupfather", "wakeupchild"});
  add(1, {"picklunch", "servelunch", "boyready", "boycar", "girlready", "girlcar", "mothercar"});
  add(2, {"dropschool", "droppark", "feeddog", "backfeeddog", "homefrompark"});
  add(3, {"motherdress", "husbandtalk", "cofeemothercar", "cofeefathercar", "cofeeshopparking"});
  add(4, {"backschoolparking", "backhomewithchild", "pickbreakfast", "servebreakfast"});
  add(5, {"motherchangecloth2", "yoga", "pickvacumn"});
  add(6, {"pickcall", "motherplumbercar", "pickplumber", "backhomewithplumber", "plumberissue"});
  add(7, {"motherdropplumbercar", "dropplumber", "store", "playerstore", "playerstoreback", "backstore",
          "servedinner"});
  add(8, {"mothercarhospital", "gymparking", "thmail", "thmailback", "backhomeaftergym"});
  add(9, {"mothernightdress", "mothersleeping", "boynightdress", "boysleeping", "girlnightdress",
          "girlsleeping"});
  for (int i = 1; i <= 12; ++i) s.push_back({"Garbage" + std::to_string(i), "Garbage", 5});
  s.push_back({"coin", "coin", -1});
  s.push_back({"coin2", "coin", -1});
  s.push_back({"checkpoint", "checkpoint", -1});
  s.push_back({"checkpoint2", "checkpoint", -1});
  s.push_back({"lamp", "lamp", -1});    // a tag of no table
  s.push_back({"Brush", "Brush", -1});  // tags compare case and all
  s.push_back({"untagged", "", -1});
  return s;
}

struct SceneOptions {
  bool car_kinematic = true;  // the car's flag as the scene sets it
  int clean1 = 10;
  int level_entries = 10;  // entries of GameLevels
};

// Resolves scene references by object name.
struct ByName : fd::BuildCtx {
  fd::Engine& e;
  explicit ByName(fd::Engine& en) : e(en) {}
  fd::Object* object(const std::string& id) const override { return e.find_any(id); }
};

class GameplayTest : public fd::test::EngineTest {
 protected:
  SceneOptions opt;
  double opened_at = 0.0;  // game time of the level opening

  void SetUp() override {
    e().scenes().set_build({"Main Menu", "GamePlay"});
    e().scenes().add_scene("Main Menu", [](fd::Engine& en) { en.create_object("MenuStandIn"); });
    e().scenes().add_scene("GamePlay", [this](fd::Engine& en) { Build(en); });
    // The facade comes from an earlier scene and survives the loads.
    fd::Object& ads = e().create_object("AdsManager");
    ads.add_component<AdsManager>();
    e().dont_destroy_on_load(ads);
  }

  // ---- the scene ----------------------------------------------------------------------

  int next_slot_ = 0;
  fd::Object& Make(fd::Engine& en, const std::string& name, bool shown, fd::Object* parent = nullptr) {
    fd::Object& o = en.create_object(name, parent);
    // Markers and props stand in a row of their own, 3 m apart, away from every spot.
    o.set_position({3.0f * static_cast<float>(next_slot_++), 0.0f, -50.0f});
    o.set_active(shown);
    return o;
  }

  static bool StartsHidden(const std::string& n) {
    static const std::set<std::string> hidden = {"motherdress2", "motherdress3", "boycloth2", "girlcloth2",
                                                 "breakfast1",   "lunch1",       "pizzabox",  "petfood",
                                                 "fatherchr1",   "girlchr",      "boychar1",  "vacumn1"};
    return n.rfind("cutscene", 0) == 0 || n.rfind("wayto", 0) == 0 || n.rfind("waybac", 0) == 0 ||
           n.rfind("car.wayto", 0) == 0 || hidden.count(n) > 0;
  }

  // The object a reference field names.
  static std::string TargetOf(const std::string& cls, const std::string& field) {
    if (field == "player" || field == "player1") return "player1";
    if (field == "car" || field == "playercar") return "playercar";
    if (field == "playeranim") return "player1";
    if (cls == "carplayerhandler" && field == "waytogym") return "car.waytogym";
    return field;
  }

  // Fills every required reference of a component with the object of the field's name
  // (made when absent). Optional fields stay unset: no step may use them.
  void Wire(fd::Engine& en, fd::Component& c) {
    ByName ctx(en);
    for (const fd::FieldInfo& f : c.class_info().fields) {
      if (!f.is_reference || !f.required || f.is_set(c)) continue;
      const std::string target = TargetOf(c.class_info().name, f.name);
      if (!en.find_any(target)) Make(en, target, !StartsHidden(target));
      f.apply(c, fd::Json(target), ctx);
    }
  }

  void Build(fd::Engine& en) {
    next_slot_ = 0;
    // Level groups, spawn points and the first guide path of each level inside its group.
    const char* first_paths[10] = {
        "waytobrush",          "waytopicklunch",         "waytoschool",   "waytochangemotherdress",
        "waytoschoolfromshop", "waytochangemothercloth", "waytopickcall", "waytomotherdropplumbercar",
        "waytohospitalcar",    "waytomothernightdress"};
    std::vector<fd::Object*> groups;
    for (int L = 0; L < 10; ++L) {
      fd::Object& g = en.create_object("Level" + std::to_string(L));
      g.set_active(false);
      groups.push_back(&g);
      fd::Object& spawn = Make(en, "spawn" + std::to_string(L), true);
      spawn.set_euler_angles({0.0f, 10.0f * static_cast<float>(L + 1), 0.0f});
      Make(en, first_paths[L], true, &g);
    }
    fd::Object& roads = en.create_object("Roads");

    // Screen furniture.
    fd::Object& gph = en.create_object("GamePlayHandler");
    gph.add_component<fd::AudioSource>().clip = "click";
    auto& gp = gph.add_component<GamePlayHandler>();
    fd::Object& box = Make(en, "InstructionBox", false);
    fd::Object& label = en.create_object("InstructionText", &box);
    label.add_component<fd::Text>();
    label.set_watched(true);
    Make(en, "FadeImage", false).add_component<fd::Image>();
    Make(en, "CompletePanel", false);
    Make(en, "pausepnl", false);
    for (const char* t : {"cointext", "checkpointcount", "cleanText"})
      Make(en, t, true).add_component<fd::Text>();
    Make(en, "cleantextpic", false);

    // The walking player and the models it carries.
    fd::Object& player = Make(en, "player1", false);
    auto& pbody = player.add_component<fd::Rigidbody>();
    pbody.isKinematic = true;
    pbody.useGravity = false;
    player.add_component<fd::CapsuleCollider>();
    player.add_component<fd::Animator>().avatar = "mother";
    auto& ph = player.add_component<playerhandler>();
    ph.boyavt = "boy";
    ph.girlavt = "girl";
    ph.motheravt = "mother";
    ph.fatheravt = "father";
    Make(en, "motherchr1", true, &player);
    Make(en, "girlchr", false, &player);
    Make(en, "boychar1", false, &player);
    Make(en, "fatherchr1", false, &player);
    Make(en, "PlayerCamera", true);
    Make(en, "PlayerCanvas", true);
    Make(en, "RccCamera", false);
    Make(en, "RccCanvas", false);

    // The car: the vehicle kit moves its body itself, so code may place it.
    fd::Object& car = Make(en, "playercar", true);
    auto& cbody = car.add_component<fd::Rigidbody>();
    cbody.isKinematic = opt.car_kinematic;
    cbody.useGravity = false;
    cbody.set_driven_externally(true);
    car.add_component<fd::BoxCollider>().size = {1.5f, 1.0f, 1.5f};
    car.add_component<fd::AudioSource>().clip = "coin";
    auto& cp = car.add_component<carplayerhandler>();

    // The vacuum cleaner counts the garbage it meets.
    fd::Object& vacuum = Make(en, "vacumn1", false);
    auto& vbody = vacuum.add_component<fd::Rigidbody>();
    vbody.isKinematic = true;
    vbody.useGravity = false;
    vacuum.add_component<fd::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    auto& cl = vacuum.add_component<clean>();
    cl.clean1 = opt.clean1;

    // Task spots: trigger boxes 5 m apart in a row of their own.
    int i = 0;
    for (const SpotDef& s : AllSpots()) {
      fd::Object* parent = s.level < 0 ? &roads : groups[static_cast<std::size_t>(s.level)];
      fd::Object& spot = en.create_object(s.name, parent);
      spot.set_tag(s.tag);
      spot.set_position({5.0f * static_cast<float>(i++), 0.0f, 50.0f});
      auto& box_c = spot.add_component<fd::BoxCollider>();
      box_c.is_trigger = true;
      box_c.size = {2.0f, 2.0f, 2.0f};
    }

    for (int L = 0; L < opt.level_entries; ++L) {
      GamePlayHandler::Levels lv;
      lv.playerpos = en.find_any("spawn" + std::to_string(L));
      lv.LevelsObjects = groups[static_cast<std::size_t>(L)];
      gp.GameLevels.push_back(lv);
    }
    Wire(en, gp);
    Wire(en, ph);
    Wire(en, cp);
    Wire(en, cl);
  }

  // ---- driving the level ---------------------------------------------------------------

  // Loads the gameplay scene with "Levels" stored as `level` (nothing stored when
  // negative) and runs frames until the level's opening has written its first instruction.
  void Open(int level) {
    if (level >= 0) e().store().set_int("Levels", level);
    Reload();
  }
  void Reload() {
    e().trace().clear();
    ASSERT_TRUE(e().scenes().load("GamePlay"));
    ASSERT_TRUE(e().run_until([&] { return !Instructions().empty(); }, 10)) << "the level never opened";
    opened_at = e().time().time();
    ASSERT_NE(playerhandler::instance.get(), nullptr);
    ASSERT_NE(carplayerhandler::instance.get(), nullptr);
  }

  fd::Object& Obj(const std::string& name) const {
    fd::Object* o = engine->find_any(name);
    if (!o) throw std::runtime_error("no object named " + name);
    return *o;
  }
  bool Shown(const std::string& name) const { return Obj(name).active_self(); }
  bool Exists(const std::string& name) const {
    fd::Object* o = engine->find_any(name);
    return o && !o->destroying();
  }
  playerhandler& Ph() const { return *playerhandler::instance.get(); }
  carplayerhandler& Car() const { return *carplayerhandler::instance.get(); }
  GamePlayHandler& Game() const { return *GamePlayHandler::instance.get(); }
  bool CarKinematic() const { return Obj("playercar").get_component<fd::Rigidbody>()->is_kinematic(); }
  fd::Animator& PlayerAnim() const { return *Obj("player1").get_component<fd::Animator>(); }
  std::string Prompt() const { return Obj("InstructionText").get_component<fd::Text>()->text; }

  // Moves `who` into the spot and runs the frame whose physics step reports the entry.
  void Into(const std::string& who, const std::string& spot) {
    fd::Object* s = engine->find_any(spot);
    ASSERT_TRUE(s && !s->destroying()) << "no spot " << spot;
    ASSERT_TRUE(s->active_in_hierarchy()) << "spot " << spot << " is not shown";
    Obj(who).set_position(s->position());
    e().frame();
  }
  void Walk(const std::string& spot) { Into("player1", spot); }
  void Drive(const std::string& spot) { Into("playercar", spot); }
  void Sweep(const std::string& spot) { Into("vacumn1", spot); }
  // Takes `who` out of every spot.
  void Away(const std::string& who) {
    Obj(who).set_position({-500.0f, 0.0f, -500.0f - static_cast<float>(who.size())});
    e().frame();
  }

  // Runs frames until `owner` has no pending call of `step`; the game time since `from`.
  double RunStep(fd::Behaviour& owner, const std::string& step, double from, int max_frames = 20000) {
    e().run_until([&] { return !owner.is_invoking(step); }, max_frames);
    return e().time().time() - from;
  }

  // ---- reading the trace -----------------------------------------------------------------

  std::vector<std::string> Instructions() const {
    std::vector<std::string> out;
    for (auto& ev : engine->trace().events_of("instruction")) out.push_back(ev["text"].get<std::string>());
    return out;
  }
  std::vector<int> Completes() const {
    std::vector<int> out;
    for (auto& ev : engine->trace().events_of("complete")) out.push_back(ev["level"].get<int>());
    return out;
  }
  int AdCount(const std::string& op) const {
    int n = 0;
    for (auto& ev : engine->trace().events_of("ad")) n += ev["op"] == op;
    return n;
  }
  // Error lines of the game (the ad facade runs without its SDKs here and says so).
  std::vector<std::string> GameErrors() const {
    std::vector<std::string> out;
    for (auto& l : engine->log().lines())
      if (l.level == fd::LogLevel::Error && l.text.rfind("AdsManager", 0) != 0) out.push_back(l.text);
    return out;
  }
  // Shown flag of every object of the scene, by name.
  std::map<std::string, bool> Snapshot() const {
    std::map<std::string, bool> m;
    for (fd::Object* o : engine->all_objects())
      if (!o->destroying()) m[o->name() + "#" + std::to_string(o->id().index)] = o->active_self();
    return m;
  }
};

inline bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }
inline bool SameRotation(const glm::quat& a, const glm::quat& b) {
  return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

}  // namespace gameplay_test
