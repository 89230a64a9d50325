// The game's own scene files: every scene of the build loads, the gameplay scene holds the
// ten levels the chains need, and the validator finds the faults it is there to find.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "ads/AdmobInterstitial.hpp"
#include "ads/AdsManager.hpp"
#include "app/validate.hpp"
#include "engine/anim/animation.hpp"
#include "engine/anim/prop_model.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/pose.hpp"
#include "engine/core/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/visual.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/ui.hpp"
#include "gameplay/GamePlayHandler.hpp"
#include "gameplay/carplayerhandler.hpp"
#include "gameplay/day_table.hpp"
#include "gameplay/playerhandler.hpp"
#include "kits/ads/ads_kit.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string scenes_dir() { return FD_SOURCE_SCENES; }

std::unique_ptr<fd::Engine> make_engine(const std::string& dir = scenes_dir()) {
  fd::EngineConfig cfg;
  cfg.scenes_dir = dir;
  cfg.echo_log = false;
  cfg.capture_log = true;
  cfg.capture_trace = true;
  auto e = std::make_unique<fd::Engine>(cfg);
  fd::ads::install(*e);  // the ad networks' stand-ins, as the app installs them
  return e;
}

std::string errors_of(fd::Engine& e) {
  std::string s;
  for (auto& l : e.log().lines())
    if (l.level == fd::LogLevel::Error) s += l.text + "\n";
  return s;
}

std::string all_problems(const std::vector<fd::app::SceneProblem>& ps) {
  std::string s;
  for (auto& p : ps) s += p.str() + "\n";
  return s;
}

TEST(SceneFiles, TheBuildListsTheFourScenesSplashFirst) {
  auto e = make_engine();
  EXPECT_EQ(e->scenes().build(),
            (std::vector<std::string>{"Splash", "Main Menu", "Level Selection", "GamePlay"}));
  EXPECT_EQ(e->scenes().build_index_of("LevelHandler.scene"), -1);
}

TEST(SceneFiles, EverySceneOfTheBuildLoadsAndRunsWithoutAnError) {
  auto e = make_engine();
  for (const auto& name : e->scenes().build()) {
    SCOPED_TRACE(name);
    e->log().clear();
    ASSERT_TRUE(e->scenes().load(name));
    e->run_frames(30);
    EXPECT_EQ(e->scenes().active_name(), name);
    EXPECT_EQ(errors_of(*e), "");
  }
}

TEST(SceneFiles, TheValidatorFindsNothingWrongWithTheGamesScenes) {
  auto problems = fd::app::validate_scenes(scenes_dir());
  EXPECT_TRUE(problems.empty()) << all_problems(problems);
}

class GamePlayScene : public ::testing::Test {
 protected:
  void SetUp() override {
    e = make_engine();
    ASSERT_TRUE(e->scenes().load("GamePlay"));
    e->frame();
    gm = GamePlayHandler::instance.get();
    ph = playerhandler::instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(ph, nullptr);
  }
  int tagged_under(const fd::Object& root, const std::string& tag) {
    int n = root.tag() == tag ? 1 : 0;
    for (std::size_t i = 0; i < root.child_count(); ++i) n += tagged_under(*root.child(i), tag);
    return n;
  }
  std::unique_ptr<fd::Engine> e;
  GamePlayHandler* gm = nullptr;
  playerhandler* ph = nullptr;
};

TEST_F(GamePlayScene, TenLevelsEachWithASpawnPointAndAGroupOfItsOwn) {
  ASSERT_EQ(gm->GameLevels.size(), 10u);
  std::set<const fd::Object*> groups;
  for (auto& l : gm->GameLevels) {
    ASSERT_NE(l.playerpos.get(), nullptr);
    ASSERT_NE(l.LevelsObjects.get(), nullptr);
    groups.insert(l.LevelsObjects.get());
  }
  EXPECT_EQ(groups.size(), 10u);
  // No stored level: level 0's group is the one shown; every other group stays hidden.
  for (int L = 0; L < 10; ++L)
    EXPECT_EQ(gm->GameLevels[L].LevelsObjects->active_self(), L == 0) << "level " << L;
}

