// Cost of one physics step in a town full of trigger volumes with one walking character.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/physics/physics_world.hpp"

namespace {

using namespace fd::phys;

// Static boxes spread over the town (triggers, or solid walls and props) and one running
// kinematic capsule, one frame per iteration.
void step_town(benchmark::State& state, bool triggers_only) {
  const int boxes = int(state.range(0));
  constexpr float kTown = 800.0f;  // metres across
  PhysicsWorld world;
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> place(-kTown / 2, kTown / 2);
  std::uniform_real_distribution<float> size(1.0f, 4.0f);
  std::uniform_real_distribution<float> yaw(0.0f, 6.2831853f);
  for (int i = 0; i < boxes; ++i) {
    BodyDesc d;
    d.shape.kind = ShapeKind::Box;
    d.shape.half_extents = {size(rng), 1.5f, size(rng)};
    d.trigger = triggers_only;
    d.position = {place(rng), 1.0f, place(rng)};
    d.rotation = glm::angleAxis(yaw(rng), glm::vec3(0, 1, 0));
    world.add(d);
  }
  BodyDesc walker;
  walker.shape.kind = ShapeKind::Capsule;
  walker.shape.radius = 0.4f;
  walker.shape.height = 1.8f;
  walker.motion = Motion::Kinematic;
  const BodyId player = world.add(walker);

  // Runs a large circle.
  constexpr float kDt = 1.0f / 60.0f;
  constexpr float kRadius = 300.0f;
  float angle = 0.0f;
  std::size_t events = 0;
  for (auto _ : state) {
    angle += 6.0f * kDt / kRadius;
    world.set_pose(player, {kRadius * std::cos(angle), 1.0f, kRadius * std::sin(angle)},
                   glm::quat(1, 0, 0, 0));
    world.step(kDt);
    events += world.events().size();
    benchmark::DoNotOptimize(world.events().data());
  }
  state.counters["events_per_step"] = benchmark::Counter(double(events) / double(state.iterations()));
}

void BM_PhysicsStepStaticTriggers(benchmark::State& state) { step_town(state, true); }
BENCHMARK(BM_PhysicsStepStaticTriggers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same boxes as solid statics: these live in Bullet's dynamics world, whose step walks
// all of its objects, so this one grows with their number.
void BM_PhysicsStepStaticSolids(benchmark::State& state) { step_town(state, false); }
BENCHMARK(BM_PhysicsStepStaticSolids)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
