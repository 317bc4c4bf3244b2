// Per-object cost of the frame loop: 10,000 objects with one updating behaviour each.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"

namespace {

// Gives each object a small per-frame load: one virtual call, one float update and one transform
// write.
class Spinner : public dl::Behaviour {
 public:
  void OnUpdate() override {
    // A delta of 1/60 s adds 1.5 degrees; the sum is never wrapped, so it keeps growing.
    angle += 90.0f * dl::Time::deltaTime();
    transform().SetLocalEulerAngles({0, angle, 0});
  }
  float angle = 0;
};

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
  dl::Log::SetStderrEnabled(false);
  dl::Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) engine.scene().CreateObject("Obj").AddComponent<Spinner>();
  // Stepped once untimed, so one-off first-frame work stays out of the figures.
  engine.Step(1.0f / 60.0f);
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // Inverting the rate gives seconds per object: 2 ms a frame over 10,000 objects is 200 ns.
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
