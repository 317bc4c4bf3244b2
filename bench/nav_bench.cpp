// Navigation costs: path queries per second on a graph shaped like the game's (a long strip along z
// with houses and rocks on it, baked with the baker's settings), and one frame of 50 agents chasing a
// moving target (planning included: each agent plans again every 0.5 s or when the target moves).
// Then what a house the line places costs the graph, in the real game scene with its baked graph: the
// Recast build of one tile under a house (on a worker thread in the game), swapping a built tile in
// and numbering the graph's regions again (main thread), the main thread's share of a placement's rebuilds frame by frame, and whole frames, each
// 16 ms after the last as at 60 frames a second, with houses put down and the graph told of them or not
// (on a busy machine the workers may not be done in time and the frame waits for them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "content/Content.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/GraphFormat.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/PathGraph.h"
#include "engine/nav/SceneGeometry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/line/LineGraph.h"
#include "game/line/ObjectSpawner.h"

namespace {

using namespace dl;

constexpr float kWidth = 80.0f;    // x in [-40, 40]
constexpr float kLength = 600.0f;  // z in [0, 600]

void AddQuad(NavMeshBuildInput& in, float x0, float z0, float x1, float z1, float y) {
  const int b = static_cast<int>(in.verts.size());
  in.verts.insert(in.verts.end(), {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}});
  in.indices.insert(in.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

void AddBox(NavMeshBuildInput& in, const Vector3& mn, const Vector3& mx) {
  const int b = static_cast<int>(in.verts.size());
  for (int i = 0; i < 8; ++i)
    in.verts.push_back({(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z});
  const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces)
    in.indices.insert(in.indices.end(), {b + f[0], b + f[1], b + f[2], b + f[0], b + f[2], b + f[3]});
}

const std::vector<uint8_t>& GraphBytes() {
  static const std::vector<uint8_t> bytes = [] {
    NavMeshBuildInput in;
    AddQuad(in, -kWidth / 2, 0, kWidth / 2, kLength, 0);
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> x(-kWidth / 2 + 4, kWidth / 2 - 4), z(5, kLength - 5), size(1, 6);
    for (int i = 0; i < 160; ++i) {  // houses, rocks, cacti
      const float cx = x(rng), cz = z(rng), sx = size(rng), sz = size(rng);
      if (std::fabs(cx) < 4) continue;  // keep the track clear
      AddBox(in, {cx - sx / 2, 0, cz - sz / 2}, {cx + sx / 2, 3, cz + sz / 2});
    }
    NavMeshBuildSettings s;  // as tools/bake_graph.cpp bakes the game's graph
    s.agentRadius = 0.35f;
    s.agentHeight = 1.8f;
    s.cellSize = 0.2f;
    s.tileSize = 128;
    Engine engine;
    PathGraph& g = engine.scene().CreateObject("Graph").AddComponent<PathGraph>();
    if (!g.BuildGraphs(in, s)) std::abort();
    return g.SerializeGraphs();
  }();
  return bytes;
}

std::vector<Vector3> PointsOnGraph(int count, float maxSeparation, std::vector<Vector3>& ends) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-kWidth / 2, kWidth / 2), z(0, kLength), d(-1, 1);
  std::vector<Vector3> starts;
  NavMeshHit a, b;
  while (static_cast<int>(starts.size()) < count) {
    const Vector3 p{x(rng), 0, z(rng)};
    const Vector3 q{p.x + d(rng) * maxSeparation * 0.3f, 0, p.z + d(rng) * maxSeparation};
    if (NavMesh::SamplePosition(p, a, 2, NavMesh::AllAreas) && NavMesh::SamplePosition(q, b, 2, NavMesh::AllAreas)) {
      starts.push_back(a.position);
      ends.push_back(b.position);
    }
  }
  return starts;
}

void BM_PathQuery(benchmark::State& state) {
  Engine engine;
  if (!NavMesh::LoadData(GraphBytes())) {
    state.SkipWithError("graph did not load");
    return;
  }
  std::vector<Vector3> ends;
  const std::vector<Vector3> starts = PointsOnGraph(256, static_cast<float>(state.range(0)), ends);
  NavMeshPath path;
  path.corners.reserve(512);
  size_t i = 0, corners = 0;
  for (auto _ : state) {
    NavMesh::CalculatePath(starts[i], ends[i], NavMesh::AllAreas, path);
    corners += path.corners.size();
    i = (i + 1) % starts.size();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["corners"] = benchmark::Counter(static_cast<double>(corners) / state.iterations());
}
BENCHMARK(BM_PathQuery)->Arg(20)->Arg(100)->Arg(500)->ArgName("metres");

void BM_FiftyPathAgentsOneFrame(benchmark::State& state) {
  Engine engine;
  Scene& scene = engine.scene();
  PathGraph& graph = scene.CreateObject("Graph").AddComponent<PathGraph>();
  if (!graph.DeserializeGraphs(GraphBytes())) {
    state.SkipWithError("graph did not load");
    return;
  }
  SceneObject& player = scene.CreateObject("Player");
  player.transform().SetPosition({0, 0, 300});
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> x(-30, 30), z(200, 400);
  for (int i = 0; i < 50; ++i) {
    SceneObject& bot = scene.CreateObject("Bot");
    bot.transform().SetPosition({x(rng), 0, z(rng)});
    PathAgent& a = bot.AddComponent<PathAgent>();
    a.maxSpeed = 3.5f;
    bot.AddComponent<DestinationSetter>().target = player.transform();
  }
  engine.Step(1.0f / 60.0f);
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    player.transform().SetPosition({20.0f * std::sin(t * 0.3f), 0, 300 + 60.0f * std::cos(t * 0.2f)});
    engine.Step(1.0f / 60.0f);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 50);
}
BENCHMARK(BM_FiftyPathAgentsOneFrame);