TEST_F(GamePlayScene, EachLevelIsLitForItsTimeOfTheDay) {
  // Morning for getting up and breakfast, day for the errands, evening from dinner on, night
  // for bedtime (the lamps lit).
  using fd::DayTime;
  const DayTime expected[10] = {DayTime::morning, DayTime::morning, DayTime::day, DayTime::day,
                                DayTime::day,     DayTime::day,     DayTime::day, DayTime::evening,
                                DayTime::evening, DayTime::night};
  ASSERT_EQ(gm->GameLevels.size(), 10u);
  for (int L = 0; L < 10; ++L) {
    const auto* tod = gm->GameLevels[L].LevelsObjects->get_component<fd::TimeOfDay>();
    ASSERT_NE(tod, nullptr) << "level " << L;
    EXPECT_EQ(tod->time, expected[L]) << "level " << L;
  }
  // The shown level's decides; a stored level shows its own.
  ASSERT_NE(fd::shown_time_of_day(*e), nullptr);
  EXPECT_EQ(fd::shown_time_of_day(*e)->time, DayTime::morning);
  e->store().set_int("Levels", 9);
  ASSERT_TRUE(e->scenes().load("GamePlay"));
  e->frame();
  e->frame();
  ASSERT_NE(fd::shown_time_of_day(*e), nullptr);
  EXPECT_EQ(fd::shown_time_of_day(*e)->time, DayTime::night);
}

TEST_F(GamePlayScene, EachLevelShowsItsFirstGuidePathInsideItsGroup) {
  // The guide path the first task spot of each level hides (the driving ones are the car's).
  auto* car = carplayerhandler::instance.get();
  ASSERT_NE(car, nullptr);
  const fd::Object* first[10] = {ph->waytobrush.get(),           ph->waytopicklunch.get(),
                                 car->waytoschool.get(),         ph->waytochangemotherdress.get(),
                                 car->waytoschoolfromshop.get(), ph->waytochangemothercloth.get(),
                                 ph->waytopickcall.get(),        ph->waytomotherdropplumbercar.get(),
                                 ph->waytohospitalcar.get(),     ph->waytomothernightdress.get()};
  for (int L = 0; L < 10; ++L) {
    SCOPED_TRACE("level " + std::to_string(L));
    ASSERT_NE(first[L], nullptr);
    EXPECT_TRUE(first[L]->active_self());
    EXPECT_EQ(first[L]->parent(), gm->GameLevels[L].LevelsObjects.get());
    EXPECT_GT(first[L]->child_count(), 1u) << "a way is made of points";
  }
  // A later guide path of the same level starts hidden.
  EXPECT_FALSE(ph->waytopreparelunch->active_self());
  EXPECT_FALSE(car->waytopark->active_self());
}

// The family's car is the red one: a traffic car in the same colour is taken for it (and
// looks like a car driving through the parked one). Each traffic car's body is a model of its
// own that the game ships.
TEST_F(GamePlayScene, TrafficCarsAreNotTheColourOfTheFamilysCar) {
  auto body_model = [&](const char* car, const char* part) -> std::string {
    const fd::Object* c = nullptr;
    for (const fd::Object* o : e->all_objects())
      if (o->scene_id() == car) c = o;
    if (!c) return "";
    for (std::size_t i = 0; i < c->child_count(); ++i)
      if (const fd::Object* b = c->child(i);
          b && (b->name() == part || b->name() == std::string(car) + "/" + part))
        if (const auto* pm = b->get_component<fd::PropModel>()) return pm->model;
    return "";
  };
  const std::string family = body_model("car", "car_body");
  ASSERT_FALSE(family.empty());
  std::set<std::string> seen{family};
  for (const char* traffic : {"traffic_car1", "traffic_car2"}) {
    SCOPED_TRACE(traffic);
    const std::string m = body_model(traffic, "body");
    ASSERT_FALSE(m.empty());
    EXPECT_TRUE(seen.insert(m).second) << m << " is already another car's";
    EXPECT_TRUE(fs::exists(fs::path(scenes_dir()) / ".." / "assets" / "props" / (m + ".glb"))) << m;
  }
}

