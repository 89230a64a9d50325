// Every cutscene of the day played on its own, in the house and town it plays in: at every
// moment its camera stands outside every wall and nothing solid stands between it and any of
// the people it films, and whoever stands (walks, talks, serves) stands clear of the
// furniture. The walls are the static box colliders; the furniture is the house's and town's
// prop models (their bounds), less what is flat on the floor (rugs, the yoga mat) and what is
// taller than a room (a gate, a street lamp, a tree).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/animation.hpp"
#include "engine/anim/character_model.hpp"
#include "engine/anim/prop_model.hpp"
#include "engine/assets/asset_library.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/visual.hpp"
#include "gameplay/GamePlayHandler.hpp"
#include "kits/ads/ads_kit.hpp"

namespace {

// A box in the world: its own space is the unit of `half` around its middle.
struct Solid {
  std::string name;
  glm::mat4 to_local;
  glm::vec3 half;

  glm::vec3 local(const glm::vec3& p) const { return glm::vec3(to_local * glm::vec4(p, 1.0f)); }
  bool contains(const glm::vec3& p, float margin) const {
    const glm::vec3 q = glm::abs(local(p));
    return q.x < half.x + margin && q.y < half.y + margin && q.z < half.z + margin;
  }
  // The segment a..b passes through the box shrunk by `inset` (grazing a face does not count).
  bool blocks(const glm::vec3& a, const glm::vec3& b, float inset) const {
    const glm::vec3 p = local(a), d = local(b) - p, h = glm::max(half - glm::vec3(inset), glm::vec3(0.0f));
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(d[i]) < 1e-6f) {
        if (std::abs(p[i]) >= h[i]) return false;
        continue;
      }
      float ta = (-h[i] - p[i]) / d[i], tb = (h[i] - p[i]) / d[i];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) return false;
    }
    return true;
  }
};

Solid make_solid(const std::string& name, const glm::mat4& world, const glm::vec3& lo, const glm::vec3& hi) {
  const glm::mat4 m = glm::translate(world, (lo + hi) * 0.5f);
  return {name, glm::inverse(m), (hi - lo) * 0.5f};
}

std::string at(const glm::vec3& p) {
  std::ostringstream s;
  s.precision(3);
  s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return s.str();
}