void BM_FiftyNavMeshAgentsOneFrame(benchmark::State& state) {
  Engine engine;
  Scene& scene = engine.scene();
  if (!NavMesh::LoadData(GraphBytes())) {
    state.SkipWithError("graph did not load");
    return;
  }
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> x(-30, 30), z(200, 400);
  std::vector<NavMeshAgent*> agents;
  NavMeshHit hit;
  while (agents.size() < 50) {
    if (!NavMesh::SamplePosition({x(rng), 0, z(rng)}, hit, 1.0f, NavMesh::AllAreas)) continue;  // not in a house
    SceneObject& bot = scene.CreateObject("Enemy");
    bot.transform().SetPosition(hit.position);
    agents.push_back(&bot.AddComponent<NavMeshAgent>());
  }
  int frame = 0;
  for (auto _ : state) {
    // One agent a frame picks a new patrol point: each plans again every 50 frames.
    if (NavMesh::SamplePosition({x(rng), 0, z(rng)}, hit, 1.0f, NavMesh::AllAreas))
      agents[static_cast<size_t>(frame) % agents.size()]->SetDestination(hit.position);
    engine.Step(1.0f / 60.0f);
    ++frame;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 50);
}
BENCHMARK(BM_FiftyNavMeshAgentsOneFrame);

// ---------------------------------------------------------------- the game scene's graph updates

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;

/// The game scene with its graph loaded and the first stretch's rebuilds done.
struct GameScene {
  Engine engine;
  ObjectSpawner* spawner = nullptr;
  PathGraph* graph = nullptr;

  GameScene() {
    Random::InitState(7);
    Prefs::OpenTemporary();
    Settings::Set("data.dir", DL_DATA_DIR);
    content::RegisterScenes(engine);
    if (!engine.LoadSceneNow(content::kGameScene)) return;
    for (int i = 0; i < 30; ++i) engine.Step(kDt);
    graph = PathGraph::active.get();
    spawner = engine.scene().FindObjectOfType<ObjectSpawner>();
    for (int i = 0; i < 600 && graph && graph->pendingUpdates() > 0; ++i) engine.Step(kDt);
  }
  ~GameScene() {
    engine.Shutdown();
    Prefs::Close();
  }
  bool ready() const { return graph && graph->hasGraph() && spawner && !spawner->housePrefabs.empty(); }
  /// A house put down on the root the way the line places one.
  SceneObject* PlaceHouse(const Vector3& at, float yaw) {
    return engine.scene().Instantiate(spawner->housePrefabs[0], at, Quaternion::Euler(0, yaw, 0),
                                      spawner->parrentGame.get());
  }
};

/// The tile of the graph under p.
void TileAt(const nav::GraphData& g, const Vector3& p, int& x, int& z) {
  x = static_cast<int>(std::floor((p.x - g.origin[0]) / g.tileWidth));
  z = static_cast<int>(std::floor((p.z - g.origin[2]) / g.tileDepth));
}

