/*
 * Drives agents frame by frame over small graphs and checks where they stand, how fast they move
 * and how many path searches they cost. Tests build a graph, place agents, set a destination
 * directly or through a setter component, and then step the simulation. Distances and waiting
 * times rest on the speed of 4 that MakeAgent sets and on 60 frames a second, so changing either
 * upsets the numbers in the checks. Search costs are differences between two readings of the
 * world's running counters, so an agent left over from an earlier case would be counted too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "NavFixture.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathGraph.h"

namespace dl::test {
namespace {

class PathAgents : public EngineTest {
 protected:
  /// A yard with a wall across the middle, and a second yard 2500 further along z.
  static NavMeshBuildInput Yards() {
    NavMeshBuildInput in;
    // Both yards have the same layout, so (8, 0, 2505) moved back by 2500 lands at (8, 0, 5), the
    // matching spot in the first one.
    for (float z : {0.0f, 2500.0f}) {
      AddFloor(in, -10, z - 10, 10, z + 45);
      // The wall starts at the floor's edge and ends at x = 6, so the one way past it is the 4
      // wide opening from x = 6 to x = 10.
      AddBox(in, {-10, 0, z + 20}, {6, 3, z + 21});
    }
    return in;
  }
  PathGraph& LoadGraph() {
    PathGraph& g = Make("Graph").AddComponent<PathGraph>();
    EXPECT_TRUE(g.BuildGraphs(Yards(), TestSettings()));
    return g;
  }
  PathAgent& MakeAgent(const Vector3& local, SceneObject* parent = nullptr) {
    SceneObject& o = Make("Bot", parent);
    o.transform().SetLocalPosition(local);
    PathAgent& a = o.AddComponent<PathAgent>();
    a.maxSpeed = 4.0f;
    return a;
  }
};

TEST_F(PathAgents, AgentWalksRoundTheWallToItsDestinationAndFacesItsMotion) {
  LoadGraph();
  PathAgent& agent = MakeAgent({0, 0, 5});
  agent.destination = {0, 0, 35};
  Step(1);
  ASSERT_TRUE(agent.hasPath());
  // The straight line from z = 5 to z = 35 is 30 long, so only a path that bends round the wall's
  // end is longer: about 16.2 to (6, 20), 1 along the end and 15.2 on from (6, 21).
  EXPECT_GT(agent.remainingDistance(), 30.0f);
  bool crossed = false;
  int straightFrames = 0, checked = 0;
  Vector3 lastV;
  for (int i = 0; i < 60 * 15; ++i) {
    Step();
    const Vector3 p = agent.transform().position();
    // The band is the wall's footprint widened by 0.1 in z. A frame at 4 units a second covers
    // about 0.067, so an agent can't slip through its 1.2 between two samples.
    crossed = crossed || (p.x < 6 && p.z > 19.9f && p.z < 21.1f);
    const Vector3 v = agent.velocity();
    EXPECT_LE(v.magnitude(), agent.maxSpeed + 1e-3f);
    straightFrames = (v.magnitude() > 1.0f && Vector3::Angle(v, lastV) < 0.5f) ? straightFrames + 1 : 0;
    lastV = v;
    if (straightFrames >= 30) {  // 0.5 s on a straight leg: more than enough to turn at 360 deg/s
      ++checked;
      EXPECT_LT(Vector3::Angle(agent.transform().forward(), {v.x, 0, v.z}), 1.0f) << "frame " << i;
    }
  }
  // Without this, an agent that never kept straight for long enough would pass the facing check by
  // never reaching it.
  EXPECT_GT(checked, 60);
  EXPECT_FALSE(crossed);
  EXPECT_TRUE(agent.reachedEndOfPath());
  EXPECT_LE(Flat(agent.transform().position(), {0, 0, 35}), agent.endReachedDistance + 1e-3f);
  EXPECT_EQ(agent.velocity(), Vector3::zero());
}

TEST_F(PathAgents, CanMoveOffOrDisabledStopsInPlaceAndKeepsTheDestination) {
  LoadGraph();
  struct Case {
    const char* what;
    bool disable;
  };
  for (const Case& c : {Case{"canMove off", false}, Case{"disabled", true}}) {
    SCOPED_TRACE(c.what);
    PathAgent& agent = MakeAgent({8, 0, 30});
    agent.destination = {8, 0, 5};
    Step(30);
    if (c.disable) agent.SetEnabled(false);
    else agent.canMove = false;
    const Vector3 held = agent.transform().position();
    EXPECT_GT(Flat(held, {8, 0, 30}), 1.0f);
    Step(60);
    EXPECT_EQ(agent.transform().position(), held);
    EXPECT_EQ(agent.velocity(), Vector3::zero());
    EXPECT_EQ(agent.destination, Vector3(8, 0, 5));
    // A kept path is required only of canMove; for a disabled agent the test leaves that open.
    if (!c.disable) {
      EXPECT_TRUE(agent.hasPath());
    }
    if (c.disable) agent.SetEnabled(true);
    else agent.canMove = true;
    StepSeconds(10);
    EXPECT_TRUE(agent.reachedEndOfPath());
    EXPECT_LE(Flat(agent.transform().position(), {8, 0, 5}), agent.endReachedDistance + 1e-3f);
  }
}

TEST_F(PathAgents, DestinationSetterFollowsAMovingTargetUntilDisabled) {
  LoadGraph();
  PathAgent& agent = MakeAgent({0, 0, 0});
  SceneObject& target = Make("Player");
  target.transform().SetPosition({-5, 0, 10});
  DestinationSetter& setter = agent.gameObject().AddComponent<DestinationSetter>();
  setter.target = target.transform();

  // The target goes from x = -5 to x = 1 in these 4 seconds. It moves before each step and is
  // compared after it, so the setter may not lag a frame behind.
  for (int i = 0; i < 60 * 4; ++i) {
    target.transform().Translate({1.5f / 60.0f, 0, 0}, Space::World);  // walks along +x at 1.5 u/s
    Step();
    EXPECT_EQ(agent.destination, target.transform().position());
  }
  // The agent is faster than the target: it has caught up and walks along behind it.
  EXPECT_LT(Flat(agent.transform().position(), target.transform().position()), 0.6f);
  EXPECT_GT(agent.transform().position().x, -1.0f);

  setter.SetEnabled(false);
  const Vector3 last = agent.destination;
  target.transform().SetPosition({0, 0, 40});
  StepSeconds(3);
  EXPECT_EQ(agent.destination, last);
  EXPECT_LE(Flat(agent.transform().position(), last), agent.endReachedDistance + 1e-3f);

  // A dead target leaves the last destination in place.
  setter.SetEnabled(true);
  // Lets the re-enabled setter copy (0, 0, 40) before the target dies; otherwise the destination
  // checked at the end would still be the older one.
  Step();
  Destroy(target);
  StepSeconds(1);
  EXPECT_EQ(agent.destination, Vector3(0, 0, 40));
}

TEST_F(PathAgents, AgentWaitsSilentlyWithoutAGraphAndWalksOnceOneIsLoaded) {
  PathAgent& agent = MakeAgent({0, 0, 5});
  agent.destination = {0, 0, 15};
  StepSeconds(1);
  EXPECT_EQ(agent.transform().position(), Vector3(0, 0, 5));
  EXPECT_FALSE(agent.isOnGraph());
  EXPECT_FALSE(agent.hasPath());

  PathGraph& graph = LoadGraph();
  const std::vector<uint8_t> bytes = graph.SerializeGraphs();
  Step(30);
  EXPECT_TRUE(agent.isOnGraph());
  const Vector3 walked = agent.transform().position();
  EXPECT_GT(walked.z, 5.5f);

  graph.ClearGraphs();  // e.g. the game reloading its graph
  Step(30);
  EXPECT_EQ(agent.transform().position(), walked);
  ASSERT_TRUE(graph.DeserializeGraphs(bytes));
  StepSeconds(4);
  EXPECT_LE(Flat(agent.transform().position(), {0, 0, 15}), agent.endReachedDistance + 1e-3f);

  Destroy(graph.gameObject());
  Step(2);
  EXPECT_FALSE(agent.isOnGraph());
  EXPECT_EQ(log.lines.size(), 0u);
}

TEST_F(PathAgents, AgentWhoseParentShiftsBack2500WalksOnFromItsNewPlace) {
  LoadGraph();
  SceneObject& root = Make("World");
  PathAgent& agent = MakeAgent({8, 0, 2505}, &root);
  SceneObject& player = Make("Player", &root);
  player.transform().SetLocalPosition({0, 0, 2535});
  agent.gameObject().AddComponent<DestinationSetter>().target = player.transform();

  StepSeconds(2);
  // Local positions leave out the parent's shift: across the jump they differ only by the agent's
  // own step, while the world position changes by 2500.
  const Vector3 before = agent.transform().localPosition();
  EXPECT_GT(Flat(before, {8, 0, 2505}), 5.0f);  // under way, round the wall

  root.transform().SetPosition(root.transform().position() - Vector3(0, 0, 2500));
  Step(1);
  // It went with its parent (the graph stays put in the world) and took one step from there.
  const Vector3 after = agent.transform().localPosition();
  EXPECT_LT(Flat(after, before), 4.0f / 60.0f + 0.01f);
  EXPECT_TRUE(agent.isOnGraph());
  EXPECT_LT(agent.transform().position().z, 100.0f);

  StepSeconds(12);
  EXPECT_LE(Flat(agent.transform().position(), player.transform().position()), agent.endReachedDistance + 1e-3f);
  EXPECT_LT(agent.transform().position().z, 100.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace dl::test

namespace dl::test {
namespace {

// A wide yard crowded with pillars (many polygons), a platform in its middle that nothing leads up to, and
// an island well beyond its edge.
NavMeshBuildInput PillarYard() {
  NavMeshBuildInput in;
  AddFloor(in, -60, -60, 60, 60);
  for (int i = -9; i <= 9; ++i)
    for (int k = -9; k <= 9; ++k)
      if (i != 0 || k != 0) {
        // Pillars stand 6 apart from -54 to 54 on both axes, 19 by 19 less the middle one, where
        // the platform goes: 360 boxes that break up the floor.
        const float x = 6.0f * static_cast<float>(i), z = 6.0f * static_cast<float>(k);
        AddBox(in, {x - 0.5f, 0, z - 0.5f}, {x + 0.5f, 3, z + 0.5f});
      }
  AddBox(in, {-2, 0, -2}, {2, 3, 2});
  AddFloor(in, 100, -5, 110, 5);
  return in;
}

nav::NavWorld::SearchStats Searched(PathGraph& g) { return g.world().searchStats(); }

TEST_F(PathAgents, AnAgentAimingWhereNothingLeadsSearchesLittleAndGetsAsNearAsItCan) {
  PathGraph& graph = Make("Graph").AddComponent<PathGraph>();
  ASSERT_TRUE(graph.BuildGraphs(PillarYard(), TestSettings()));
  // On a smaller graph a search could visit every polygon and still stay under kSearchIterations,
  // so the limit checked below would prove nothing.
  ASSERT_GT(graph.polygonCount(), 4 * PathAgent::kSearchIterations) << "the yard is too simple to tell";
  struct Case {
    const char* what;
    Vector3 destination;
  };
  const Case cases[] = {
      {"on the platform", {0, 3, 0}},
      {"on the island beyond the edge", {105, 0, 0}},
  };
  const Vector3 start{-45, 0, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PathAgent& agent = MakeAgent(start);
    agent.destination = c.destination;
    const nav::NavWorld::SearchStats before = Searched(graph);
    Step(1);
    const nav::NavWorld::SearchStats after = Searched(graph);
    ASSERT_EQ(after.searches - before.searches, 1u);
    EXPECT_LE(after.polygons - before.polygons, static_cast<uint64_t>(PathAgent::kSearchIterations));
    ASSERT_TRUE(agent.hasPath());
    const Vector3 end = agent.pathCorners().back();
    EXPECT_LT(end.y, 0.3f) << "the path climbs where nothing leads";
    EXPECT_GT(end.x, start.x + 20.0f) << "the path does not head for the destination";
    if (c.destination.y > 1) {
      // Beside the platform: its half width, the agent's radius and a cell.
      EXPECT_LT(Flat(end, c.destination), 2.0f + agent.radius + 0.5f);
    }
    StepSeconds(20);
    EXPECT_LT(agent.transform().position().y, 0.3f);
    EXPECT_GT(agent.transform().position().x, start.x + 20.0f) << "it did not walk that way";
    Destroy(agent.gameObject());
    // Destruction takes effect at the end of a frame. This step lets the old agent go before the
    // next case reads the counters and expects exactly one search.
    Step();
  }
}

TEST_F(PathAgents, AnAgentWaitingBelowWhatNothingLeadsToSearchesAgainOnlyOnceSomethingChanged) {
  // A yard of 8 m tiles with a block in the middle whose top nothing leads to.
  NavMeshBuildInput in;
  AddFloor(in, -24, -24, 24, 24);
  AddBox(in, {-2, 0, -2}, {2, 3, 2});
  NavMeshBuildSettings settings = TestSettings();
  settings.tileSize = 32;
  PathGraph& graph = Make("Graph").AddComponent<PathGraph>();
  ASSERT_TRUE(graph.BuildGraphs(in, settings));
  ASSERT_GT(graph.tileCount(), 4);
  PathAgent& agent = MakeAgent({-18, 0, 0});
  agent.endReachedDistance = 0.5f;
  agent.destination = {0, 3, 0};
  StepSeconds(8);
  ASSERT_TRUE(agent.reachedEndOfPath());
  const Vector3 standing = agent.transform().position();
  ASSERT_LT(Flat(standing, agent.destination), 2.0f + agent.radius + 1.0f) << "it waits beside the block";

  // Time passes with each call: it runs the simulation for the given seconds and returns the
  // searches made meanwhile, so the order of the calls below matters.
  auto searchesOver = [&](float seconds) {
    const uint64_t before = Searched(graph).searches;
    StepSeconds(seconds);
    return Searched(graph).searches - before;
  };
  // Nothing changes: three seconds, six timed replans due, no search; it stays where it waits.
  const uint64_t skipped = agent.skippedReplans();
  EXPECT_EQ(searchesOver(3.0f), 0u);
  // Shows that the timer kept running and the due replans were turned down, as against an agent
  // that had stopped replanning. Five instead of six allows for one falling just outside the
  // window.
  EXPECT_GE(agent.skippedReplans() - skipped, 5u);
  EXPECT_LT(Vector3::Distance(agent.transform().position(), standing), 1e-4f);

  // A tile of the graph is set again (the graph follows the scene), far from the agent: the next timed
  // replan searches.
  nav::NavWorld& world = graph.world();
  const nav::GraphTile far = world.data().tiles.back();
  // The tile's centre is the origin plus (index + 0.5) times the tile size, with the tile's y
  // running along world z. From an origin of -24 with tiles 8 wide, index 5 gives 20.
  ASSERT_GT(Flat({world.data().origin[0] + (static_cast<float>(far.x) + 0.5f) * world.data().tileWidth, 0,
                  world.data().origin[2] + (static_cast<float>(far.y) + 0.5f) * world.data().tileDepth},
                 standing),
            8.0f);
  std::string error;
  ASSERT_TRUE(world.SetTile(far, error)) << error;
  // One replan period and a little more, so that a single timed replan falls inside. The tile's
  // content is unchanged; setting it is enough to count as a change.
  EXPECT_EQ(searchesOver(agent.repathRate + 0.1f), 1u);
  EXPECT_EQ(searchesOver(2.0f), 0u) << "and then waits again";

  // The target moves across the block's top (further than repathDistance): it searches at once, walks
  // round to the new side and waits there.
  agent.destination = {1.5f, 3, 1.5f};
  // A single frame, far shorter than the replan period, so the search comes from the destination's
  // jump of about 2.1 and not from the timer.
  EXPECT_EQ(searchesOver(1.0f / 60.0f), 1u);
  StepSeconds(6);
  EXPECT_TRUE(agent.reachedEndOfPath());
  EXPECT_EQ(searchesOver(2.0f), 0u);
  EXPECT_LT(Flat(agent.transform().position(), agent.destination), 2.0f + agent.radius + 1.0f);
}

TEST_F(PathAgents, ACrowdCreatedTogetherSpreadsItsSearchesOverFrames) {
  PathGraph& graph = LoadGraph();
  constexpr int kCrowd = 40;
  std::vector<PathAgent*> crowd;
  for (int i = 0; i < kCrowd; ++i) {
    PathAgent& a = MakeAgent({-9.0f + 0.45f * static_cast<float>(i), 0, 2});
    a.destination = {-9.0f + 0.45f * static_cast<float>(i), 0, 40};
    crowd.push_back(&a);
  }
  // Rounds up so that a last, partly filled frame counts: with a limit of 6, (40 + 5) / 6 gives 7
  // frames, where 40 / 6 would give 6.
  constexpr int kFirstFrames = (kCrowd + NavigationSystem::kSearchesPerFrame - 1) / NavigationSystem::kSearchesPerFrame;
  uint64_t last = Searched(graph).searches;
  int busiest = 0, busiestLater = 0, total = 0;
  for (int frame = 0; frame < 150; ++frame) {
    Step();
    const int n = static_cast<int>(Searched(graph).searches - last);
    last = Searched(graph).searches;
    total += n;
    busiest = std::max(busiest, n);
    if (frame >= kFirstFrames) busiestLater = std::max(busiestLater, n);
    if (frame == kFirstFrames - 1) {
      int planned = 0;
      for (PathAgent* a : crowd) planned += a->hasPath();
      EXPECT_EQ(planned, kCrowd) << "every agent has its first path within " << kFirstFrames << " frames";
    }
  }
  EXPECT_LE(busiest, NavigationSystem::kSearchesPerFrame);
  // 40 agents replanning every half second: 80 searches a second, one or two a frame when spread.
  EXPECT_LE(busiestLater, 4);
  // In 2.5 seconds each agent is asked for its first search and three timed ones, 160 in all. None
  // arrives meanwhile: the way is at least 38 long and 10 is the most that can be walked.
  EXPECT_GE(total, kCrowd + 3 * kCrowd) << "the timed replans must still come";
}

TEST_F(PathAgents, BaseOffsetHoldsThePivotThatFarFromTheSurfaceWhileWalking) {
  LoadGraph();
  struct Case {
    float baseOffset;
  };
  for (const Case c : {Case{0.0f}, Case{-0.35f}, Case{0.5f}}) {
    SCOPED_TRACE(c.baseOffset);
    PathAgent& agent = MakeAgent({0, c.baseOffset, 5});
    agent.baseOffset = c.baseOffset;
    agent.destination = {0, 0, 15};
    StepSeconds(1);
    ASSERT_TRUE(agent.isOnGraph());
    EXPECT_GT(agent.transform().position().z, 7.0f);  // walking
    // The tolerance is smaller than both non-zero offsets, so an ignored offset shows: a pivot
    // left at y = 0 would be 0.35 off in the second case and 0.5 in the third.
    EXPECT_NEAR(agent.transform().position().y, c.baseOffset, 0.25f);
    Destroy(agent.gameObject());
    Step();
  }
}

}  // namespace
}  // namespace dl::test
