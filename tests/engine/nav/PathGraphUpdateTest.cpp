// The graph following the scene: tiles rebuilt where a piece is put down, moved or taken away, a few a
// frame, the same as a bake of the scene as it then stands; agents keep to the new tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NavFixture.h"
#include "engine/nav/GraphFormat.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathGraph.h"
#include "engine/nav/SceneGeometry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace dl::test {
namespace {

constexpr LayerMask kWalk = Layers::kAll & ~Layers::Bit(Layers::UI);

NavMeshBuildSettings SmallTiles() {
  NavMeshBuildSettings s = TestSettings();
  s.agentRadius = 0.35f;
  s.tileSize = 32;  // 8 x 8 tiles
  return s;
}

bool SameTile(const nav::GraphTile& a, const nav::GraphTile& b) {
  return a.x == b.x && a.y == b.y && a.ymin == b.ymin && a.ymax == b.ymax && a.verts == b.verts &&
         a.polys == b.polys && a.areas == b.areas && a.detailMeshes == b.detailMeshes &&
         a.detailVerts == b.detailVerts && a.detailTris == b.detailTris;
}

TEST(GraphTiles, ATileRebuiltFromTheSameTrianglesIsTheTileTheWholeBuildMade) {
  NavMeshBuildInput in;
  AddFloor(in, 0, 0, 40, 24);
  AddBox(in, {7, 0, 3}, {9, 2, 20});      // a wall across several tiles
  AddBox(in, {20, 0, 10}, {30, 1, 14});   // a block to stand on
  AddFloor(in, 31, 2, 38, 9, 0.3f);       // a step
  nav::GraphData graph;
  std::string error;
  ASSERT_TRUE(nav::BuildGraph(in, SmallTiles(), graph, error)) << error;
  ASSERT_GT(graph.tiles.size(), 8u);
  for (const nav::GraphTile& baked : graph.tiles) {
    SCOPED_TRACE("tile " + std::to_string(baked.x) + ", " + std::to_string(baked.y));
    nav::GraphTile rebuilt;
    ASSERT_TRUE(nav::BuildGraphTile(in, SmallTiles(), graph, baked.x, baked.y, baked.ymin, baked.ymax, rebuilt, error))
        << error;
    EXPECT_TRUE(SameTile(rebuilt, baked));
  }
  // Settings that do not fit the grid are refused, not built into a tile that does not join its neighbours.
  NavMeshBuildSettings other = SmallTiles();
  other.tileSize = 64;
  nav::GraphTile t;
  EXPECT_FALSE(nav::BuildGraphTile(in, other, graph, 0, 0, graph.tiles[0].ymin, graph.tiles[0].ymax, t, error));
  EXPECT_NE(error.find("grid"), std::string::npos) << error;
}

TEST(GraphTiles, SetTileSwapsAddsAndRemovesTilesAndRefusesWhatDoesNotFit) {
  NavMeshBuildInput in;
  AddFloor(in, 0, 0, 24, 8);  // three tiles along x
  nav::GraphData graph;
  std::string error;
  ASSERT_TRUE(nav::BuildGraph(in, SmallTiles(), graph, error)) << error;
  ASSERT_EQ(graph.tiles.size(), 3u);
  nav::NavWorld world;
  ASSERT_TRUE(world.Load(graph, error)) << error;
  const nav::GraphTile middle = graph.tiles[1];
  const Vector3 centre{12, 0, 4};
  nav::PolyRef before = 0;
  Vector3 p;
  ASSERT_TRUE(world.FindNearest(centre, {0.5f, 1, 0.5f}, 0xFFFF, before, p));
  const int regions = world.regionCount();
  ASSERT_EQ(regions, 1);

  // Removed: the middle is gone and the two ends are parts of their own.
  nav::GraphTile none = middle;
  none.areas.clear();
  ASSERT_TRUE(world.SetTile(none, error)) << error;
  nav::PolyRef ref = 0;
  EXPECT_FALSE(world.FindNearest(centre, {0.5f, 1, 0.5f}, 0xFFFF, ref, p));
  EXPECT_FALSE(world.IsValid(before)) << "a ref into the removed tile still counts";
  EXPECT_EQ(world.data().tiles.size(), 2u);
  EXPECT_EQ(world.regionCount(), 2);

  // Put back: one part again, and the world's data saves and loads as a whole graph.
  ASSERT_TRUE(world.SetTile(middle, error)) << error;
  EXPECT_TRUE(world.FindNearest(centre, {0.5f, 1, 0.5f}, 0xFFFF, ref, p));
  EXPECT_EQ(world.regionCount(), 1);
  std::vector<Vector3> corners;
  bool partial = true;
  nav::PolyRef a = 0, b = 0;
  ASSERT_TRUE(world.FindNearest({1, 0, 4}, {0.5f, 1, 0.5f}, 0xFFFF, a, p));
  ASSERT_TRUE(world.FindNearest({23, 0, 4}, {0.5f, 1, 0.5f}, 0xFFFF, b, p));
  EXPECT_TRUE(world.FindPath(a, {1, 0, 4}, b, {23, 0, 4}, 0xFFFF, corners, partial));
  EXPECT_FALSE(partial);
  nav::GraphData reread;
  const std::vector<uint8_t> bytes = nav::EncodeGraph(world.data());
  EXPECT_TRUE(nav::DecodeGraph(bytes.data(), bytes.size(), reread, error)) << error;

  // A broken tile is refused with a reason and changes nothing.
  nav::GraphTile broken = middle;
  broken.polys[0] = 60000;
  const uint32_t revision = world.tileRevision();
  EXPECT_FALSE(world.SetTile(broken, error));
  EXPECT_NE(error.find("vertex"), std::string::npos) << error;
  EXPECT_EQ(world.tileRevision(), revision);
  EXPECT_TRUE(world.FindNearest(centre, {0.5f, 1, 0.5f}, 0xFFFF, ref, p));

  // Room: three tiles round up to four; a fifth cell has nowhere to go.
  nav::GraphTile extra = middle;
  extra.y = 1;
  ASSERT_TRUE(world.SetTile(extra, error)) << error;
  extra.y = 2;
  EXPECT_FALSE(world.SetTile(extra, error));
  EXPECT_NE(error.find("room"), std::string::npos) << error;
  EXPECT_EQ(world.data().tiles.size(), 4u);
}

// A scene of static colliders with a graph built from it, the way a game bakes its graph.
class GraphUpdates : public EngineTest {
 protected:
  void SetUp() override {
    SceneObject& ground = Make("Ground");
    ground.transform().SetPosition({20, -0.5f, 20});
    ground.AddComponent<BoxCollider>(Vector3(40, 1, 40));
    filter.layers = kWalk;
    filter.leaveOut = [](const SceneObject& o) { return o.CompareTag("Vehicle"); };
    NavMeshBuildInput in;
    nav::CollectSceneGeometry(scene(), filter, in);
    graph = &Make("Graph").AddComponent<PathGraph>();
    ASSERT_TRUE(graph->BuildGraphs(in, SmallTiles()));
    graph->updateFilter = filter;
    baked = graph->world().data();
  }
  /// A wall across the yard from x = 0 to 30 at z = 20: the way from (15, 5) to (15, 35) goes round its
  /// open end at x 30..40.
  SceneObject& Wall(const char* name = "Wall") {
    SceneObject& w = Make(name);
    w.transform().SetPosition({15, 1.5f, 20});
    w.AddComponent<BoxCollider>(Vector3(30, 3, 1));
    return w;
  }
  void Settle() {
    for (int i = 0; i < 200 && graph->pendingUpdates() > 0; ++i) Step();
    ASSERT_EQ(graph->pendingUpdates(), 0);
  }
  float WayAcross() {
    nav::NavWorld& w = graph->world();
    nav::PolyRef a = 0, b = 0;
    Vector3 p, q;
    if (!w.FindNearest({15, 0, 5}, {1, 2, 1}, 0xFFFF, a, p) || !w.FindNearest({15, 0, 35}, {1, 2, 1}, 0xFFFF, b, q))
      return -1;
    std::vector<Vector3> corners;
    bool partial = false;
    if (!w.FindPath(a, p, b, q, 0xFFFF, corners, partial) || partial) return -1;
    return PathLength(corners);
  }
  bool Walkable(const Vector3& at) {
    Vector3 p;
    return graph->GetNearest(at, 0.2f, p);
  }
  /// The tiles of the graph now that differ from the first bake's.
  int ChangedTiles() {
    int changed = 0;
    const auto& now = graph->world().data().tiles;
    for (const nav::GraphTile& t : now) {
      auto it = std::find_if(baked.tiles.begin(), baked.tiles.end(),
                             [&](const nav::GraphTile& b) { return b.x == t.x && b.y == t.y; });
      changed += it == baked.tiles.end() || !SameTile(*it, t);
    }
    return changed + static_cast<int>(baked.tiles.size() - std::min(baked.tiles.size(), now.size()));
  }

