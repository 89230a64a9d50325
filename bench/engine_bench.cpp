// Engine costs: timed calls, routines, frames, scene file loading.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/loader.hpp"
#include "engine/scene/scene_manager.hpp"

namespace {

// Keeps log output and tag loading out of the timings, so the engine needs no scene files on disk.
fd::EngineConfig quiet() {
  fd::EngineConfig c;
  c.echo_log = false;
  c.load_tags = false;
  return c;
}

class Ticker : public fd::Behaviour {
 public:
  int n = 0;
  void tick() { ++n; }
  // Counts in the same field as tick(), so n is the sum of frames and timed calls.
  void update() override { ++n; }
  static void reflect(fd::ClassBuilder<Ticker>& c) { c.method("tick", &Ticker::tick); }
};

// Schedules one call and fires one call per iteration with 100,000 others pending.
void BM_TimedCallWith100kPending(benchmark::State& st) {
  fd::Engine e(quiet());
  auto& t = e.create_object("t").add_component<Ticker>();
  // The earliest of these is due at 1000 s, while the loop moves its clock 1e-6 s per pass. It
  // would take about a billion passes to reach one, so the backlog stays at full size.
  for (int i = 0; i < 100000; ++i) t.invoke("tick", 1000.0f + static_cast<float>(i));
  double now = 0;
  for (auto _ : st) {
    now += 1e-6;
    e.scheduler().schedule(now, t.id(), 0);
    e.scheduler().run_due(e, now);
  }
  benchmark::DoNotOptimize(t.n);
}
BENCHMARK(BM_TimedCallWith100kPending);

// Never finishes, so each resume costs one increment and one wait. The counter is borrowed and
// must be alive at each resume.
fd::Routine spin(int* n) {
  for (;;) {
    ++*n;
    co_await fd::next_frame();
  }
}

void BM_RoutineResume(benchmark::State& st) {
  fd::Engine e(quiet());
  auto& t = e.create_object("t").add_component<Ticker>();
  int n = 0;
  for (int i = 0; i < 1000; ++i) t.start_routine(spin(&n));
  for (auto _ : st) {
    e.time().advance(1.0 / 60);
    e.routines().step(e);
  }
  // Each step resumes the 1000 routines, so the reported rate is per routine, not per step.
  st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume);

void BM_EmptyFrame(benchmark::State& st) {
  fd::Engine e(quiet());
  for (auto _ : st) e.frame();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWith1000Behaviours(benchmark::State& st) {
  fd::Engine e(quiet());
  for (int i = 0; i < 1000; ++i) e.create_object("b" + std::to_string(i)).add_component<Ticker>();
  // One frame outside the timed loop takes the work done only on a behaviour's first frame out of
  // the result.
  e.frame();
  for (auto _ : st) e.frame();
  st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Behaviours);

// big_scene(2) gives the ids "o0" and "o1" with a comma between them; apart from the id, the
// objects are identical.
std::string big_scene(int n) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < n; ++i) {
    if (i) s += ",";
    s += R"({"id": "o)" + std::to_string(i) +
         R"(", "name": "obj", "position": [1, 2, 3], "components": [)"
         R"({"type": "MeshRenderer", "mesh": "Box", "color": [1, 0.5, 0.2, 1]}]})";
  }
  return s + "]}";
}

void BM_Load5000ObjectScene(benchmark::State& st) {
  // The text is made once, outside the loop. Creating and destroying the engine happens inside it
  // and is part of the measured time.
  std::string text = big_scene(5000);
  for (auto _ : st) {
    fd::Engine e(quiet());
    std::vector<fd::LoadIssue> issues;
    fd::LoaderOptions opt;
    auto data = fd::check_scene_text("big", text, opt, issues);
    fd::build_scene(e, *data);
    benchmark::DoNotOptimize(e.object_count());
  }
}
BENCHMARK(BM_Load5000ObjectScene)->Unit(benchmark::kMillisecond);

// The game's own level scene as the game loads it: the file read and checked (prefabs,
// tags, ranges) by the scene manager, then built, with every behaviour's awake.
void BM_LoadGamePlayScene(benchmark::State& st) {
  fd::EngineConfig c;
  c.echo_log = false;
  c.scenes_dir = FD_BENCH_SCENES;
  for (auto _ : st) {
    fd::Engine e(c);
    auto data = e.scenes().prepare("GamePlay");
    if (!data) {
      st.SkipWithError("GamePlay does not load");
      // SkipWithError does not leave the loop by itself, and the null data must not reach
      // build_scene.
      break;
    }
    fd::build_scene(e, *data);
    benchmark::DoNotOptimize(e.object_count());
  }
}
BENCHMARK(BM_LoadGamePlayScene)->Unit(benchmark::kMillisecond);

}  // namespace
