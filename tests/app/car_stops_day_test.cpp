// The car with her passengers, over the whole day on the real scenes: whoever rides with her is
// drawn in the car while they drive together and never while a cutscene's double acts him or her
// (nobody is on screen twice), and no traffic car stands in her car while it is stopped for a
// cutscene or waits for her at the roadside: neither on the frames the day plays nor anywhere
// along the traffic's roads, whenever it comes by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/autopilot.hpp"
#include "app/day_engine.hpp"
#include "engine/anim/character_model.hpp"
#include "engine/scene/scene_manager.hpp"
#include "kits/path/path_follower.hpp"

namespace fd::app {
namespace {

struct Rider {
  const char* model;                 // the car's child
  std::vector<const char*> rides;    // drawn while one of these is shown
  std::vector<const char*> doubled;  // acted by a double here: never drawn
};
const Rider kRiders[] = {
    {"car_rider_son_behind_her",
     {"waytoschool", "waytohomewithchild"},
     {"cutscene8", "cutscene14", "cutscene15"}},
    {"car_rider_daughter_behind_beside",
     {"waytoschool", "waytohomewithchild"},
     {"cutscene8", "cutscene14", "cutscene15"}},
    {"car_rider_husband_beside_her", {"waytocofeeshop"}, {"cutscene11", "cutscene12"}},
    {"car_rider_plumber_beside_her", {"waybactohomewithplumber"}, {"cutscene19", "cutscene20", "cutscene21"}},
    {"car_rider_plumber_behind_her", {"waytodropplumber"}, {"cutscene19", "cutscene20", "cutscene21"}},
};

// While one of these is shown the car stands still with her out of it or filmed at a stop.
const char* const kStops[] = {
    "cutscene8",       "cutscene12", "cutscene14",          "cutscene19", "cutscene21",
    "waytofeeddog",    "cutscene9",  "waytoplayerstore",    "cutscene22", "waytoplayerstoreback",
    "waytothreidmail", "cutscene40", "waytothreidmailback",
};

bool shown(Engine& e, const char* name) {
  const Object* o = e.find_any(name);
  return o && o->active_in_hierarchy();
}

// A car's footprint on the ground: its centre, its axes and half its width and length.
struct Footprint {
  glm::vec2 c, x, z;
};
constexpr float kHalfWidth = 1.0f, kHalfLength = 2.3f;
constexpr float kClear = 0.5f;  // the least room kept between her car and another

Footprint footprint(const Object& car) {
  const glm::vec3 p = car.position(), r = car.right(), f = car.forward();
  return {{p.x, p.z}, glm::normalize(glm::vec2(r.x, r.z)), glm::normalize(glm::vec2(f.x, f.z))};
}

// Two footprints overlap (or come closer than `room`) unless one of their four axes separates
// them.
bool overlap(const Footprint& a, const Footprint& b, float room = 0.0f) {
  const glm::vec2 d = b.c - a.c;
  for (const glm::vec2& axis : {a.x, a.z, b.x, b.z}) {
    auto reach = [&](const Footprint& f) {
      return kHalfWidth * std::abs(glm::dot(f.x, axis)) + kHalfLength * std::abs(glm::dot(f.z, axis));
    };
    if (std::abs(glm::dot(d, axis)) > reach(a) + reach(b) + room) return false;
  }
  return true;
}

TEST(CarStopsDay, FootprintsOverlapOnlyWhenNoAxisSeparatesThem) {
  auto at = [](float x, float z, float yaw_deg) {
    const float a = glm::radians(yaw_deg);
    return Footprint{{x, z}, {std::cos(a), -std::sin(a)}, {std::sin(a), std::cos(a)}};
  };
  struct Case {
    const char* what;
    Footprint a, b;
    bool overlap;
  };
  const Case cases[] = {
      {"the same place", at(0, 0, 0), at(0, 0, 0), true},
      {"side by side in two lanes", at(0, 0, 0), at(3.2f, 0, 0), false},
      {"nose to tail, touching", at(0, 0, 0), at(0, 4.5f, 0), true},
      {"nose to tail, a gap", at(0, 0, 0), at(0, 5.0f, 0), false},
      {"across her front", at(0, 0, 0), at(0, 3.0f, 90), true},
      {"across, clear of her front", at(0, 0, 0), at(0, 3.5f, 90), false},
      {"turned, a corner at her corner", at(0, 0, 0), at(2.5f, 4.0f, 45), true},
      {"turned, corners apart", at(0, 0, 0), at(3.5f, 4.5f, 45), false},
  };
  for (const Case& c : cases) EXPECT_EQ(overlap(c.a, c.b), c.overlap) << c.what;
  // Room asked for: a gap narrower than it counts.
  EXPECT_TRUE(overlap(at(0, 0, 0), at(0, 5.0f, 0), 0.5f)) << "a 0.4 m gap, 0.5 m of room asked";
  EXPECT_FALSE(overlap(at(0, 0, 0), at(0, 5.2f, 0), 0.5f)) << "a 0.6 m gap, 0.5 m of room asked";
}

TEST(CarStopsDay, RidersSitInTheCarAndTrafficKeepsClearOfItsStops) {
  std::string error;
  auto e = test::headless_day_engine(error);
  ASSERT_TRUE(e) << error;
  Autopilot::Config cfg;
  cfg.print = false;
  Autopilot pilot(*e, cfg);
  e->scenes().load(e->scenes().build().front());

  std::map<std::string, int> rode;  // rider: frames drawn
  std::vector<std::string> faults;  // the first of each kind
  std::map<std::string, bool> told;
  auto fault = [&](const std::string& kind, const std::string& what) {
    if (!told[kind]) faults.push_back(what);
    told[kind] = true;
  };
  std::map<std::string, int> stopped;         // stop: frames checked
  std::map<std::string, Footprint> parked;    // stop: her car, parked
  std::vector<std::vector<glm::vec3>> roads;  // each traffic car's way round
  for (int i = 0; i < 60 * 60 * 60 && !e->app().quit_requested() && !pilot.finished(); ++i) {
    e->frame();
    if (e->scenes().active_name() != "GamePlay") continue;
    for (const Rider& r : kRiders) {
      Object* o = e->find_any(r.model);
      auto* cm = o ? o->get_component<CharacterModel>() : nullptr;
      ASSERT_TRUE(cm) << "the car has no " << r.model;
      const bool drawn = o->active_in_hierarchy() && cm->drawn();
      bool riding = false, acted = false;
      for (const char* w : r.rides) riding = riding || shown(*e, w);
      for (const char* d : r.doubled) acted = acted || shown(*e, d);
      riding = riding && !acted;
      if (drawn) ++rode[r.model];
      if (drawn != riding)
        fault(std::string(r.model) + " ride",
              std::string(r.model) +
                  (drawn ? " is drawn with none of its drives shown" : " is missing on its drive"));
      for (const char* d : r.doubled)
        if (drawn && shown(*e, d))
          fault(std::string(r.model) + d, std::string(r.model) + " is drawn during " + d);
    }
    Object* car = e->find_any("car");
    ASSERT_TRUE(car);
    for (const char* s : kStops) {
      if (!shown(*e, s)) continue;
      ++stopped[s];
      parked[s] = footprint(*car);  // where it stands by the stop's last frame
      for (Object* o : e->all_objects()) {
        if (o->name() != "trafficcar" || !o->active_in_hierarchy()) continue;
        if (auto* way = o->get_component<kits::PathFollower>();
            way && roads.size() < 2 && !way->points.empty())
          if (std::find(roads.begin(), roads.end(), way->points) == roads.end()) roads.push_back(way->points);
        if (overlap(footprint(*car), footprint(*o), kClear)) {
          const glm::vec3 p = car->position(), q = o->position();
          fault(std::string("traffic ") + s, std::string("a traffic car at (") + std::to_string(q.x) + ", " +
                                                 std::to_string(q.z) + ") stands in her car at (" +
                                                 std::to_string(p.x) + ", " + std::to_string(p.z) +
                                                 ") during " + s);
        }
      }
    }
  }
  ASSERT_TRUE(pilot.succeeded()) << pilot.reason();
  for (const Rider& r : kRiders) EXPECT_GT(rode[r.model], 0) << r.model << " never rode";
  for (const char* s : kStops) EXPECT_GT(stopped[s], 0) << s << " was never shown";
  for (const std::string& f : faults) ADD_FAILURE() << f;
  // Whenever the traffic comes by: each stop against every place along its closed ways, 0.25 m
  // apart, the car heading along its road.
  ASSERT_FALSE(roads.empty()) << "no traffic car was seen during a stop";
  for (const auto& [stop, at] : parked) {
    for (const auto& road : roads) {
      bool told_stop = false;
      for (std::size_t k = 0; k < road.size() && !told_stop; ++k) {
        const glm::vec2 a(road[k].x, road[k].z),
            b(road[(k + 1) % road.size()].x, road[(k + 1) % road.size()].z);
        const float length = glm::length(b - a);
        if (length <= 0.0f) continue;
        const glm::vec2 f = (b - a) / length, r(f.y, -f.x);
        for (float d = 0.0f; d <= length; d += 0.25f) {
          const Footprint passing{a + f * d, r, f};
          if (overlap(at, passing, kClear)) {
            ADD_FAILURE() << "traffic along its road comes within " << kClear << " m of her car during "
                          << stop << ", at (" << passing.c.x << ", " << passing.c.y << ")";
            told_stop = true;
            break;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace fd::app
