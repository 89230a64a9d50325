// What the cutscenes leave on screen and take up, over the whole day on the real scenes: the
// clothes a cutscene puts on are what the walking player wears when it ends (not the dress the
// day's steps show), the car's driver sits at the wheel while a cutscene films the car with her
// in it and not while both have got out, and a house prop a double holds is gone from its
// place while it is held and back after.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/autopilot.hpp"
#include "app/day_engine.hpp"
#include "engine/anim/character_model.hpp"
#include "engine/scene/scene_manager.hpp"

namespace fd::app {
namespace {

struct Worn {
  const char* cutscene;
  const char* model;   // the player's model of whoever it is played as
  const char* outfit;  // worn when the cutscene ends
};
const Worn kWorn[] = {
    {"cutscene10", "motherchr1", "motherdress2"},  // the day's own dress: no other clothes stay on
    {"cutscene38", "motherchr1", "yoga"},         {"cutscene17", "motherchr1", "yoga"},
    {"cutscene40", "motherchr1", "gym"},          {"cutscene27", "motherchr1", "nightdress"},
    {"cutscene29", "boychar1", "pyjamas"},        {"cutscene31", "girlchr", "pyjamas"},
};

struct Wheel {
  const char* cutscene;
  bool driver;  // whoever drives stays at the wheel
};
const Wheel kWheel[] = {
    {"cutscene8", true},  {"cutscene14", true},  {"cutscene19", true},
    {"cutscene21", true}, {"cutscene12", false},
};

struct Held {
  const char* held;   // the double's prop, in a hand
  const char* house;  // the house's own, where it lies
};
const Held kHeld[] = {{"cutscene1/toothbrush", "toothbrush"}, {"cutscene18/phone", "phone"}};

bool shown(Engine& e, const char* name) {
  const Object* o = e.find_any(name);
  return o && o->active_in_hierarchy();
}

TEST(CutsceneStagingDay, ClothesStayOnTheDriverSitsAndHeldPropsLeaveTheirPlace) {
  std::string error;
  auto e = test::headless_day_engine(error);
  ASSERT_TRUE(e) << error;
  Autopilot::Config cfg;
  cfg.print = false;
  Autopilot pilot(*e, cfg);
  e->scenes().load(e->scenes().build().front());

  std::map<std::string, bool> was;
  std::map<std::string, std::string> worn;          // cutscene: outfit when it ended
  std::map<std::string, std::vector<bool>> driver;  // cutscene: driver drawn, per frame
  // Per held prop: frames held and of them with the house's own shown; holds ended, and of
  // them with the house's own back in its place.
  std::map<std::string, int> held_frames, left_in_place, holds, put_back;
  for (int i = 0; i < 60 * 60 * 60 && !e->app().quit_requested() && !pilot.finished(); ++i) {
    e->frame();
    if (e->scenes().active_name() != "GamePlay") continue;
    for (const Worn& w : kWorn) {
      const bool now = shown(*e, w.cutscene);
      if (was[w.cutscene] && !now) {
        Object* m = e->find_any(w.model);
        auto* cm = m ? m->get_component<CharacterModel>() : nullptr;
        ASSERT_TRUE(cm) << w.model;
        auto model = cm->resolved();
        ASSERT_TRUE(model) << w.model << " has no model";
        worn[w.cutscene] = cm->shown_outfit(*model);
      }
      was[w.cutscene] = now;
    }
    for (const Wheel& w : kWheel) {
      if (!shown(*e, w.cutscene)) continue;
      Object* d = e->find_any("car_driver");
      auto* cm = d ? d->get_component<CharacterModel>() : nullptr;
      ASSERT_TRUE(cm) << "the car has no driver";
      driver[w.cutscene].push_back(d->active_in_hierarchy() && cm->drawn());
    }
    for (const Held& h : kHeld) {
      const bool holding = shown(*e, h.held);
      const std::string key = std::string(h.held) + " held";
      if (holding) {
        ++held_frames[h.held];
        if (shown(*e, h.house)) ++left_in_place[h.held];
      } else if (was[key]) {
        ++holds[h.held];
        if (shown(*e, h.house)) ++put_back[h.held];
      }
      was[key] = holding;
    }
  }
  ASSERT_TRUE(pilot.succeeded()) << pilot.reason();
  for (const Worn& w : kWorn) EXPECT_EQ(worn[w.cutscene], w.outfit) << "when " << w.cutscene << " ends";
  for (const Wheel& w : kWheel) {
    ASSERT_FALSE(driver[w.cutscene].empty()) << w.cutscene << " never played";
    for (std::size_t f = 0; f < driver[w.cutscene].size(); ++f)
      ASSERT_EQ(driver[w.cutscene][f], w.driver) << w.cutscene << ", its frame " << f;
  }
  for (const Held& h : kHeld) {
    EXPECT_GT(held_frames[h.held], 0) << h.held << " was never held";
    EXPECT_EQ(left_in_place[h.held], 0) << h.house << " stays in its place while " << h.held << " is held";
    EXPECT_GT(holds[h.held], 0) << h.held << " was never put down";
    EXPECT_EQ(put_back[h.held], holds[h.held]) << h.house << " is not back after the hold";
  }
}

}  // namespace
}  // namespace fd::app
