/*
 * Checks how an agent plans, walks, stops and recovers on a nav mesh. The fixture builds a floor
 * with a wall across its middle, so that a route between the two halves has to go round one end.
 * Planning happens inside SetDestination, while movement happens as frames are stepped, so path
 * queries are checked before a step and positions after it. Further tests interrupt a walk by
 * stopping, resetting, disabling, teleporting or warping the agent, or remove the mesh under it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "NavFixture.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace dl::test {
namespace {

class NavAgents : public EngineTest {
 protected:
  void SetUp() override {
    NavMeshBuildInput in;
    AddFloor(in, 0, 0, 30, 30);
    // The wall spans x 5 to 25 on a floor from 0 to 30, which leaves a passage 5 wide at either
    // end.
    AddBox(in, {5, 0, 14.5f}, {25, 3, 15.5f});  // a wall across the middle
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without its mesh.
    ASSERT_TRUE(NavMesh::Build(in, TestSettings()));
  }
  NavMeshAgent& MakeAgent(const Vector3& at) {
    SceneObject& o = Make("Agent");
    // The position is set before the component is added, because tests expect the agent to be on
    // the mesh, or off it, before any frame has run.
    o.transform().SetPosition(at);
    return o.AddComponent<NavMeshAgent>();
  }
};

TEST_F(NavAgents, AgentReachesItsDestinationAndStopsWithinStoppingDistance) {
  NavMeshAgent& agent = MakeAgent({15, 0, 5});
  agent.stoppingDistance = 1.0f;
  const Vector3 goal{15, 0, 25};
  ASSERT_TRUE(agent.isOnNavMesh());
  ASSERT_TRUE(agent.SetDestination(goal));
  // Planned at once: the distance is the way round the wall, known before any frame ran.
  EXPECT_TRUE(agent.hasPath());
  EXPECT_FALSE(agent.pathPending());
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_NEAR(agent.remainingDistance(), PathLength(agent.pathCorners()), 1e-3f);
  // The straight line through the wall is 20 long and the way round its end about 28, so more than
  // 25 rules out the straight one.
  EXPECT_GT(agent.remainingDistance(), 25.0f);

  float lastRemaining = agent.remainingDistance();
  bool crossedWall = false;
  // Twenty seconds of frames at 60 per second, enough for the agent to arrive and come to rest.
  for (int i = 0; i < 60 * 20; ++i) {
    Step();
    const Vector3 p = agent.transform().position();
    // The wall's own rectangle, widened by 0.1 in z to catch an agent that merely grazes it.
    crossedWall = crossedWall || (p.x > 5 && p.x < 25 && p.z > 14.4f && p.z < 15.6f);
    EXPECT_LE(agent.remainingDistance(), lastRemaining + 1e-3f);
    lastRemaining = agent.remainingDistance();
    EXPECT_LE(agent.velocity().magnitude(), agent.speed + 1e-3f);
  }
  EXPECT_FALSE(crossedWall);
  EXPECT_LE(agent.remainingDistance(), agent.stoppingDistance);
  EXPECT_GT(agent.remainingDistance(), 0.5f);  // braked at the stopping distance, not at the goal
  EXPECT_LE(Vector3::Distance(agent.transform().position(), goal), agent.stoppingDistance + 1e-3f);
  EXPECT_EQ(agent.velocity(), Vector3::zero());
  const Vector3 rest = agent.transform().position();
  Step(30);
  EXPECT_EQ(agent.transform().position(), rest);
}

TEST_F(NavAgents, AgentAcceleratesAndTurnsAtItsRates) {
  NavMeshAgent& agent = MakeAgent({2, 0, 2});
  agent.acceleration = 2.0f;
  agent.angularSpeed = 90.0f;
  ASSERT_TRUE(agent.SetDestination({28, 0, 2}));  // along +x, the agent faces +z
  Step(1);
  // One frame at 2 units per second squared gives 2/60 of speed, and 90 degrees per second gives
  // 1.5 degrees of turn. After 60 frames that makes speed 2 and the full 90 degrees.
  EXPECT_NEAR(agent.velocity().magnitude(), 2.0f / 60.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), agent.transform().rotation()), 1.5f, 0.01f);
  Step(59);
  EXPECT_NEAR(agent.velocity().magnitude(), 2.0f, 0.02f);
  EXPECT_NEAR(agent.transform().eulerAngles().y, 90.0f, 0.5f);
  // The agent moves along its path from the first frame although it still faces elsewhere; turning
  // does not bend its course.
  EXPECT_NEAR(agent.transform().position().z, 2.0f, 0.01f);
}

TEST_F(NavAgents, StoppedAgentHoldsItsPlaceAndKeepsItsPath) {
  NavMeshAgent& agent = MakeAgent({2, 0, 2});
  ASSERT_TRUE(agent.SetDestination({28, 0, 2}));
  Step(30);
  agent.isStopped = true;
  // One frame lets the stop take effect before the place is recorded.
  Step(1);
  const Vector3 held = agent.transform().position();
  const float remaining = agent.remainingDistance();
  Step(60);
  EXPECT_EQ(agent.transform().position(), held);
  EXPECT_EQ(agent.velocity(), Vector3::zero());
  EXPECT_TRUE(agent.hasPath());
  EXPECT_FLOAT_EQ(agent.remainingDistance(), remaining);
  agent.isStopped = false;
  StepSeconds(12);
  EXPECT_LT(Vector3::Distance(agent.transform().position(), {28, 0, 2}), 0.05f);
}

TEST_F(NavAgents, ResetPathStopsTheAgent) {
  NavMeshAgent& agent = MakeAgent({2, 0, 2});
  ASSERT_TRUE(agent.SetDestination({28, 0, 2}));
  Step(30);
  agent.ResetPath();
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
  // Recorded without a step in between, so the agent may not coast on after ResetPath.
  const Vector3 held = agent.transform().position();
  Step(30);
  EXPECT_EQ(agent.transform().position(), held);
}

TEST_F(NavAgents, DisabledAgentIgnoresCallsWithASingleWarning) {
  NavMeshAgent& agent = MakeAgent({2, 0, 2});
  ASSERT_TRUE(agent.SetDestination({28, 0, 2}));
  Step(10);
  agent.SetEnabled(false);
  const Vector3 held = agent.transform().position();
  log.Clear();
  // Four refused calls follow, of three kinds, and together they log one warning. Warp and
  // SetDestination also report the refusal by returning false.
  EXPECT_FALSE(agent.SetDestination({2, 0, 28}));
  agent.ResetPath();
  EXPECT_FALSE(agent.Warp({10, 0, 10}));
  EXPECT_FALSE(agent.SetDestination({2, 0, 28}));
  Step(30);
  EXPECT_EQ(agent.transform().position(), held);
  // False while disabled, although the agent still stands on the floor.
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(NavAgents, AgentMovedFromOutsideWalksOnFromItsNewPlace) {
  NavMeshAgent& agent = MakeAgent({2, 0, 2});
  ASSERT_TRUE(agent.SetDestination({28, 0, 2}));
  Step(30);
  agent.transform().SetPosition({2, 0, 25});  // a script teleports it beyond the wall
  Step(1);
  EXPECT_LT(Flat(agent.transform().position(), {2, 0, 25}), 0.1f);
  // The old path ran straight along z = 2 and was at most 26 long, so a value above 30 can only
  // come from a new plan.
  EXPECT_GT(agent.remainingDistance(), 30.0f);  // planned again, round the wall
  StepSeconds(20);
  EXPECT_LT(Vector3::Distance(agent.transform().position(), {28, 0, 2}), 0.05f);
}

TEST_F(NavAgents, WarpPlacesTheAgentOnTheMeshWithoutAPath) {
  NavMeshAgent& agent = MakeAgent({2, 0, 2});
  ASSERT_TRUE(agent.SetDestination({28, 0, 2}));
  // The target lies 1.5 above the floor and the agent is set down on the surface.
  ASSERT_TRUE(agent.Warp({20, 1.5f, 20}));
  EXPECT_EQ(agent.transform().position(), Vector3(20, 0, 20));
  EXPECT_FALSE(agent.hasPath());
  // A failed warp is not without effect: the agent no longer counts as being on the mesh
  // afterwards.
  EXPECT_FALSE(agent.Warp({100, 0, 100}));
  EXPECT_FALSE(agent.isOnNavMesh());
}

TEST_F(NavAgents, AgentAwayFromAnyMeshWaitsUntilOneIsNear) {
  NavMesh::Clear();
  NavMeshAgent& agent = MakeAgent({5, 0.5f, 5});
  // The transform sits this far above the mesh: the floor is at 0, and the agent starts and
  // arrives at a height of 0.5.
  agent.baseOffset = 0.5f;
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.SetDestination({8, 0, 8}));
  EXPECT_FALSE(agent.SetDestination({8, 0, 8}));
  EXPECT_EQ(log.Count(LogLevel::Warning, "not on a nav mesh"), 1);
  Step(5);
  EXPECT_EQ(agent.transform().position(), Vector3(5, 0.5f, 5));

  NavMeshBuildInput in;
  AddFloor(in, 0, 0, 10, 10);
  ASSERT_TRUE(NavMesh::Build(in, TestSettings()));
  // The agent finds the new mesh by itself in the next frame, without being warped or enabled
  // again.
  Step(1);
  EXPECT_TRUE(agent.isOnNavMesh());
  ASSERT_TRUE(agent.SetDestination({8, 0, 8}));
  StepSeconds(3);
  EXPECT_LT(Vector3::Distance(agent.transform().position(), {8, 0.5f, 8}), 0.05f);
}

}  // namespace
}  // namespace dl::test