bool under(const fd::Object* o, const fd::Object* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// Clips in which a person stands on their own feet (not sitting, lying, on the mat, on the
// treadmill or at the wheel).
const std::set<std::string> kStanding = {"",     "walk",  "idle", "talk",   "serve",
                                         "wave", "brush", "cook", "crouch", "getin"};

class CutsceneCameras : public ::testing::Test {
 protected:
  void SetUp() override {
    fd::EngineConfig cfg;
    cfg.scenes_dir = FD_SOURCE_SCENES;
    cfg.assets_dir = std::string(FD_SOURCE_SCENES) + "/../assets";
    cfg.echo_log = false;
    cfg.capture_log = true;
    e = std::make_unique<fd::Engine>(cfg);
    fd::assets::asset_library(*e).meshes = true;  // the props' bounds
    fd::ads::install(*e);
    ASSERT_TRUE(e->scenes().load("GamePlay"));
    e->run_frames(2);
    gm = GamePlayHandler::instance.get();
    ASSERT_NE(gm, nullptr);
    for (auto& l : gm->GameLevels)
      if (fd::Object* g = l.LevelsObjects.get()) g->set_active(false);
    e->run_frames(1);
  }

  // The walls and the furniture as they stand now (the levels' groups hidden).
  void gather() {
    walls.clear();
    furniture.clear();
    for (fd::Object* o : e->all_objects()) {
      if (!o->active_in_hierarchy()) continue;
      if (auto* b = o->get_component<fd::BoxCollider>(); b && !b->is_trigger && !b->attached_rigidbody())
        walls.push_back(
            make_solid(o->name(), o->world_matrix(), b->center - b->size * 0.5f, b->center + b->size * 0.5f));
      if (auto* p = o->get_component<fd::PropModel>()) {
        auto m = p->resolved();
        if (!m) continue;
        const glm::vec3 size = m->bounds_max - m->bounds_min;
        const float height = size.y * o->lossy_scale().y;
        // Flat on the floor (rugs, the mat), or tall and mostly air around a post or under an
        // arch (gates, lamps, signs, trees): nobody stands in those.
        if (height < 0.1f || height > 2.4f) continue;
        furniture.push_back(make_solid(o->name(), o->world_matrix(), m->bounds_min, m->bounds_max));
      }
    }
  }

  std::unique_ptr<fd::Engine> e;
  GamePlayHandler* gm = nullptr;
  std::vector<Solid> walls, furniture;
};

TEST_F(CutsceneCameras, SeeTheirPeopleFromOutsideTheWallsAndNobodyStandsInFurniture) {
  gather();
  ASSERT_GT(walls.size(), 50u);
  ASSERT_GT(furniture.size(), 20u);
  std::vector<std::string> faults;
  int cutscenes = 0;
  for (std::size_t level = 0; level < gm->GameLevels.size(); ++level) {
    fd::Object* group = gm->GameLevels[level].LevelsObjects.get();
    ASSERT_NE(group, nullptr);
    std::vector<fd::Object*> cuts;
    for (fd::Object* o : e->all_objects())
      if (o->parent() == group && o->get_component<fd::KeyframeClip>() &&
          o->get_component_in_children<fd::Camera>(true))
        cuts.push_back(o);
    group->set_active(true);
    // The level's own task spots and paths stay, its cutscenes play one at a time.
    for (fd::Object* c : cuts) c->set_active(false);
    for (fd::Object* c : cuts) {
      ++cutscenes;
      auto* clip = c->get_component<fd::KeyframeClip>();
      c->set_active(true);
      const int steps = static_cast<int>(clip->duration * 60.0f);
      for (int f = 0; f <= steps; ++f) {
        if (f % 15 == 0) {
          auto* cam = c->get_component_in_children<fd::Camera>();
          ASSERT_NE(cam, nullptr) << c->name();
          const glm::vec3 eye = cam->object().position();
          const std::string when = c->name() + " at " + std::to_string(f / 60.0f).substr(0, 4) + " s: ";
          for (const Solid& w : walls)
            if (w.contains(eye, 0.15f))
              faults.push_back(when + "the camera " + at(eye) + " is inside " + w.name);
          for (fd::Object* o : e->all_objects()) {
            auto* cm = o->get_component<fd::CharacterModel>();
            if (!cm || !o->active_in_hierarchy() || !under(o, c)) continue;
            const glm::vec3 feet = o->position();
            const glm::vec3 chest = feet + glm::vec3(0.0f, 1.0f, 0.0f);
            for (const Solid& w : walls)
              if (w.blocks(eye, chest, 0.02f))
                faults.push_back(when + w.name + " stands between the camera and " + o->name());
            if (!kStanding.count(cm->clip)) continue;
            for (const Solid& p : furniture) {
              bool inside = false;
              for (float y : {0.45f, 0.9f, 1.3f})
                for (const glm::vec3& side : {glm::vec3(0), glm::vec3(0.12f, 0, 0), glm::vec3(-0.12f, 0, 0),
                                              glm::vec3(0, 0, 0.12f), glm::vec3(0, 0, -0.12f)})
                  inside = inside || p.contains(feet + side + glm::vec3(0, y, 0), -0.03f);
              if (inside)
                faults.push_back(when + o->name() + " at " + at(feet) + " (" + cm->clip + ") stands in " +
                                 p.name);
            }
          }
        }
        e->frame();
      }
      c->set_active(false);
      e->frame();
    }
    group->set_active(false);
    e->frame();
  }
  EXPECT_EQ(cutscenes, 30);
  // One line for each fault, once.
  std::sort(faults.begin(), faults.end());
  faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
  std::string all;
  for (auto& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

// The check itself: a camera put behind the bathroom wall, and one inside it, are caught.
TEST_F(CutsceneCameras, ACameraBehindOrInsideAWallIsCaught) {
  gather();
  const glm::vec3 basin{-13.2f, 1.0f, 8.0f};  // in the bathroom, clear of its door
  struct Case {
    const char* name;
    glm::vec3 eye;
    bool inside, blocked;
  };
  const Case cases[] = {
      {"in the bathroom", {-10.0f, 2.0f, 8.0f}, false, false},
      {"in the hall, behind the bathroom's wall", {-2.5f, 2.0f, 8.0f}, false, true},
      {"in the wall itself", {-4.0f, 2.0f, 8.0f}, true, true},
  };
  for (const Case& c : cases) {
    bool inside = false, blocked = false;
    for (const Solid& w : walls) {
      inside = inside || w.contains(c.eye, 0.15f);
      blocked = blocked || w.blocks(c.eye, basin, 0.02f);
    }
    EXPECT_EQ(inside, c.inside) << c.name;
    EXPECT_EQ(blocked, c.blocked) << c.name;
  }
}

}  // namespace