void BM_GraphTileBuildUnderAHouse(benchmark::State& state) {
  GameScene game;
  if (!game.ready()) {
    state.SkipWithError("the game scene or its graph did not load");
    return;
  }
  SceneObject* house = game.PlaceHouse({-40, 0, -1500}, 37);
  const nav::GraphData& g = game.graph->world().data();
  int x = 0, z = 0;
  TileAt(g, house->transform().position(), x, z);
  const float margin = 1.0f;
  const Bounds box({g.origin[0] + (static_cast<float>(x) + 0.5f) * g.tileWidth, 0, g.origin[2] + (static_cast<float>(z) + 0.5f) * g.tileDepth},
                   {g.tileWidth + 2 * margin, 1.0e4f, g.tileDepth + 2 * margin});
  NavMeshBuildInput input;
  nav::CollectSceneGeometry(game.engine.scene(), game.graph->updateFilter, box, input);
  nav::GraphData grid = g;
  grid.tiles.clear();
  const float ymin = g.tiles.front().ymin, ymax = g.tiles.front().ymax;
  nav::GraphTile tile;
  std::string error;
  for (auto _ : state)
    if (!nav::BuildGraphTile(input, LineGraphSettings(), grid, x, z, ymin, ymax, tile, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  state.counters["triangles"] = static_cast<double>(input.triangleCount());
  state.counters["polygons"] = static_cast<double>(tile.polyCount());
}
BENCHMARK(BM_GraphTileBuildUnderAHouse)->Unit(benchmark::kMillisecond);

void BM_GraphTileSwapIn(benchmark::State& state) {
  GameScene game;
  if (!game.ready()) {
    state.SkipWithError("the game scene or its graph did not load");
    return;
  }
  nav::NavWorld& world = game.graph->world();
  const nav::GraphTile tile = world.data().tiles[world.data().tiles.size() / 2];
  std::string error;
  for (auto _ : state) {
    if (!world.SetTile(tile, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(world.regionCount());  // the next search numbers the regions again
  }
  state.counters["graph_polygons"] = static_cast<double>(world.data().polyCount());
}
BENCHMARK(BM_GraphTileSwapIn)->Unit(benchmark::kMicrosecond);

/// The main thread's share of a placement's rebuilds, frame by frame: one RunUpdates call (collecting
/// the next tiles' triangles, starting their builds, swapping in those started two calls before), with
/// the physics world synced and the workers given time to finish between calls, as in frames at 60 a
/// second. A house is placed and marked whenever its tiles are all in.
void BM_GraphUpdateMainThreadPerFrame(benchmark::State& state) {
  GameScene game;
  if (!game.ready()) {
    state.SkipWithError("the game scene or its graph did not load");
    return;
  }
  int placements = 0, calls = 0, tiles = 0;
  double worst = 0;
  for (auto _ : state) {
    if (game.graph->pendingUpdates() == 0) {
      const float n = static_cast<float>(placements++);
      if (SceneObject* h = game.PlaceHouse({-60.0f + 12.0f * n, 0, -1500.0f}, 37.0f * n)) ObjectSpawner::MarkGraph(*h);
    }
    game.engine.System<PhysicsWorld>().SyncTransforms();  // as the frame's fixed step would
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    const Clock::time_point t0 = Clock::now();
    tiles += game.graph->RunUpdates(PathGraph::kTilesPerFrame);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    worst = std::max(worst, s);
    ++calls;
  }
  state.counters["worst_ms"] = worst * 1e3;
  state.counters["tiles_per_house"] = static_cast<double>(tiles) / std::max(1, placements);
  state.counters["frames_per_house"] = static_cast<double>(calls) / std::max(1, placements);
}
BENCHMARK(BM_GraphUpdateMainThreadPerFrame)->UseManualTime()->Iterations(150)->Unit(benchmark::kMicrosecond);

/// Frames of the game scene at 60 a second, timed on the main thread only, a house placed every third
/// frame (its furnishing and zombies come a frame later) and marked on the graph or not: the difference
/// is what the graph's rebuilds cost the main thread. Counters: the worst frame, and the tiles a placement
/// marks.
void GameSceneFrames(benchmark::State& state, bool mark) {
  GameScene game;
  if (!game.ready()) {
    state.SkipWithError("the game scene or its graph did not load");
    return;
  }
  double worst = 0;
  int frames = 0, placements = 0, tiles = 0;
  for (auto _ : state) {
    if (frames++ % 3 == 0) {
      SceneObject* h = game.engine.scene().Instantiate(game.spawner->housePrefabs[static_cast<size_t>(placements) % 2],
                                                       {-60.0f + 12.0f * static_cast<float>(placements % 10), 0,
                                                        -1500.0f - 30.0f * static_cast<float>(placements / 10 % 10)},
                                                       Quaternion::Euler(0, 37.0f * static_cast<float>(placements), 0),
                                                       game.spawner->parrentGame.get());
      ++placements;
      const int before = game.graph->pendingUpdates();
      if (h && mark) ObjectSpawner::MarkGraph(*h);
      tiles += game.graph->pendingUpdates() - before;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(16));  // the rest of a 60 Hz frame: workers run
    const Clock::time_point t0 = Clock::now();
    game.engine.Step(kDt);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    worst = std::max(worst, s);
  }
  state.counters["worst_ms"] = worst * 1e3;
  state.counters["tiles_per_house"] = static_cast<double>(tiles) / std::max(1, placements);
}
void BM_GameSceneFrameHousesPlacedGraphRebuilt(benchmark::State& state) { GameSceneFrames(state, true); }
void BM_GameSceneFrameHousesPlacedGraphUntouched(benchmark::State& state) { GameSceneFrames(state, false); }
BENCHMARK(BM_GameSceneFrameHousesPlacedGraphUntouched)->UseManualTime()->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameSceneFrameHousesPlacedGraphRebuilt)->UseManualTime()->Iterations(150)->Unit(benchmark::kMillisecond);

}  // namespace
