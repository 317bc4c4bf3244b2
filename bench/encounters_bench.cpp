// The bridge defence's cost: a whole frame of the real game scene at the finale (the setting
// "game.start" = "finale") with the 26 enemies of a full defence hunting the defender at the near end of
// the bridge and the bridge's turret firing at them. Target: the median frame at 1 ms or less, headless.
// Each run times the same 20 s of play after the enemies have come across; fallen enemies are replaced
// between frames so 26 keep hunting. The median is the counter frame_median_ms. The second case switches
// off the player's danger-music zone (a 20 m trigger sphere round the player, which meets every enemy of
// the crowd each physics step) to show what that zone costs of the frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "content/Content.h"
#include "content/EncounterRig.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/enemies/EnemyCore.h"
#include "game/enemies/FinalBattle.h"
#include "game/enemies/TurretController.h"
#include "game/player/Interactive.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kEnemies = 26;

struct BridgeScene {
  dl::Engine engine;
  dl::FinalBattle* bridge = nullptr;
  dl::TurretController* turret = nullptr;

  BridgeScene() {
    dl::Log::SetStderrEnabled(false);
    dl::Prefs::OpenTemporary();
    dl::Settings::Set("data.dir", DL_DATA_DIR);
    dl::Settings::Set("game.start", "finale");
    dl::Random::InitState(7);
    dl::content::RegisterScenes(engine);
    engine.LoadSceneNow(dl::content::kGameScene);
    engine.StepFrames(30, kDt);  // the graph loaded
    dl::Scene& s = engine.scene();
    bridge = s.FindObjectOfType<dl::FinalBattle>();
    for (dl::TurretController* t : s.FindObjectsOfType<dl::TurretController>())
      if (t->gameObject().name() == "BridgeTurret") turret = t;
    if (auto* hub = s.FindObjectOfType<dl::Interactive>()) {
      hub->numLifeMax = 1e9f;  // the defender must outlive the benchmark
      hub->numLife = 1e9f;
    }
    // Into the trigger at the near end, and E.
    if (bridge) s.FindWithTag("Player")->transform().SetPosition(bridge->transform().position() + dl::Vector3{1.0f, -2.0f, 0});
    engine.StepFrames(3, kDt);
    dl::Input::SetKeyState(dl::KeyCode::E, true);
    engine.Step(kDt);
    dl::Input::SetKeyState(dl::KeyCode::E, false);
    Refill();
    engine.StepFrames(60 * 8, kDt);  // across the wash and at the defender, the turret at work
  }
  ~BridgeScene() {
    engine.Shutdown();
    dl::Prefs::Close();
    dl::Settings::Set("game.start", "");
  }
  /// Keeps 26 enemies alive and hunting, as the last waves of a full defence have them.
  int Refill() {
    if (!bridge) return 0;
    int alive = 0;
    for (dl::EnemyCore* e : engine.scene().FindObjectsOfType<dl::EnemyCore>())
      if (e->transform().parent() == nullptr) ++alive;
    for (int i = alive; i < kEnemies; ++i) bridge->SpawnRandomBot();
    return alive;
  }
};

void BM_BridgeFrameWithTwentySixEnemiesAndItsTurret(benchmark::State& state) {
  BridgeScene scene;
  if (state.range(0) == 0)
    if (dl::SceneObject* zone = scene.engine.scene().Find("DangerZone")) zone->SetActive(false);
  const int ammo = scene.turret ? scene.turret->currentAmmo : 0;
  std::vector<double> frames;
  frames.reserve(4096);
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 60 == 0) {
      state.PauseTiming();
      scene.Refill();
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    scene.engine.Step(kDt);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(frames.begin(), frames.end());
  state.counters["frame_median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
  state.counters["frame_p95_ms"] = frames.empty() ? 0.0 : frames[frames.size() * 95 / 100];
  state.counters["turret_shots"] = scene.turret ? ammo - scene.turret->currentAmmo : 0;
  int chasing = 0;
  for (dl::EnemyCore* e : scene.engine.scene().FindObjectsOfType<dl::EnemyCore>()) chasing += e->isPursuit;
  state.counters["chasing"] = chasing;
}
BENCHMARK(BM_BridgeFrameWithTwentySixEnemiesAndItsTurret)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("dangerZone")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1200);

}  // namespace