TEST_F(GamePlayScene, TheRoomToCleanHoldsTenPiecesOfGarbageInLevelFive) {
  EXPECT_EQ(tagged_under(*gm->GameLevels[5].LevelsObjects, "Garbage"), 10);
  for (int L = 0; L < 10; ++L) {
    if (L == 5) continue;
    EXPECT_EQ(tagged_under(*gm->GameLevels[L].LevelsObjects, "Garbage"), 0) << "level " << L;
  }
}

// Whoever lies in bed lies under a blanket, not on it: every character of the gameplay scene
// that sleeps (or wakes) has a blanket model over it, the body and its clothes in the lying
// pose stay under the blanket's top where it covers them, and the head is out at its chest end.
TEST(SceneFiles, SleepersLieUnderTheirBlanketWithTheHeadOut) {
  std::ifstream in(scenes_dir() + "/GamePlay.json");
  ASSERT_TRUE(in) << "no GamePlay.json";
  const json scene = json::parse(in);
  const fs::path assets_dir = fs::path(scenes_dir()) / ".." / "assets";
  std::vector<const json*> sleepers;
  // (value() would copy: the pointers kept must be into the scene itself)
  std::function<void(const json&)> walk = [&](const json& o) {
    if (o.contains("components"))
      for (const json& c : o["components"])
        if (c.value("type", "") == "CharacterModel" &&
            (c.value("clip", "") == "sleep" || c.value("clip", "") == "wake"))
          sleepers.push_back(&o);
    if (o.contains("children"))
      for (const json& ch : o["children"]) walk(ch);
  };
  for (const json& o : scene["objects"]) walk(o);
  ASSERT_FALSE(sleepers.empty());
  for (const json* o : sleepers) {
    const std::string id = (*o)["id"];
    SCOPED_TRACE(id);
    const json params = o->value("params", json::object());
    const std::string model = params.value("model", ""), outfit = params.value("outfit", "");
    // The blanket: a child with a blanket model, in the sleeper's own frame.
    const json* blanket = nullptr;
    if (o->contains("children"))
      for (const json& ch : (*o)["children"])
        if (ch.contains("components"))
          for (const json& c : ch["components"])
            if (c.value("type", "") == "PropModel" && c.value("model", "").starts_with("blanket"))
              blanket = &ch;
    ASSERT_NE(blanket, nullptr) << "no blanket over " << id;
    std::string error;
    auto cover = fd::assets::load_model_file(
        (assets_dir / "props" / ((*blanket)["components"][0]["model"].get<std::string>() + ".glb")).string(),
        {}, &error);
    ASSERT_TRUE(cover) << error;
    const json at = blanket->value("position", json::array({0, 0, 0}));
    const glm::vec3 offset(at[0].get<float>(), at[1].get<float>(), at[2].get<float>());
    std::vector<glm::vec3> top;
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& part : cover->parts)
      for (const glm::vec3& v : part.positions) {
        top.push_back(v + offset);
        lo = glm::min(lo, v + offset);
        hi = glm::max(hi, v + offset);
      }
    // The sleeper in the first moment of its clip, in its own frame.
    auto body =
        fd::assets::load_model_file((assets_dir / "characters" / (model + ".glb")).string(), {}, &error);
    ASSERT_TRUE(body) << error;
    fd::assets::Pose pose;
    fd::assets::rest_pose(body->skeleton, pose);
    const fd::assets::Clip* lying = body->find_clip("sleep");
    ASSERT_NE(lying, nullptr);
    fd::assets::sample_clip(*lying, 0.0f, pose);
    std::vector<glm::mat4> bones;
    fd::assets::skin_matrices(body->skeleton, pose, glm::mat4(1.0f), bones);
    int covered = 0;
    for (const std::string& name : {std::string("body"), "outfit:" + outfit}) {
      const int at_part = body->find_part(name);
      ASSERT_GE(at_part, 0) << name;
      const auto& part = body->parts[at_part];
      for (std::size_t i = 0; i < part.positions.size(); ++i) {
        const glm::vec3 p =
            fd::assets::skin_vertex(bones, part.positions[i], part.joints[i], part.weights[i]);
        // Well inside the blanket's outline: away from its edges and its chest end.
        if (p.x < lo.x + 0.15f || p.x > hi.x - 0.15f || p.z < lo.z + 0.15f || p.z > hi.z - 0.05f) continue;
        float over = -1e9f;  // the blanket's highest point around it
        for (const glm::vec3& t : top)
          if (std::abs(t.x - p.x) < 0.2f && std::abs(t.z - p.z) < 0.2f) over = std::max(over, t.y);
        ++covered;
        EXPECT_LT(p.y, over) << name << " vertex " << i << " at " << p.x << ", " << p.y << ", " << p.z
                             << " is above the blanket";
        if (p.y >= over) break;
      }
    }
    EXPECT_GT(covered, 50) << "the blanket covers almost nothing of " << id;
    const glm::vec3 head(fd::assets::bone_global(body->skeleton, pose, body->skeleton.find("head"))[3]);
    EXPECT_LT(head.z, lo.z) << "the head is under the blanket, or at its foot";
  }
}

