// A frame of the obstacle-course scene with every piece moving: the three shuttles, both seesaws, the two
// spinners, the vanishing platforms' cycle and the shark, with the player standing on the start (target
// 0.5 ms or less).
#include <benchmark/benchmark.h>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/activities/BalancerAll.h"
#include "game/activities/InvisiblePlatform.h"
#include "game/activities/Rotate.h"
#include "game/activities/Seesaw.h"
#include "game/activities/Shuttle.h"
#include "game/activities/TriggerShark.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_FrameOfTheCourse(benchmark::State& state) {
  dl::Log::SetStderrEnabled(false);
  dl::Random::InitState(7);
  dl::Engine engine;
  dl::content::RegisterScenes(engine);
  engine.LoadSceneNow(dl::content::kCourseScene);
  engine.StepFrames(120, kDt);  // past the first vanishing step, every piece under way
  dl::Scene& scene = engine.scene();
  const size_t movers = scene.FindObjectsOfType<dl::Shuttle>().size() + scene.FindObjectsOfType<dl::Seesaw>().size() +
                        scene.FindObjectsOfType<dl::Rotate>().size() + scene.FindObjectsOfType<dl::BalancerAll>().size() +
                        scene.FindObjectsOfType<dl::TriggerShark>().size() +
                        scene.FindObjectsOfType<dl::InvisiblePlatform>().size();
  for (auto _ : state) engine.Step(kDt);
  state.counters["moving_pieces"] = benchmark::Counter(static_cast<double>(movers));
  state.counters["objects"] = benchmark::Counter(static_cast<double>(scene.objectCount()));
}
BENCHMARK(BM_FrameOfTheCourse)->Unit(benchmark::kMicrosecond);

}  // namespace
