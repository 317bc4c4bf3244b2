// Navigation costs: path queries per second on a graph shaped like the game's (a long strip along z
// with houses and rocks on it, baked with the baker's settings), and one frame of 50 agents chasing a
// moving target (planning included: each agent plans again every 0.5 s or when the target moves).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathGraph.h"
#include "engine/scene/Engine.h"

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

}  // namespace
