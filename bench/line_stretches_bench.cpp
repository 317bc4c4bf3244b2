// The game scene driven through all eight stretches of the line, seated in the cab with the tank kept
// full: the frame cost on each stretch (a steady driving frame, after the stretch is dressed), the objects
// kept by then, the engine's physics step of that frame and Bullet's bare step of the same world. A frame
// should cost about the same on the eighth stretch as on the first: per-frame work follows what changes,
// not what exists. The counters say what the frame worked on: renderers_moved (renderers whose object
// changed), renderers_tested (tested one by one by the visibility pass), sync_visited (physics records
// the last sync looked at), step_bodies (bodies the physics step went over: dynamic ones and kinematic ones
// moved lately), moving_bodies and below_ground (loose bodies still moving, or fallen off).
//
// One scene is shared by the eight benchmarks, which run in order; each first drives (untimed) from where
// the scene is to its stretch. Five runs of 5 s each stay short of the next trigger; a run that crosses
// it is reported as an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <memory>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/nav/PathGraph.h"
#include "engine/nav/PathGraph.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/line/Loco.h"
#include "game/line/ObjectSpawner.h"
#include "game/line/TriggerCarInput.h"
#include "game/player/AmbrelInputs.h"

namespace {

using namespace dl;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kSettleFrames = 120;  // the stretch is dressed 0.1 s after its trigger; houses a frame later
constexpr int kFramesTimed = 300;   // 5 s of driving: 50 units at full speed
constexpr int kBareSteps = 200;

// Two systems around the physics world (order 0) time its fixed step inside real frames.
struct StepClock {
  Clock::time_point start;
  double seconds = 0;
  int steps = 0;
};
class StepStart final : public EngineSystem {
 public:
  StepClock* clock = nullptr;
  int Order() const override { return -1; }
  void OnFixedStep(float) override {
    if (clock) clock->start = Clock::now();
  }
};
class StepStop final : public EngineSystem {
 public:
  StepClock* clock = nullptr;
  int Order() const override { return 1; }
  void OnFixedStep(float) override {
    if (!clock) return;
    clock->seconds += std::chrono::duration<double>(Clock::now() - clock->start).count();
    ++clock->steps;
  }
};

size_t HeapInUse() {
  struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

struct DrivenLine {
  Engine engine;
  ObjectSpawner* spawner = nullptr;
  Loco* loco = nullptr;
  AmbrelInputs* inputs = nullptr;
  PhysicsWorld* physics = nullptr;
  StepClock stepClock;
  int frames = 0;

  DrivenLine() {
    Log::SetStderrEnabled(false);
    Random::InitState(7);
    Settings::Set("data.dir", DL_DATA_DIR);
    Prefs::OpenTemporary();
    content::RegisterScenes(engine);
    engine.LoadSceneNow(content::kGameScene);
    Scene& s = engine.scene();
    spawner = s.FindObjectOfType<ObjectSpawner>();
    inputs = s.FindObjectOfType<AmbrelInputs>();
    // Seated in the active train's cab, as the second E of a run does.
    if (auto* cab = s.FindObjectOfType<TriggerCarInput>()) {
      loco = cab->Loco.get();
      cab->CarSiteDown();
    }
    physics = &engine.System<PhysicsWorld>();
    engine.System<StepStart>().clock = &stepClock;
    engine.System<StepStop>().clock = &stepClock;
  }
  bool ok() const { return spawner && loco && inputs; }

  void Frame() {
    inputs->move = {0, 1};
    loco->currentFuel = loco->maxFuel;
    engine.Step(kDt);
    ++frames;
  }
  /// Drives until the stretch is dressed (stretch n raises posPoint to n + 1), then lets it settle.
  /// False when the train stopped short (an hour of game time).
  bool DriveTo(int stretch) {
    for (int guard = 0; spawner->posPoint <= stretch; ++guard) {
      if (guard > 60 * 3600) return false;
      Frame();
    }
    for (int i = 0; i < kSettleFrames; ++i) Frame();
    // The graph rebuilds what the stretch placed on worker threads: time the driving after that.
    for (int guard = 0; guard < 60 * 60 && PathGraph::active && PathGraph::active->pendingUpdates() > 0; ++guard)
      Frame();
    return true;
  }
};

DrivenLine& Line() {
  static auto* line = new DrivenLine();  // shared by the benchmarks, left to the process exit
  return *line;
}

void BM_FrameOnStretch(benchmark::State& state) {
  const int stretch = static_cast<int>(state.range(0));
  DrivenLine& line = Line();
  if (!line.ok()) {
    state.SkipWithError("the game scene has no spawner, cab or inputs");
    return;
  }
  if (!line.DriveTo(stretch)) {
    state.SkipWithError("the train did not reach the stretch");
    return;
  }
  line.stepClock = {};
  const int graphPending = PathGraph::active ? PathGraph::active->pendingUpdates() : 0;
  const int dressed = line.spawner->posPoint;
  for (auto _ : state) line.Frame();
  if (line.spawner->posPoint != dressed) {
    state.SkipWithError("the run reached the next stretch; time fewer frames");
    return;
  }
  const double steps = std::max(1, line.stepClock.steps);
  const double engineStepUs = line.stepClock.seconds / steps * 1e6;

  const auto bare0 = Clock::now();
  for (int i = 0; i < kBareSteps; ++i) line.physics->StepSimulationOnly(0.02f);
  const double bareStepUs = std::chrono::duration<double>(Clock::now() - bare0).count() / kBareSteps * 1e6;

  state.counters["objects"] = static_cast<double>(line.engine.scene().objectCount());
  state.counters["colliders"] = static_cast<double>(line.physics->colliderCount());
  state.counters["sync_visited"] = static_cast<double>(line.physics->lastSyncVisitedCount());
  state.counters["trigger_pairs"] = static_cast<double>(line.physics->triggerPairCount());
  state.counters["step_bodies"] = static_cast<double>(line.physics->lastStepBodyCount());
  const RenderSystem& rs = line.engine.System<RenderSystem>();
  state.counters["renderers"] = rs.rendererCount();
  state.counters["renderers_moved"] = rs.lastRefreshedRendererCount();
  state.counters["renderers_tested"] = rs.lastTestedRendererCount();
  state.counters["engine_step_us"] = engineStepUs;
  state.counters["bullet_bare_step_us"] = bareStepUs;
  state.counters["heap_MB"] = static_cast<double>(HeapInUse()) / (1024.0 * 1024.0);
  state.counters["posPoint"] = line.spawner->posPoint;
  state.counters["graph_pending"] = graphPending;
  int bodies = 0, falling = 0, awake = 0;
  for (Rigidbody* rb : line.engine.scene().FindObjectsOfType<Rigidbody>()) {
    ++bodies;
    if (rb->position().y < -5.0f) ++falling;
    if (!rb->isKinematic() && rb->velocity().sqrMagnitude() > 1e-4f) ++awake;
  }
  state.counters["bodies"] = bodies;
  state.counters["below_ground"] = falling;
  state.counters["moving_bodies"] = awake;
}
BENCHMARK(BM_FrameOnStretch)
    ->DenseRange(0, 7)
    ->Iterations(kFramesTimed)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