// The clothes changes open a wardrobe: its doors swing open while the cutscene plays and are
// shut again by the time the day's step puts the cutscene away (a door left open would stay so
// for the rest of the day).
TEST_F(GamePlayScene, WardrobeDoorsOpenDuringAClothesChangeAndAreShutByItsEnd) {
  auto* car = carplayerhandler::instance.get();
  ASSERT_NE(car, nullptr);
  int changes = 0;
  for (const gameplay::DayTask& t : gameplay::day_tasks()) {
    const fd::ObjRef* ref = t.cutscene.on(ph, car);
    fd::Object* cut = ref ? ref->get() : nullptr;
    if (!cut) continue;
    auto* clip = cut->get_component<fd::KeyframeClip>();
    ASSERT_NE(clip, nullptr) << t.tag;
    std::set<fd::Object*> doors;
    for (const fd::Keyframe& k : clip->keys)
      if (fd::Object* o = k.target.get();
          o && k.what == "rot" && o->scene_id().find("wardrobe_door") != std::string::npos)
        doors.insert(o);
    if (doors.empty()) continue;
    ++changes;
    SCOPED_TRACE(t.tag);
    auto opening = [](const fd::Object* d) { return glm::degrees(glm::angle(d->local_rotation())); };
    gm->GameLevels[t.level].LevelsObjects->set_active(true);
    cut->set_active(true);
    const int frames = static_cast<int>(t.delay * 60.0f);
    e->run_frames(frames / 2);
    for (const fd::Object* d : doors) EXPECT_GT(opening(d), 60.0f) << d->scene_id() << " halfway through";
    e->run_frames(frames - frames / 2);
    for (const fd::Object* d : doors) EXPECT_LT(opening(d), 1.0f) << d->scene_id() << " at the step";
    cut->set_active(false);
    gm->GameLevels[t.level].LevelsObjects->set_active(t.level == 0);
  }
  EXPECT_GT(changes, 0) << "no cutscene opens a wardrobe";
}

TEST_F(GamePlayScene, LevelZeroOpensWithThePlayerAtItsSpawnAndTheFirstInstruction) {
  e->run_frames(2);
  fd::Object* player = gm->player.get();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->active_in_hierarchy());
  glm::vec3 spawn = gm->GameLevels[0].playerpos->position();
  EXPECT_LT(glm::distance(player->position(), spawn), 0.5f);
  auto* text = gm->InstructionBox->child(0)->get_component<fd::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Mother Go to Brush Her Teeth");
}