  nav::GeometryFilter filter;
  PathGraph* graph = nullptr;
  nav::GraphData baked;
};

TEST_F(GraphUpdates, AWallPutDownIsWalkedRoundAndGoneAgainOnceItMovesAway) {
  ASSERT_NEAR(WayAcross(), 30.0f, 0.5f);
  SceneObject& wall = Wall();
  graph->UpdateGraphsFor(wall);
  const int marked = graph->pendingUpdates();
  EXPECT_GE(marked, 4) << "the wall reaches over four tiles and more";
  // Spread over frames: a frame puts a few rebuilt tiles in, not all; the graph is whole after each.
  int frames = 0;
  for (uint32_t last = graph->world().tileRevision(); graph->pendingUpdates() > 0 && frames < 100; ++frames) {
    Step();
    EXPECT_LE(graph->world().tileRevision() - last, static_cast<uint32_t>(PathGraph::kTilesPerFrame));
    last = graph->world().tileRevision();
    EXPECT_GT(WayAcross(), 0.0f) << "no way across after frame " << frames;
  }
  EXPECT_GE(frames, marked / PathGraph::kTilesPerFrame);
  Settle();
  EXPECT_FALSE(Walkable({10, 0, 20})) << "the wall's foot is still ground";
  EXPECT_GT(WayAcross(), 40.0f) << "the way still goes through the wall";

  // Moved far off, as a world shift moves it: marked where it stood and where it went.
  graph->UpdateGraphsFor(wall);
  wall.transform().SetPosition({15, 1.5f, 2520});
  graph->UpdateGraphsFor(wall);
  Settle();
  EXPECT_TRUE(Walkable({10, 0, 20}));
  EXPECT_NEAR(WayAcross(), 30.0f, 0.5f);
  EXPECT_EQ(ChangedTiles(), 0) << "the yard is not back as it was baked";
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GraphUpdates, WhatMovesOrIsLeftOutStaysOutAndNothingOutsideTheGridIsBuilt) {
  SceneObject& crate = Wall("Crate");
  crate.AddComponent<Rigidbody>();
  SceneObject& cart = Wall("Cart");
  cart.SetTag("Vehicle");
  SceneObject& hidden = Wall("Hidden");
  hidden.SetActive(false);
  // Asked for by a box over them all, the tiles are rebuilt as they were: none of the three is ground.
  graph->UpdateGraphs(Bounds({15, 1.5f, 20}, {30, 3, 1}));
  graph->UpdateGraphsFor(hidden);  // switched off: stands nowhere
  graph->UpdateGraphs(Bounds({15, 0, 900}, {30, 3, 30}));  // beyond the graph
  graph->UpdateGraphs(Bounds({Mathf::Infinity, 0, 0}, {1, 1, 1}));
  Settle();
  EXPECT_TRUE(Walkable({10, 0, 20}));
  EXPECT_NEAR(WayAcross(), 30.0f, 0.5f);
  EXPECT_EQ(ChangedTiles(), 0);
  EXPECT_EQ(static_cast<int>(graph->world().data().tiles.size()), static_cast<int>(baked.tiles.size()));

  // Loading a graph drops what was marked for the one before.
  Wall("Late");
  graph->UpdateGraphs(Bounds({15, 1.5f, 20}, {30, 3, 1}));
  ASSERT_GT(graph->pendingUpdates(), 0);
  ASSERT_TRUE(graph->DeserializeGraphs(nav::EncodeGraph(baked)));
  EXPECT_EQ(graph->pendingUpdates(), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GraphUpdates, AnAgentOnTheWayWhenAWallComesDownGoesRoundIt) {
  SceneObject& bot = Make("Bot");
  bot.transform().SetPosition({15, 0, 5});
  PathAgent& agent = bot.AddComponent<PathAgent>();
  agent.maxSpeed = 4.0f;
  agent.radius = 0.35f;
  agent.destination = {15, 0, 35};
  StepSeconds(1.0f);  // on its way, straight across
  ASSERT_TRUE(agent.hasPath());
  ASSERT_LT(bot.transform().position().z, 17.0f);
  graph->UpdateGraphsFor(Wall());
  bool through = false;
  for (int i = 0; i < 60 * 20 && !agent.reachedEndOfPath(); ++i) {
    Step();
    const Vector3 p = bot.transform().position();
    through = through || (p.x < 30.0f && p.z > 19.6f && p.z < 20.4f);
  }
  EXPECT_TRUE(agent.reachedEndOfPath()) << "it got stuck at " << bot.transform().position().x << ", "
                                        << bot.transform().position().z;
  EXPECT_FALSE(through) << "it walked through the wall";
  EXPECT_TRUE(agent.isOnGraph());
}

}  // namespace
}  // namespace dl::test
