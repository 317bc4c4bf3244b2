// The enemies' cost: a whole frame of the real game scene with 50 bots hunting the player from within 100,
// all melee (first argument 0) or with 10 of them gunmen firing (10); the player stands in the yard (second
// argument 0) or on the train's deck, where no path reaches (1). Target: the median frame at 1 ms or less,
// headless. Each run times the same 30 s of play after a 2 s start; the median is the counter
// frame_median_ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "content/Content.h"
#include "content/EnemyTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/nav/PathGraph.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/enemies/BulletBandit.h"
#include "game/enemies/EnemyCore.h"
#include "game/player/Interactive.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kBots = 50;

struct HuntScene {
  dl::Engine engine;
  /// The scene's graph came from the data folder (else no bot can walk and the figures mean nothing).
  bool graphLoaded = false;

  HuntScene(int gunmen, bool onDeck, int bots = kBots) {
    dl::Log::SetStderrEnabled(false);
    dl::Prefs::OpenTemporary();
    dl::Settings::Set("data.dir", DL_DATA_DIR);
    dl::Random::InitState(7);
    dl::content::RegisterScenes(engine);
    engine.LoadSceneNow(dl::content::kGameScene);
    engine.StepFrames(30, kDt);  // the graph loaded, the first stretch dressed
    graphLoaded = dl::PathGraph::active && dl::PathGraph::active->hasGraph();
    dl::Scene& s = engine.scene();
    // The player must outlive the benchmark.
    if (auto* hub = s.FindObjectOfType<dl::Interactive>()) {
      hub->numLifeMax = 1e9f;
      hub->numLife = 1e9f;
    }
    // Off the deck, on open ground east of the track, where the bots can reach the player.
    if (!onDeck) {
      s.FindWithTag("Player")->transform().SetPosition({6.0f, 0.05f, -4.4f});
      engine.StepFrames(2, kDt);
    }
    const dl::Vector3 player = s.FindWithTag("Head")->transform().position();
    dl::content::EnemyOptions hunting;
    hunting.pursuing = true;
    const dl::TemplateRef melee[2] = {dl::content::ZombieTemplate(hunting), dl::content::VampireTemplate(hunting)};
    const dl::TemplateRef gunman = dl::content::GunmanTemplate(hunting);
    for (int i = 0; i < bots; ++i) {
      // A spiral east of the track, 20 to 95 from the player.
      const float a = static_cast<float>(i) * 137.5f * dl::Mathf::Deg2Rad;
      const float r = 20.0f + 75.0f * static_cast<float>(i) / static_cast<float>(kBots);
      const dl::Vector3 at{player.x + std::fabs(std::cos(a)) * r, -dl::content::kPivotDepth,
                           player.z + std::sin(a) * r};
      const dl::TemplateRef& t = i < gunmen ? gunman : melee[i % 2];
      s.Instantiate(t, at, dl::Quaternion::identity());
    }
    engine.StepFrames(120, kDt);  // under way, the gunmen firing
  }
  ~HuntScene() {
    engine.Shutdown();
    dl::Prefs::Close();
  }
};

/// The median of the frames the loop timed, and its tail.
/// False (and the run marked as failed) when the scene has no graph to hunt on.
bool HasGraph(benchmark::State& state, const HuntScene& hunt) {
  if (hunt.graphLoaded) return true;
  state.SkipWithError("no path graph was loaded from " DL_DATA_DIR "; build the dl_graphs target first");
  return false;
}

void ReportFrames(benchmark::State& state, std::vector<double>& frames) {
  std::sort(frames.begin(), frames.end());
  state.counters["frame_median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
  state.counters["frame_p95_ms"] = frames.empty() ? 0.0 : frames[frames.size() * 95 / 100];
  state.counters["frame_max_ms"] = frames.empty() ? 0.0 : frames.back();
}

// The same scene and player without the 50: what the rest of the game costs around them.
void BM_FrameWithoutTheBots(benchmark::State& state) {
  HuntScene hunt(0, false, 0);
  if (!HasGraph(state, hunt)) return;
  std::vector<double> frames;
  frames.reserve(100000);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    hunt.engine.Step(kDt);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  ReportFrames(state, frames);
}
BENCHMARK(BM_FrameWithoutTheBots)->Unit(benchmark::kMillisecond)->Iterations(1800);

void BM_FrameWithFiftyHuntingBots(benchmark::State& state) {
  HuntScene hunt(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (!HasGraph(state, hunt)) return;
  std::vector<double> frames;
  frames.reserve(100000);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    hunt.engine.Step(kDt);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  ReportFrames(state, frames);
  dl::Scene& s = hunt.engine.scene();
  int chasing = 0;
  for (dl::EnemyCore* e : s.FindObjectsOfType<dl::EnemyCore>()) chasing += e->isPursuit;
  state.counters["chasing"] = chasing;
  // Where the hunt ends: bots at the player's side (within 4 across), on the deck case beside the train.
  const dl::Vector3 player = s.FindWithTag("Player")->transform().position();
  int beside = 0;
  for (dl::EnemyCore* e : s.FindObjectsOfType<dl::EnemyCore>()) {
    const dl::Vector3 d = e->transform().position() - player;
    beside += d.x * d.x + d.z * d.z < 16.0f;
  }
  state.counters["bots_beside_player"] = beside;
  state.counters["bullets_alive"] = static_cast<double>(s.FindObjectsOfType<dl::BulletBandit>().size());
}
BENCHMARK(BM_FrameWithFiftyHuntingBots)
    ->Args({0, 0})
    ->Args({10, 0})
    ->Args({10, 1})
    ->ArgNames({"gunmen", "onDeck"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1800);

}  // namespace