// The validator on copies of the gameplay scene with one fault each.
class BrokenScene : public ::testing::Test {
 public:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("familyday-scenes-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(scenes_dir()) / "prefabs", dir / "prefabs");
    fs::copy_file(fs::path(scenes_dir()) / "tags.json", dir / "tags.json");
    std::ofstream(dir / "build.json") << R"({"scenes": ["GamePlay"]})";
    std::ifstream in(fs::path(scenes_dir()) / "GamePlay.json");
    scene = json::parse(in);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The object with this id, searched through the children.
  json* find(const std::string& id, json* list = nullptr) {
    if (!list) list = &scene["objects"];
    for (auto& o : *list) {
      if (o.value("id", "") == id) return &o;
      if (o.contains("children"))
        if (json* f = find(id, &o["children"])) return f;
    }
    return nullptr;
  }
  bool remove(const std::string& id, json* list = nullptr) {
    if (!list) list = &scene["objects"];
    for (auto it = list->begin(); it != list->end(); ++it) {
      if (it->value("id", "") == id) {
        list->erase(it);
        return true;
      }
      if (it->contains("children") && remove(id, &(*it)["children"])) return true;
    }
    return false;
  }
  std::string validate() {
    std::ofstream(dir / "GamePlay.json") << scene.dump();
    return all_problems(fd::app::validate_scenes(dir.string(), scenes_dir() + "/../assets"));
  }

  fs::path dir;
  json scene;
};

TEST_F(BrokenScene, TheUnbrokenCopyPasses) { EXPECT_EQ(validate(), ""); }

struct Fault {
  const char* name;
  std::function<void(BrokenScene&)> apply;
  const char* expect;  // a piece of the report
};

TEST_F(BrokenScene, EachFaultIsReportedWithItsObjectAndField) {
  const Fault faults[] = {
      {"a task spot is missing", [](BrokenScene& s) { ASSERT_TRUE(s.remove("spot_preparelunch")); },
       "level 0 \"preparelunch\": no task spot with this tag"},
      {"a guide path stops short of its spot",
       [](BrokenScene& s) {
         json* w = s.find("waytobrush");
         ASSERT_NE(w, nullptr);
         auto& corners = (*w)["components"][0]["corners"];
         corners.erase(corners.end() - 3, corners.end());
       },
       "waytobrush: playerhandler.waytobrush: level 0 \"brush\": the guide path ends"},
      {"a later guide path is shown from the start",
       [](BrokenScene& s) { (*s.find("waytoyoga"))["active"] = true; },
       "level 5 \"yoga\": a later guide path must start hidden"},
      {"the first guide path is hidden", [](BrokenScene& s) { (*s.find("waytopickcall"))["active"] = false; },
       "the level's first guide path must be shown"},
      {"a reference a step uses is unset",
       [](BrokenScene& s) {
         for (auto& c : (*s.find("player1"))["components"])
           if (c["type"] == "playerhandler") c.erase("cutscene9");
       },
       "player1: playerhandler.cutscene9: is not set"},
      {"a cutscene outlasts its step",
       [](BrokenScene& s) {
         json* cut = s.find("cutscene2");
         (*cut)["params"]["duration"] = 20.0;
       },
       "cutscene2: playerhandler.cutscene2: level 0: the cutscene lasts longer"},
      {"a person's model does not exist",
       [](BrokenScene& s) { (*s.find("cutscene1/mother"))["params"]["model"] = "nobody"; },
       "cutscene1/mother: CharacterModel.model: no character model 'nobody'"},
      {"an outfit the model lacks",
       [](BrokenScene& s) { (*s.find("husband_sleeping0"))["params"]["outfit"] = "tuxedo"; },
       "husband_sleeping0: CharacterModel.outfit: model 'husband' has no outfit 'tuxedo'"},
      {"a cutscene key names a clip the model lacks",
       [](BrokenScene& s) {
         for (auto& k : (*s.find("cutscene1"))["components"][0]["keys"])
           if (k["what"] == "clip" && k["s"] == "brush") k["s"] = "juggle";
       },
       "cutscene1: KeyframeClip.keys: model of 'cutscene1/mother' has no clip 'juggle'"},
      {"an avatar names no model",
       [](BrokenScene& s) {
         for (auto& c : (*s.find("player1"))["components"])
           if (c["type"] == "playerhandler") c["boyavt"] = "boy";
       },
       "player1: playerhandler avatar: no character model 'boy'"},
      {"a level's group has no time of day",
       [](BrokenScene& s) {
         json* g = s.find("Level9");
         ASSERT_NE(g, nullptr);
         g->erase("components");
       },
       "Level9: TimeOfDay: level 9's group has no time of day (\"time_of_day\" in "
       "scenes/levels/level9.json)"},
      {"a time of day that does not exist",
       [](BrokenScene& s) { (*s.find("Level3"))["components"][0]["time"] = "dusk"; },
       "unknown value \"dusk\""},
      {"garbage is missing", [](BrokenScene& s) { ASSERT_TRUE(s.remove("garbage3")); },
       "level 5 holds 9 pieces of garbage; the counter needs 10"},
      {"a tag of the day table is missing",
       [](BrokenScene& s) { std::ofstream(s.dir / "tags.json") << R"(["Player", "brush", "coin"])"; },
       "tags.json: wakeupchild: a tag of the day table is missing"},
      {"a level entry is missing",
       [](BrokenScene& s) {
         for (auto& c : (*s.find("GameManager"))["components"])
           if (c["type"] == "GamePlayHandler") c["GameLevels"].erase(9);
       },
       "GamePlayHandler.GameLevels: needs ten entries, has 9"},
      {"a cutscene's prop names a model that is not there",
       [](BrokenScene& s) {
         json* bowl = s.find("cutscene9/bowl");
         ASSERT_NE(bowl, nullptr);
         (*bowl)["components"][0]["model"] = "dog_dish";
       },
       "cutscene9/bowl: PropModel.model: no prop model 'dog_dish'"},
  };
  const json original = scene;
  for (auto& f : faults) {
    SCOPED_TRACE(f.name);
    scene = original;
    fs::copy_file(fs::path(scenes_dir()) / "tags.json", dir / "tags.json",
                  fs::copy_options::overwrite_existing);
    f.apply(*this);
    std::string report = validate();
    EXPECT_NE(report.find(f.expect), std::string::npos) << report;
  }
}

}  // namespace

