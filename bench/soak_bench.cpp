// Soak: 100 scene changes in one engine. Reports the resident memory after change 10 and
// change 100 (growth should stay within 5 %), and the live objects, pending timed calls,
// routines and raw timed-call queue entries after the last change.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/scene_manager.hpp"

namespace {

// Gives each scene change something to clean up: a repeating call, a long delayed call and a
// routine that never ends.
class SoakBenchWorker : public fd::Behaviour {
 public:
  void awake() override {
    invoke("tick", 0.25f);
    invoke("later", 30.0f);
    start_routine(cycle());
  }
  // Schedules itself again each time it fires, so the chain goes on until the engine drops the
  // call.
  void tick() { invoke("tick", 0.25f); }
  void later() {}
  fd::Routine cycle() {
    for (;;) {
      co_await fd::next_frame();
      co_await fd::wait_seconds(0.1f);
    }
  }
  static void reflect(fd::ClassBuilder<SoakBenchWorker>& c) {
    // The names must match the strings passed to invoke in awake() and tick().
    c.method("tick", &SoakBenchWorker::tick).method("later", &SoakBenchWorker::later);
  }
};
FD_REGISTER_COMPONENT(SoakBenchWorker)

std::string scene(int groups) {
  std::string s = R"({"objects": [)";
  for (int g = 0; g < groups; ++g) {
    std::string id = "g" + std::to_string(g);
    if (g) s += ",";
    // Houses 3 m apart: each trigger meets only its own mover.
    s +=
        R"({"id": ")" + id + R"(", "position": [)" + std::to_string(3 * g) +
        R"(, 0, 0], "components": [{"type": "SoakBenchWorker"}], "children": [
      {"id": ")" +
        id +
        R"(/zone", "components": [{"type": "BoxCollider", "is_trigger": true}, {"type": "SoakBenchWorker"}]},
      {"id": ")" +
        id +
        R"(/mover", "position": [0.5, 0, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
      {"id": ")" +
        id +
        R"(/label", "active": false, "components": [{"type": "Text", "text": "house"}, {"type": "SoakBenchWorker"}]}]})";
  }
  return s + "]}";
}

// The second number in statm is resident pages: 2560 pages of 4096 bytes come to 10240 KB. A
// failed open or read gives 0.
double rss_kb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

void BM_Soak100SceneChanges(benchmark::State& st) {
  double at10 = 0, at100 = 0;
  std::size_t objects = 0, pending = 0, routines = 0, queue = 0;
  for (auto _ : st) {
    fd::EngineConfig c;
    c.echo_log = false;
    c.load_tags = false;
    fd::Engine e(c);
    e.scenes().set_build({"a", "b"});
    e.scenes().add_scene_json("a", scene(500));
    e.scenes().add_scene_json("b", scene(300));
    for (int i = 1; i <= 100; ++i) {
      // Odd changes load "a" and even ones "b". Both memory readings, at 10 and at 100, are thus
      // taken with "b" loaded and can be compared.
      e.scenes().load(i % 2 ? "a" : "b");
      e.run_frames(30);
      if (i == 10) at10 = rss_kb();
    }
    at100 = rss_kb();
    // Read while the engine is still alive, since it is destroyed at the end of the pass. These
    // counts belong to "b", the last scene loaded.
    objects = e.object_count();
    pending = e.scheduler().pending_count(e);
    routines = e.routines().live_count(e);
    queue = e.scheduler().size();
  }
  st.counters["rss_kb_at_10"] = at10;
  st.counters["rss_kb_at_100"] = at100;
  // A failed first reading is 0, and the test avoids dividing by it.
  st.counters["rss_growth_pct"] = at10 > 0 ? 100.0 * (at100 - at10) / at10 : 0;
  st.counters["objects"] = static_cast<double>(objects);
  st.counters["pending_calls"] = static_cast<double>(pending);
  st.counters["routines"] = static_cast<double>(routines);
  st.counters["call_queue_entries"] = static_cast<double>(queue);
}
// One iteration is already the whole run of 100 changes, and a further one would overwrite the
// readings.
BENCHMARK(BM_Soak100SceneChanges)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
