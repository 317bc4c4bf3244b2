// A physics step costs what changed: the sync looks only at records on objects that moved or changed, a
// moving parent still carries everything below it, and resting bodies asleep cost nothing and send no
// Stay. Each shortcut must leave what queries and events see exactly as it was.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace dl::test {
namespace {

class StepCost : public PhysicsTest {};

TEST_F(StepCost, SteadyStepsLookOnlyAtWhatMovedAndAShiftedRootCarriesEverythingBelowIt) {
  SceneObject& root = MakeObj("WorldRoot");
  for (int i = 0; i < 2000; ++i)
    Box("Static" + std::to_string(i), {static_cast<float>(i % 50) * 3.0f, 0, static_cast<float>(i / 50) * 3.0f},
        {1, 1, 1}, false, &root);
  SceneObject& mover = Box("Mover", {-10, 0, -10});
  Body(mover, true);
  Steps(3);
  for (int i = 0; i < 5; ++i) {
    mover.transform().Translate({0.1f, 0, 0});
    Steps(1);
    EXPECT_LE(world().lastSyncVisitedCount(), 2) << "the mover's body and collider, not 2,000 statics";
  }

  // The floating origin: the root goes back 2500 along z with every static under it.
  root.transform().Translate({0, 0, -2500});
  Steps(1);
  EXPECT_GE(world().lastSyncVisitedCount(), 2000);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({30, 10, 30 - 2500}, {0, -1, 0}, hit, 20.0f));
  EXPECT_EQ(hit.collider->transform().parent(), &root.transform());
  EXPECT_FALSE(Physics::Raycast({30, 10, 30}, {0, -1, 0}, hit, 20.0f)) << "nothing left where the root was";
  mover.transform().Translate({0.1f, 0, 0});
  Steps(1);
  EXPECT_LE(world().lastSyncVisitedCount(), 2) << "steady again once the shift is copied";
}

TEST_F(StepCost, ALayerChangeOfAStillColliderReachesTheNextQuery) {
  SceneObject& wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
  Steps(2);
  const LayerMask notEight = Layers::kAll & ~Layers::Bit(8);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20.0f, notEight));
  wall.SetLayer(8);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20.0f, notEight));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20.0f, Layers::Bit(8)));
  wall.SetLayer(0);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20.0f, notEight));
}

TEST_F(StepCost, ABodyAsleepOnTheGroundSendsNoStayAndWakingGoesOnWithStayThenExit) {
  SceneObject& floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& crate = Box("Crate", {0, 0.6f, 0});
  Rigidbody& rb = Body(crate, false);
  EventLog& log = Events(crate);
  Steps(250);  // lands, settles and falls asleep (two seconds at rest)
  ASSERT_EQ(log.Count("CEnter:Floor"), 1);
  const int staysAsleep = log.collisionStays;
  Steps(100);
  EXPECT_EQ(log.collisionStays, staysAsleep) << "asleep: no Stay";
  EXPECT_EQ(log.Count("CExit:Floor"), 0) << "asleep, still touching";

  rb.AddForce({1, 0, 0}, ForceMode::VelocityChange);  // wakes it: it slides on the floor
  Steps(5);
  EXPECT_GT(log.collisionStays, staysAsleep);
  EXPECT_EQ(log.Count("CEnter:Floor"), 1) << "the pair went on, no second Enter";
  crate.transform().SetPosition({0, 5, 0});
  Steps(1);
  EXPECT_EQ(log.Count("CExit:Floor"), 1);
  (void)floor;
}

}  // namespace
}  // namespace dl::test
