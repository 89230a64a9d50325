#pragma once
// Shared set-up for the menu tests: the three menu scenes from tests/data/menus, a
// stand-in gameplay scene, and small readers for the trace.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui.hpp"
#include "kits/ads/ads_kit.hpp"
#include "menus/LevelHandler.hpp"
#include "menus/MainMenuHandler.hpp"
#include "menus/SplashScreen.hpp"
#include "support/ad_facade.hpp"
#include "support/engine_fixture.hpp"

namespace menus_test {

inline std::string ReadFixture(const std::string& name) {
  std::ifstream f(std::string(FD_TEST_DATA) + "/menus/" + name);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The gameplay scene's stand-in: reads the chosen level when it starts, and goes home.
class GamePlayStandIn : public fd::Behaviour {
 public:
  static inline int level_seen = -100;
  void start() override { level_seen = store().get_int("Levels"); }
  void Home() { scenes().load("Main Menu"); }
  static void reflect(fd::ClassBuilder<GamePlayStandIn>& c) { c.method("Home", &GamePlayStandIn::Home); }
};

class MenuTest : public fd::test::EngineTest {
 protected:
  void SetUp() override {
    fd::ads::install(e(), {fd::ads::Profile::Fill, 1, false});  // the stand-in SDKs the facade talks to
    e().scenes().set_build({"Splash", "Main Menu", "Level Selection", "GamePlay"});
    e().scenes().add_scene_json("Splash", ReadFixture("splash.json"));
    e().scenes().add_scene_json("Main Menu", ReadFixture("main_menu.json"));
    e().scenes().add_scene_json("Level Selection", ReadFixture("level_selection.json"));
    e().scenes().add_scene("GamePlay", [](fd::Engine& en) {
      en.create_object("GamePlayStandIn").add_component<GamePlayStandIn>();
    });
    GamePlayStandIn::level_seen = -100;
  }

  // The facade the splash would have left behind, for tests that open a menu directly.
  void AddPersistentAds() { fd::test::make_ad_facade(e()); }

  // Loads a scene and runs the frame that builds and starts it.
  void Open(const std::string& scene) {
    ASSERT_TRUE(e().scenes().load(scene));
    e().frame();
    ASSERT_EQ(e().scenes().active_name(), scene);
  }

  fd::Object& Obj(const std::string& name) {
    fd::Object* o = e().find_any(name);
    if (!o) throw std::runtime_error("no object named " + name);
    return *o;
  }
  template <class T>
  T& Comp(const std::string& object) {
    T* c = Obj(object).get_component<T>();
    if (!c) throw std::runtime_error("no such component on " + object);
    return *c;
  }
  bool Shown(const std::string& name) { return Obj(name).active_self(); }
  bool Press(const std::string& button) { return e().ui().press(Comp<fd::Button>(button)); }

  std::vector<std::string> AdOps() const {
    std::vector<std::string> ops;
    for (auto& ev : engine->trace().events_of("ad"))
      if (ev.contains("op"))
        ops.push_back(ev["op"].get<std::string>());  // the stand-ins trace their SDK calls too
    return ops;
  }
  int AdCount(const std::string& op) const {
    int n = 0;
    for (auto& o : AdOps()) n += o == op;
    return n;
  }
  // The texts a watched text object was given, in order.
  std::vector<std::string> TextsOf(const std::string& object) const {
    std::vector<std::string> out;
    for (auto& ev : engine->trace().events_of("text"))
      if (ev["object"] == object) out.push_back(ev["text"].get<std::string>());
    return out;
  }
  // Runs frames until `scene` is active; the game time it took.
  double RunUntilScene(const std::string& scene, int max_frames = 3000) {
    double t0 = e().time().time();
    e().run_until([&] { return e().scenes().active_name() == scene; }, max_frames);
    return e().time().time() - t0;
  }
};

}  // namespace menus_test
