/*
 * Checks building, querying, saving and clearing of the one nav mesh shared through the static
 * NavMesh. Tests describe triangles, build from them, then sample points or calculate paths
 * against the result. A build replaces what was there, so loops can build a new mesh for each
 * case, and they clear the log where a message from an earlier case would spoil the count. Failure
 * is checked on both sides, in the return value and in what is left behind: the hit, the path, the
 * log and the mesh itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "NavFixture.h"
#include "engine/nav/NavMesh.h"

namespace dl::test {
namespace {

using NavMeshes = EngineTest;

TEST_F(NavMeshes, SamplePositionFindsTheSurfaceWithinMaxDistanceOnly) {
  NavMeshBuildInput in;
  AddFloor(in, 0, 0, 20, 20, 1.0f);
  ASSERT_TRUE(NavMesh::Build(in, TestSettings()));
  ASSERT_TRUE(NavMesh::hasData());

  struct Case {
    const char* what;
    Vector3 point;
    float maxDistance;
    int areaMask;
    bool found;
  };
  // The floor lies at y = 1. The first two points are 0.5 and 0.8 away and within reach 1, while
  // the one at y = 4 is 3 away. The mask 1 << 3 leaves out area 0, which the floor gets because no
  // areas are given.
  const Case cases[] = {
      {"just above the floor", {10, 1.5f, 10}, 1.0f, NavMesh::AllAreas, true},
      {"below the floor", {10, 0.2f, 10}, 1.0f, NavMesh::AllAreas, true},
      {"beside the floor", {-0.5f, 1.0f, 10}, 1.5f, NavMesh::AllAreas, true},
      {"too high above", {10, 4.0f, 10}, 1.0f, NavMesh::AllAreas, false},
      {"far to the side", {40, 1.0f, 10}, 1.0f, NavMesh::AllAreas, false},
      {"area 0 excluded", {10, 1.5f, 10}, 1.0f, 1 << 3, false},
      {"no distance", {10, 1.5f, 10}, -1.0f, NavMesh::AllAreas, false},
      {"not a number", {NAN, 1.0f, 10}, 1.0f, NavMesh::AllAreas, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, c.maxDistance, c.areaMask), c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (c.found) {
      // Heights are rounded to cells of 0.1, so the surface may lie slightly off the exact 1.0.
      EXPECT_NEAR(hit.position.y, 1.0f, 0.15f);
      EXPECT_LE(hit.distance, c.maxDistance);
      EXPECT_NEAR(hit.distance, Vector3::Distance(c.point, hit.position), 1e-4f);
      // The mask holds the bit of the area that was hit: 1 << 0 for area 0.
      EXPECT_EQ(hit.mask, 1);
    } else {
      // After a miss the position is not finite, so a caller that ignores the result cannot
      // mistake it for a real place.
      EXPECT_FALSE(std::isfinite(hit.position.x));
    }
  }
}

TEST_F(NavMeshes, OnlyUpFacingTrianglesWithinTheSlopeLimitAreWalkable) {
  struct Case {
    const char* what;
    float slopeDegrees;
    bool faceDown;
    bool walkable;
  };
  const Case cases[] = {
      {"flat, facing up", 0, false, true},
      {"flat, facing down", 0, true, false},
      {"30 degree ramp", 30, false, true},
      {"60 degree ramp", 60, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshBuildInput in;
    // The ramp runs 10 units in z, so it rises about 5.8 at 30 degrees and 17.3 at 60. Half the
    // rise at z = 5 puts the sample point on the slope itself.
    const float rise = 10.0f * std::tan(c.slopeDegrees * Mathf::Deg2Rad);
    in.verts = {{0, 0, 0}, {0, rise, 10}, {10, rise, 10}, {10, 0, 0}};
    in.indices = c.faceDown ? std::vector<int>{0, 2, 1, 0, 3, 2} : std::vector<int>{0, 1, 2, 0, 2, 3};
    // The build succeeds even when nothing can be walked on; the warning tells the difference.
    ASSERT_TRUE(NavMesh::Build(in, TestSettings()));
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition({5, rise * 0.5f, 5}, hit, 1.0f, NavMesh::AllAreas), c.walkable);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no surface is walkable") > 0, !c.walkable);
    // Without this the warning of one case would still be counted in the next, walkable one.
    log.Clear();
  }
}

TEST_F(NavMeshes, PathsGoAroundWallsAndAcrossTiles) {
  NavMeshBuildInput in;
  AddFloor(in, 0, 0, 30, 30);
  AddBox(in, {5, 0, 14.5f}, {25, 3, 15.5f});
  NavMeshBuildSettings s = TestSettings();
  // 32 cells of 0.25 make a tile 8 wide, so a floor of 30 needs four tiles each way.
  s.tileSize = 32;  // 8 m tiles: the path crosses several
  ASSERT_TRUE(NavMesh::Build(in, s));

  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({15, 0, 5}, {15, 0, 25}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_LT(Flat(path.corners.front(), {15, 0, 5}), 0.01f);
  EXPECT_LT(Flat(path.corners.back(), {15, 0, 25}), 0.01f);
  // Round the end of the wall (x < 5 or x > 25), keeping the agent radius from it.
  EXPECT_GT(PathLength(path.corners), 2.0f * std::hypot(10.5f, 10.0f) - 0.5f);
  bool rounds = false;
  for (const Vector3& c : path.corners) rounds = rounds || c.x < 5 - 0.4f || c.x > 25 + 0.4f;
  EXPECT_TRUE(rounds);

  // Saved and loaded again, the mesh gives the same path.
  const std::vector<uint8_t> bytes = NavMesh::SaveData();
  ASSERT_FALSE(bytes.empty());
  // Cleared first, so that the second path can only come from the loaded bytes.
  NavMesh::Clear();
  NavMeshPath none;
  EXPECT_FALSE(NavMesh::CalculatePath({15, 0, 5}, {15, 0, 25}, NavMesh::AllAreas, none));
  EXPECT_EQ(none.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(none.corners.empty());
  ASSERT_TRUE(NavMesh::LoadData(bytes));
  NavMeshPath again;
  ASSERT_TRUE(NavMesh::CalculatePath({15, 0, 5}, {15, 0, 25}, NavMesh::AllAreas, again));
  ASSERT_EQ(again.corners.size(), path.corners.size());
  for (size_t i = 0; i < path.corners.size(); ++i) EXPECT_EQ(again.corners[i], path.corners[i]);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(NavMeshes, PathToAnUnreachableIslandIsPartial) {
  NavMeshBuildInput in;
  AddFloor(in, 0, 0, 10, 10);
  // A gap of 4 separates the two floors, so no route joins them.
  AddFloor(in, 14, 0, 24, 10);
  ASSERT_TRUE(NavMesh::Build(in, TestSettings()));
  NavMeshPath path;
  // A partial path counts as success, so a caller has to look at the status to learn that the goal
  // is out of reach. The path ends near the edge of the first floor, at x = 10.
  ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 5}, {20, 0, 5}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  EXPECT_LT(path.corners.back().x, 10.0f);
  EXPECT_GT(path.corners.back().x, 8.0f);
  // This goal is 26 beyond the second floor. With no mesh near the end point there is not even a
  // partial path.
  EXPECT_FALSE(NavMesh::CalculatePath({2, 0, 5}, {50, 0, 5}, NavMesh::AllAreas, path));
}

TEST_F(NavMeshes, BadInputIsReportedAndNeverCrashes) {
  NavMeshBuildInput good;
  AddFloor(good, 0, 0, 10, 10);

  NavMeshBuildInput badCount = good;
  badCount.indices.push_back(0);
  NavMeshBuildSettings nanRadius = TestSettings();
  nanRadius.agentRadius = NAN;
  NavMeshBuildSettings flatAgent = TestSettings();
  // One cell height of 0.1, where at least three are required.
  flatAgent.agentHeight = 0.1f;
  NavMeshBuildInput badAreas = good;
  // One area for two triangles; the list needs an entry per triangle.
  badAreas.areas = {0};
  struct Case {
    const char* what;
    const NavMeshBuildInput* input;
    NavMeshBuildSettings settings;
    const char* error;
  };
  const Case cases[] = {
      {"index count", &badCount, TestSettings(), "not a multiple of 3"},
      {"NaN radius", &good, nanRadius, "agent radius"},
      {"agent lower than 3 cells", &good, flatAgent, "3 cell heights"},
      {"areas do not match", &badAreas, TestSettings(), "areas for"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A good mesh is in place before each bad build, which shows that a refused build removes the
    // old mesh and does not keep it.
    ASSERT_TRUE(NavMesh::Build(good, TestSettings()));
    log.Clear();
    EXPECT_FALSE(NavMesh::Build(*c.input, c.settings));
    EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1);
    EXPECT_FALSE(NavMesh::hasData());
  }

  // Broken triangles are skipped with one warning; the rest still builds.
  NavMeshBuildInput mixed = good;
  // The first triangle has an index past the last vertex and the second a negative one. The third,
  // added below, uses a vertex that is not a number, which makes the three skipped.
  mixed.indices.insert(mixed.indices.end(), {0, 1, 99, -1, 0, 1});
  mixed.verts.push_back({NAN, 0, 0});
  mixed.indices.insert(mixed.indices.end(), {0, 1, static_cast<int>(mixed.verts.size()) - 1});
  log.Clear();
  EXPECT_TRUE(NavMesh::Build(mixed, TestSettings()));
  EXPECT_EQ(log.Count(LogLevel::Warning, "skipped 3 triangles"), 1);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({5, 0, 5}, hit, 1, NavMesh::AllAreas));
}

TEST_F(NavMeshes, AreasSelectWhichPolygonsAQueryUses) {
  NavMeshBuildInput in;
  AddFloor(in, 0, 0, 10, 10);
  AddFloor(in, 10, 0, 20, 10);
  // Each floor consists of two triangles, so the first has area 0 and the second area 2. They meet
  // at x = 10, and a path that may use both areas can cross.
  in.areas = {0, 0, 2, 2};
  ASSERT_TRUE(NavMesh::Build(in, TestSettings()));
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({15, 0, 5}, hit, 0.5f, NavMesh::AllAreas));
  EXPECT_EQ(hit.mask, 1 << 2);
  // With area 2 masked out, the nearest usable ground is about 5 away, far beyond the reach of
  // 0.5.
  EXPECT_FALSE(NavMesh::SamplePosition({15, 0, 5}, hit, 0.5f, 1 << 0));
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 5}, {18, 0, 5}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // Area 2 excluded: the far end has no usable polygon near it.
  EXPECT_FALSE(NavMesh::CalculatePath({2, 0, 5}, {18, 0, 5}, 1 << 0, path));
}

TEST_F(NavMeshes, LoadingASceneClearsTheNavMesh) {
  engine.RegisterScene(0, "Empty", [](Scene&) {});
  NavMeshBuildInput in;
  AddFloor(in, 0, 0, 10, 10);
  ASSERT_TRUE(NavMesh::Build(in, TestSettings()));
  // The mesh is gone as soon as the load returns, without a frame in between, so a mesh built
  // before a scene load does not survive it.
  ASSERT_TRUE(engine.LoadSceneNow(0));
  EXPECT_FALSE(NavMesh::hasData());
}

}  // namespace
}  // namespace dl::test
