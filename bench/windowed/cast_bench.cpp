// The whole cast on screen in the game's world, drawn by the real renderer in a window (Mesa's
// llvmpipe under Xvfb in `make bench`): frame time median and 99th percentile, the draw calls
// and triangles of the last frame, the time the models took to load, and the process's peak
// memory.
//
//   fd_cast_bench SCENES_DIR [FRAMES] [WxH] [--view lawn|house|town] [--no-cast] [--whole-walls]
//                 [--shot FILE.png]
//
// The GamePlay scene opens at level 0; nine people (every character model, a clip each) stand
// in a half circle in front of a camera that looks at them:
//   lawn   on the front lawn, the house behind them (the default);
//   house  in the living room, seen as on foot: from behind and above, the upper floor cut away
//          and the walls between the camera and them lowered (--whole-walls: left whole);
//   town   on the pavement by the coffee shop, seen from across the road, traffic passing.
// --no-cast leaves them out: the same view without them, for the cost of the cast alone.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/anim/character_model.hpp"
#include "engine/assets/asset_library.hpp"
#include "engine/core/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/visual.hpp"
#include "engine/store/store.hpp"
#include "render/frame_memory.hpp"
#include "render/renderer.hpp"
#include "render/scene_view.hpp"
#include "render/window.hpp"
#include "world/near_walls.hpp"

namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// The CPU time of the calling thread: the game's own work and the rasteriser's vertex stage and
// triangle setup, which llvmpipe runs on the thread that draws. Less moved by other programs
// on the machine than the wall clock.
double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: fd_cast_bench SCENES_DIR [FRAMES] [WxH] [--view lawn|house|town] [--no-cast] "
                 "[--shot FILE]\n");
    return 2;
  }
  const int frames = argc > 2 ? std::max(10, std::atoi(argv[2])) : 300;
  int w = 1280, h = 720;
  if (argc > 3) std::sscanf(argv[3], "%dx%d", &w, &h);
  bool with_cast = true, whole_walls = false;
  std::string shot, view_name = "lawn";
  for (int i = 4; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--no-cast") with_cast = false;
    if (a == "--whole-walls") whole_walls = true;
    if (a == "--shot" && i + 1 < argc) shot = argv[++i];
    if (a == "--view" && i + 1 < argc) view_name = argv[++i];
  }
  // Where the half circle stands (its centre, the people 4 m from the camera's side of it),
  // and the camera: position, pitch down in degrees, the cut-away height (0: none).
  struct Stage {
    const char* name;
    glm::vec3 centre;
    float radius;
    glm::vec3 camera;
    float pitch, cut;
  };
  const Stage stages[] = {{"lawn", {0.0f, 0.0f, -17.0f}, 4.0f, {0.0f, 2.6f, -25.0f}, 12.0f, 0.0f},
                          {"house", {9.5f, 0.0f, -4.5f}, 3.0f, {9.5f, 7.5f, -10.3f}, 52.0f, 2.8f},
                          {"town", {-20.0f, 0.0f, 133.5f}, 4.0f, {-20.0f, 2.2f, 124.0f}, 6.0f, 0.0f}};
  const Stage* stage = nullptr;
  for (const Stage& st : stages)
    if (view_name == st.name) stage = &st;
  if (!stage) {
    std::fprintf(stderr, "unknown view '%s' (lawn, house or town)\n", view_name.c_str());
    return 2;
  }

  fd::render::keep_frame_memory();  // as the game's windowed runner does
  fd::EngineConfig cfg;
  cfg.scenes_dir = argv[1];
  cfg.echo_log = false;
  cfg.capture_log = true;
  fd::Engine e(cfg);
  e.set_store(fd::make_memory_store());
  fd::render::Window window;
  std::string error;
  if (!window.open(w, h, "cast bench", false, &error)) {
    std::fprintf(stderr, "no window: %s\n", error.c_str());
    return 1;
  }
  window.set_vsync(false);
  fd::render::Renderer renderer;
  if (!renderer.init(&error)) {
    std::fprintf(stderr, "no renderer: %s\n", error.c_str());
    return 1;
  }
  auto& lib = fd::assets::asset_library(e);
  lib.meshes = true;

  if (!e.scenes().load("GamePlay")) return 1;
  e.run_frames(3);

  const char* cast[][3] = {{"mother", "motherdress2", "walk"}, {"husband", "office", "talk"},
                           {"son", "boycloth2", "run"},        {"daughter", "girlcloth2", "wave"},
                           {"plumber", "overalls", "carry"},   {"shopkeeper", "default", "serve"},
                           {"teacher", "default", "idle"},     {"gymgoer", "default", "weights"},
                           {"driver", "default", "walk"}};
  fd::Object& group = e.create_object("bench_cast");
  for (int i = 0; i < (with_cast ? 9 : 0); ++i) {
    fd::Object& o = e.create_object(std::string("bench_") + cast[i][0], &group);
    const float a = glm::radians(-60.0f + 15.0f * static_cast<float>(i));
    o.set_position(stage->centre + stage->radius * glm::vec3(std::sin(a), 0.0f, std::cos(a)));
    o.set_euler_angles({0.0f, 180.0f + glm::degrees(a), 0.0f});
    auto& cm = o.add_component<fd::CharacterModel>();
    cm.model = cast[i][0];
    cm.outfit = cast[i][1];
    cm.clip = cast[i][2];
  }
  fd::Object& cam = e.create_object("bench_camera");
  cam.set_position(stage->camera);
  cam.set_euler_angles({stage->pitch, 0.0f, 0.0f});
  auto& camera = cam.add_component<fd::Camera>();
  camera.depth = 1000;
  if (stage->cut > 0.0f) {
    camera.cutaway = true;
    camera.cutaway_height = stage->cut;
  }
  e.run_frames(2);
  // As on foot, the walls between the camera and the middle of the stage lowered, every frame.
  NearWalls near_walls;
  const bool lower = stage->cut > 0.0f && !whole_walls;

  fd::render::SceneView view;
  fd::render::DrawList list;
  std::vector<double> ms, cpu_ms;
  ms.reserve(static_cast<std::size_t>(frames));
  cpu_ms.reserve(static_cast<std::size_t>(frames));
  auto last = std::chrono::steady_clock::now();
  double last_cpu = thread_cpu_ms();
  double first_ms = 0.0;
  for (int f = 0; f < frames + 20; ++f) {
    window.poll();
    e.frame();
    if (lower)
      near_walls.update(e, stage->centre, {0.0f, 1.0f}, 1.0f / 60.0f, f == 0, {}, camera.lowered_walls);
    view.build(e, window.framebuffer_width(), window.framebuffer_height(), {}, list);
    renderer.draw(list, window.framebuffer_width(), window.framebuffer_height());
    window.swap_buffers();
    const auto now = std::chrono::steady_clock::now();
    const double cpu = thread_cpu_ms();
    if (f == 0) first_ms = std::chrono::duration<double, std::milli>(now - last).count();
    if (f >= 20) {  // after warming up
      ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      cpu_ms.push_back(cpu - last_cpu);
    }
    last = now;
    last_cpu = cpu;
  }
  if (!shot.empty() && !renderer.screenshot(shot, &error))
    std::fprintf(stderr, "no screenshot: %s\n", error.c_str());
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  const fd::render::RenderStats& st = renderer.stats();
  std::printf("frame time: median %.2f ms, 99th percentile %.2f ms over %zu frames at %dx%d\n",
              percentile(ms, 0.5), percentile(ms, 0.99), ms.size(), window.framebuffer_width(),
              window.framebuffer_height());
  std::printf("drawing thread cpu: median %.2f ms a frame\n", percentile(cpu_ms, 0.5));
  std::printf("skinned: %d characters, %d clips\n", st.skinned_characters, st.skinned_clips);
  std::printf("props: %d drawn as models\n", st.skinned_props);
  std::printf("first frame: %.1f ms; versions of models made: %d in %.1f ms\n", first_ms, st.versions_made,
              st.versions_ms);
  std::printf("draw calls: %d (shadow map %d), triangles: %lld (shadow map %lld)\n", st.draw_calls,
              st.shadow_draw_calls, st.triangles, st.shadow_triangles);
  std::printf("models: %d loaded in %.1f ms, %d missing\n", lib.loaded(), lib.load_ms(), lib.failed());
  std::printf("peak memory: %.1f MB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
  renderer.shutdown();
  window.close();
  return 0;
}
