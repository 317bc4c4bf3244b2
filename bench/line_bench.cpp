// The line's costs: dressing one stretch (the nine scenery groups, target 2 ms or less) and a frame of the
// game scene's line with a dressed stretch, the train standing or driving.
#include <benchmark/benchmark.h>

#include "content/LineRig.h"
#include "content/PlayerRig.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/line/Loco.h"
#include "game/line/ObjectSpawner.h"
#include "game/player/AmbrelInputs.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct LineScene {
  dl::Engine engine;
  dl::content::LineRig line;
  dl::content::PlayerRig player;

  LineScene() {
    dl::Log::SetStderrEnabled(false);
    dl::Random::InitState(7);
    engine.RegisterScene(1, "Line", [this](dl::Scene& s) {
      dl::content::PlayerRigOptions o;
      o.position = dl::content::kPlayerSpawn;
      o.spawnGround = false;
      player = dl::content::BuildPlayerRig(s, o);
      line = dl::content::BuildLineRig(s);
      dl::content::ConnectLineToPlayer(line, player);
    });
    engine.LoadSceneNow(1);
    engine.StepFrames(60, kDt);  // stretch 0 dressed, its houses furnished
  }
};

void BM_DressOneStretch(benchmark::State& state) {
  LineScene s;
  dl::ObjectSpawner& spawner = *s.line.spawner;
  size_t placed = 0;
  for (auto _ : state) {
    const size_t before = spawner.spawnedObjects.size();
    spawner.PlaceSceneryGroups();
    state.PauseTiming();
    placed += spawner.spawnedObjects.size() - before;
    for (size_t i = before; i < spawner.spawnedObjects.size(); ++i)
      if (spawner.spawnedObjects[i]) s.engine.scene().Destroy(spawner.spawnedObjects[i].get());
    spawner.spawnedObjects.resize(before);
    s.engine.Step(kDt);  // the destruction happens at the frame's end
    state.ResumeTiming();
  }
  state.counters["objects_per_stretch"] =
      benchmark::Counter(static_cast<double>(placed) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DressOneStretch)->Unit(benchmark::kMillisecond);

void BM_FrameOfTheDressedLine(benchmark::State& state) {
  LineScene s;
  const bool driving = state.range(0) != 0;
  dl::Loco& loco = *s.line.locos[0];
  loco.isLoco = driving;
  for (auto _ : state) {
    if (driving) {
      s.player.inputs->move = {0, 1};
      loco.currentFuel = loco.maxFuel;
      if (loco.transform().localPosition().z > 200.0f) {
        // Stay short of the line trigger, so every frame is a plain driving frame.
        state.PauseTiming();
        loco.transform().SetLocalPosition({0, 0, 0});
        state.ResumeTiming();
      }
    }
    s.engine.Step(kDt);
  }
  state.counters["objects"] = benchmark::Counter(static_cast<double>(s.engine.scene().objectCount()));
}
BENCHMARK(BM_FrameOfTheDressedLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