namespace {

// Presses the shown button on the object with this name, as a click does.
bool press(fd::Engine& e, const std::string& name) {
  for (fd::Button* b : e.ui().shown_buttons())
    if (b->object().name() == name) return e.ui().press(*b);
  return false;
}

TEST(SceneFlow, FromTheSplashThroughTheMenusIntoTheFirstLevelByButtons) {
  auto e = make_engine();
  ASSERT_TRUE(e->scenes().load(e->scenes().build().front()));
  e->run_seconds(12.0);  // the splash's bar fills in ten seconds
  ASSERT_EQ(e->scenes().active_name(), "Main Menu");
  ASSERT_NE(e->find_any("AdsManager"), nullptr) << "the ad facade outlives the splash";
  // First start: the privacy notice, then the menu, the mode, the loading bar.
  EXPECT_FALSE(press(*e, "PlayButton")) << "the menu is hidden behind the privacy notice";
  ASSERT_TRUE(press(*e, "AcceptButton"));
  e->frame();
  ASSERT_TRUE(press(*e, "SettingButton"));
  e->frame();
  ASSERT_TRUE(press(*e, "SettingBackButton"));
  e->frame();
  ASSERT_TRUE(press(*e, "PlayButton"));
  e->frame();
  ASSERT_TRUE(press(*e, "MotherModeButton"));
  e->run_seconds(12.0);
  ASSERT_EQ(e->scenes().active_name(), "Level Selection");
  EXPECT_FALSE(press(*e, "level1btn")) << "level 1 is still locked";
  ASSERT_TRUE(press(*e, "level0btn"));
  e->run_seconds(12.0);
  ASSERT_EQ(e->scenes().active_name(), "GamePlay");
  auto* gm = GamePlayHandler::instance.get();
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(gm->GameLevels[0].LevelsObjects->active_self());
  EXPECT_EQ(errors_of(*e), "");
}

// The main menu shows one panel at a time: every way from the menu to a panel and back (each
// panel's buttons, the store's OK too) leaves exactly one of the screen's panels up, never
// one through another.
TEST(SceneFlow, EveryMenuButtonLeavesOnePanelOnScreen) {
  auto e = make_engine();
  e->store().set_int("Check", 1);
  ASSERT_TRUE(e->scenes().load(e->scenes().build().front()));
  e->run_seconds(12.0);  // through the splash, which leaves the ad facade
  ASSERT_EQ(e->scenes().active_name(), "Main Menu");
  const char* panels[] = {"PrivacyPenal", "MainMenuPenal", "SettingPenal",
                          "StorePanel",   "ExitPenal",     "ModeSelection"};
  auto up = [&] {
    std::string s;
    for (const char* p : panels)
      if (fd::Object* o = e->find_any(p); o && o->active_self()) s += std::string(s.empty() ? "" : " ") + p;
    return s;
  };
  const struct {
    const char* to;  // the button on the menu
    const char* panel;
    const char* back;  // a button on that panel that leads back
  } ways[] = {
      {"SettingButton", "SettingPenal", "SettingBackButton"},
      {"StoreButton", "StorePanel", "StoreOkButton"},
      {"StoreButton", "StorePanel", "StoreBackButton"},
      {"ExitButton", "ExitPenal", "QuitNoButton"},
      {"PlayButton", "ModeSelection", "ModeBackButton"},
      {"PrivacyButton", "PrivacyPenal", "AcceptButton"},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(std::string(w.to) + " then " + w.back);
    ASSERT_EQ(up(), "MainMenuPenal");
    ASSERT_TRUE(press(*e, w.to));
    e->frame();
    EXPECT_EQ(up(), w.panel);
    ASSERT_TRUE(press(*e, w.back));
    e->frame();
    EXPECT_EQ(up(), "MainMenuPenal");
  }
  EXPECT_EQ(errors_of(*e), "");
}

// The game as it is built: the keyboard's stick held all along does not walk the mother while
// a full-screen interstitial covers the game; she walks on once it has closed itself.
TEST(SceneFlow, TheMotherDoesNotWalkUnderAFullScreenAd) {
  auto e = make_engine();
  ASSERT_TRUE(e->scenes().load(e->scenes().build().front()));
  e->run_seconds(4.0);  // the facade started, its interstitial loaded, the consent form answered
  ASSERT_NE(AdsManager::instance.get(), nullptr);
  auto* interstitial = AdsManager::instance->object().get_component<AdmobInterstitial>();
  ASSERT_TRUE(interstitial && interstitial->InterstitialLoded);
  auto* kit = fd::ads::AdsKit::of(*e);
  ASSERT_FALSE(kit->consent().form_showing());
  ASSERT_TRUE(e->scenes().load("GamePlay"));
  e->run_frames(3);
  fd::Object* mother = GamePlayHandler::instance->player.get();
  ASSERT_NE(mother, nullptr);

  AdsManager::instance->ShowMediationAd();
  e->run_until([&] { return kit->full_screen() != nullptr; }, 300);
  ASSERT_NE(kit->full_screen(), nullptr);
  const glm::vec3 under = mother->position();
  e->input().set_axis("move_y", 1.0f);  // W held from here on
  e->run_seconds(2.0);
  ASSERT_NE(kit->full_screen(), nullptr);
  EXPECT_LT(glm::distance(mother->position(), under), 0.02f);
  e->run_until([&] { return kit->full_screen() == nullptr; }, 300);
  e->run_seconds(0.25);
  EXPECT_GT(glm::distance(mother->position(), under), 0.3f);
  EXPECT_EQ(errors_of(*e), "");
}

}  // namespace
