// What the player sees at every frame of the day: the autopilot plays every level on the real
// scenes, and after each frame the camera that draws is checked as the renderer would pick
// it. The world is in its picture at every frame (fades, cutscene ends, getting into and out
// of the car included), and a camera that follows someone has them in the picture from the
// very frame it is shown, not one frame later from where it was left.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "app/autopilot.hpp"
#include "app/day_engine.hpp"
#include "app/options.hpp"
#include "app/session.hpp"
#include "engine/anim/character_model.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/visual.hpp"
#include "kits/vehicle/vehicle_camera.hpp"
#include "world/foot_camera.hpp"

namespace fd::app {
namespace {

struct View {
  glm::vec3 eye;
  glm::vec3 forward, right, up;
  float tan_half_v, tan_half_h, far_clip;
};

View view_of(const Object& o, const fd::Camera& c) {
  // The renderer's convention for the engine's cameras: looking along +Z, +X on the right.
  View v;
  v.eye = o.position();
  v.forward = o.rotation() * glm::vec3(0, 0, 1);
  v.right = o.rotation() * glm::vec3(1, 0, 0);
  v.up = o.rotation() * glm::vec3(0, 1, 0);
  v.tan_half_v = std::tan(glm::radians(c.fov) * 0.5f);
  v.tan_half_h = v.tan_half_v * 16.0f / 9.0f;
  v.far_clip = c.far_clip;
  return v;
}

// Whether a point lies inside the picture (a 16:9 window).
bool in_picture(const View& v, const glm::vec3& p) {
  const glm::vec3 d = p - v.eye;
  const float z = glm::dot(d, v.forward);
  if (z <= 0.05f || z > v.far_clip) return false;
  return std::abs(glm::dot(d, v.right)) <= z * v.tan_half_h &&
         std::abs(glm::dot(d, v.up)) <= z * v.tan_half_v;
}

// Shown world things (meshes and models) whose place is inside the picture.
int things_in_picture(Engine& e, const View& v) {
  int n = 0;
  for (Object* o : e.all_objects()) {
    if (!o->active_in_hierarchy()) continue;
    if (!o->get_component<MeshRenderer>() && !o->get_component<CharacterModel>()) continue;
    if (in_picture(v, o->position())) ++n;
  }
  return n;
}

struct Fault {
  int frames = 0;
  std::string first;
};

void check_frame(Engine& e, int frame, Fault& f) {
  if (e.scenes().active_name() != "GamePlay") return;
  fd::Camera* cam = active_camera(e);
  std::ostringstream why;
  if (!cam) {
    why << "no camera draws";
  } else {
    const Object& o = cam->object();
    const View v = view_of(o, *cam);
    const Object* followed = nullptr;
    float height = 0.0f;
    if (const auto* fc = o.get_component<FootCamera>()) {
      followed = fc->target.get();
      height = 1.0f;  // her chest
    } else if (const auto* vc = o.get_component<kits::VehicleCamera>()) {
      followed = vc->target.get();
      height = 0.5f;
    }
    if (followed && followed->active_in_hierarchy() &&
        !in_picture(v, followed->position() + glm::vec3(0, height, 0))) {
      why << "camera '" << o.name() << "' at (" << v.eye.x << ", " << v.eye.y << ", " << v.eye.z
          << ") does not show '" << followed->name() << "'";
    } else if (things_in_picture(e, v) < 5) {
      why << "camera '" << o.name() << "' shows almost nothing of the world";
    }
  }
  if (why.str().empty()) return;
  if (f.frames++ < 8) f.first += "frame " + std::to_string(frame) + ": " + why.str() + "\n";
}

TEST(CameraView, EveryFrameOfTheDayShowsTheWorldAndWhoIsSteered) {
  std::string error;
  auto e = test::headless_day_engine(error);
  ASSERT_TRUE(e) << error;
  Autopilot::Config cfg;
  cfg.print = false;
  Autopilot pilot(*e, cfg);
  e->scenes().load(e->scenes().build().front());
  Fault fault;
  int gameplay_frames = 0;
  for (int i = 0; i < 60 * 60 * 60 && !e->app().quit_requested() && !pilot.finished(); ++i) {
    e->frame();
    if (e->scenes().active_name() == "GamePlay") ++gameplay_frames;
    check_frame(*e, i, fault);
  }
  ASSERT_TRUE(pilot.succeeded()) << pilot.reason();
  EXPECT_GT(gameplay_frames, 0);
  EXPECT_EQ(fault.frames, 0) << fault.first;
}

}  // namespace
}  // namespace fd::app
