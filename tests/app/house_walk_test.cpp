// Walking into every wall of the house: from the middle of each room the mother walks
// one way, then turns and walks another, and at every frame her feet must stand inside
// one of the house's rooms (on its floor), on the stairs (on the ramp), or outside on the
// ground. Standing on a wall, under the stairs or between two floors is a hole or a
// climbable wall.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "gameplay/GamePlayHandler.hpp"
#include "kits/ads/ads_kit.hpp"
#include "kits/character/character_controller.hpp"

namespace {

constexpr float kUp = 3.5f;         // the upper floor
constexpr float kStairRun = 10.0f;  // the ramp climbs from z 0 to z 10

struct Room {
  const char* name;
  float x0, x1, z0, z1, floor;
};

// The rooms by their walls' centre lines (the walls are 0.3 m thick; her feet keep her
// radius from them, so the centre lines bound where her feet can be).
const Room kRooms[] = {
    {"kitchen", -15, -4, -10, -2, 0},
    {"dining", -15, -4, -2, 6, 0},
    {"bathroom", -15, -4, 6, 14, 0},
    {"hall south", -4, 4, -10, 0, 0},
    {"hall west", -4, -1.3f, 0, 10, 0},
    {"hall east", 1.3f, 4, 0, 10, 0},
    {"hall north", -4, 4, 10, 14, 0},
    {"living room", 4, 15, -10, 3, 0},
    {"bedroom", 4, 15, 3, 14, 0},
    {"garage", 15, 23, -10, 2, 0},
    {"daughter's room", -15, -4, -10, 2, kUp},
    {"son's room", -15, -4, 2, 14, kUp},
    {"room to clean", 4, 15, -10, 2, kUp},
    {"store room", 4, 15, 2, 14, kUp},
    {"upper hall south", -4, 4, -10, 0, kUp},
    {"upper hall west", -4, -1.3f, 0, 10, kUp},
    {"upper hall east", 1.3f, 4, 0, 10, kUp},
    {"upper hall north", -4, 4, 10, 14, kUp},
};

// Furniture low enough to step on lifts her by this much at most.
constexpr float kStepTolerance = 0.45f;

bool in_room(const glm::vec3& p, const Room& r) {
  return p.x >= r.x0 - 0.05f && p.x <= r.x1 + 0.05f && p.z >= r.z0 - 0.05f && p.z <= r.z1 + 0.05f &&
         p.y >= r.floor - 0.1f && p.y <= r.floor + kStepTolerance;
}

bool on_stairs(const glm::vec3& p) {
  if (std::abs(p.x) > 1.3f || p.z < -0.5f || p.z > kStairRun + 0.5f) return false;
  const float ramp = kUp * std::clamp(p.z / kStairRun, 0.0f, 1.0f);
  return p.y >= ramp - 0.25f && p.y <= ramp + kStepTolerance;
}

bool outside(const glm::vec3& p) {
  const bool in_house = p.x > -15.0f && p.x < 15.0f && p.z > -10.0f && p.z < 14.0f;
  const bool in_garage = p.x >= 15.0f && p.x < 23.0f && p.z > -10.0f && p.z < 2.0f;
  return !in_house && !in_garage && p.y >= -0.1f && p.y <= kStepTolerance;
}

std::string where(const glm::vec3& p) {
  std::ostringstream s;
  s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return s.str();
}

class HouseWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    fd::EngineConfig cfg;
    cfg.scenes_dir = FD_SOURCE_SCENES;
    cfg.echo_log = false;
    cfg.capture_log = true;
    e = std::make_unique<fd::Engine>(cfg);
    fd::ads::install(*e);
    ASSERT_TRUE(e->scenes().load("GamePlay"));
    e->run_frames(3);
    auto* gm = GamePlayHandler::instance.get();
    ASSERT_NE(gm, nullptr);
    // Only the house: the levels' task spots and cutscenes would take her elsewhere.
    for (auto& l : gm->GameLevels)
      if (fd::Object* g = l.LevelsObjects.get()) g->set_active(false);
    player = gm->player.get();
    ASSERT_NE(player, nullptr);
    player->set_active(true);
    cc = player->get_component<fd::kits::CharacterController>();
    ASSERT_NE(cc, nullptr);
    if (fd::Object* pad = cc->controls.get()) pad->set_active(true);
    e->run_frames(2);
  }

  // Walks with the stick at this angle (0: +Z, 90: +X) for `seconds`; false with the
  // first place she stood that is in no room, on no stair and not outside.
  bool walk(float degrees, float seconds, std::string& fault) {
    const float a = glm::radians(degrees);
    e->input().set_axis("move_x", std::sin(a));
    e->input().set_axis("move_y", std::cos(a));
    const int frames = static_cast<int>(seconds * 60.0f);
    for (int i = 0; i < frames; ++i) {
      e->frame();
      const glm::vec3 p = player->position();
      bool ok = on_stairs(p) || outside(p);
      for (const Room& r : kRooms) ok = ok || in_room(p, r);
      if (!ok) {
        fault = "stood at " + where(p);
        return false;
      }
    }
    return true;
  }

  void place(const Room& r) {
    e->input().set_axis("move_x", 0.0f);
    e->input().set_axis("move_y", 0.0f);
    player->set_position({(r.x0 + r.x1) * 0.5f, r.floor + 0.05f, (r.z0 + r.z1) * 0.5f});
    e->run_frames(10);
  }

  std::unique_ptr<fd::Engine> e;
  fd::Object* player = nullptr;
  fd::kits::CharacterController* cc = nullptr;
};

TEST_F(HouseWalk, SheStaysInsideTheRoomsWhereverSheWalks) {
  // One way until a wall or a door stops her, then along it or back: every wall of every
  // room is walked into, head on and at an angle, and the corners too.
  const float first[] = {0, 45, 90, 135, 180, 225, 270, 315};
  const float second[] = {0, 90, 180, 270};
  for (const Room& r : kRooms) {
    for (float a : first) {
      for (float b : second) {
        SCOPED_TRACE(std::string(r.name) + ": walking " + std::to_string(int(a)) + " then " +
                     std::to_string(int(b)) + " degrees");
        place(r);
        std::string fault;
        ASSERT_TRUE(walk(a, 2.5f, fault) && walk(b, 2.5f, fault)) << fault;
      }
    }
  }
}

}  // namespace
