// A physics step costs what changed: the sync looks only at records on objects that moved or changed, a
// moving parent still carries everything below it, and resting bodies asleep cost nothing and send no
// Stay. Each shortcut must leave what queries and events see exactly as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST_F(StepCost, BodiesAtRestLeaveTheStepAndWhatWakesThemBringsThemBack) {
  std::vector<SceneObject*> still;
  for (int i = 0; i < 300; ++i) {
    SceneObject& o =
        Box("Kinematic" + std::to_string(i), {static_cast<float>(i % 20) * 3.0f, 5, static_cast<float>(i / 20) * 3.0f});
    Body(o, true);
    still.push_back(&o);
  }
  SceneObject& crate = Box("Crate", {-10, 0.6f, 0});
  Box("Floor", {-10, -0.5f, 0}, {4, 1, 4});
  Rigidbody& crateBody = Body(crate, false);
  Steps(2);
  EXPECT_EQ(world().lastStepBodyCount(), 301);
  Steps(150);  // three seconds: the kinematic ones fall asleep, so does the crate
  EXPECT_EQ(world().lastStepBodyCount(), 0);
  // Moved through its transform and with MovePosition: both are back in the step, and a query sees them
  // where they went.
  still[7]->transform().Translate({0, 0, 100});
  still[8]->GetComponent<Rigidbody>()->MovePosition(still[8]->transform().position() + Vector3{0, 0, 200});
  Steps(1);
  EXPECT_EQ(world().lastStepBodyCount(), 2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(still[8]->transform().position() + Vector3{0, 10, 0}, {0, -1, 0}, hit, 20.0f));
  EXPECT_EQ(hit.gameObject(), still[8]);
  EXPECT_NEAR(still[8]->transform().position().z, 200.0f, 1e-3f);
  // A push wakes the crate: it slides off the step's rest at once.
  crateBody.AddForce({2, 0, 0}, ForceMode::VelocityChange);
  Steps(10);
  EXPECT_FALSE(crateBody.IsSleeping());
  EXPECT_GT(crate.transform().position().x, -10.0f + 0.2f);
  Steps(200);
  EXPECT_EQ(world().lastStepBodyCount(), 0) << "all at rest again";
}

TEST_F(StepCost, AnAwakeBodyWakesTheRestingStackItHitsAsBulletWould) {
  // A stack of three crates asleep on the floor; a fourth thrown against the bottom one. Bullet wakes the
  // whole island the hit joins, so the top crate moves too.
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  std::vector<Rigidbody*> stack;
  for (int i = 0; i < 3; ++i)
    stack.push_back(&Body(Box("Stacked" + std::to_string(i), {0, 0.5f + static_cast<float>(i), 0}), false));
  Steps(250);
  for (Rigidbody* rb : stack) ASSERT_TRUE(rb->IsSleeping());
  ASSERT_EQ(world().lastStepBodyCount(), 0);
  SceneObject& thrown = Box("Thrown", {-4, 0.5f, 0});
  Rigidbody& ball = Body(thrown, false);
  ball.SetVelocity({12, 0, 0});
  const Vector3 top = stack[2]->transform().position();
  int hit = -1;
  for (int i = 0; i < 60 && hit < 0; ++i) {
    Steps(1);
    if (!stack[0]->IsSleeping()) hit = i;
  }
  ASSERT_GE(hit, 0) << "the hit never woke the bottom crate";
  EXPECT_FALSE(stack[1]->IsSleeping()) << "woken the same step as the crate below it";
  EXPECT_FALSE(stack[2]->IsSleeping()) << "woken the same step as the crate below it";
  Steps(40);
  EXPECT_GT(Vector3::Distance(stack[2]->transform().position(), top), 0.05f) << "the top of the stack was left asleep";
}

TEST_F(StepCost, AStillKinematicBodyLetsWhatRestsOnItSleepAndItsNextMoveWakesAndCarriesIt) {
  struct Case {
    const char* name;
    bool byTransform;  // moved through its transform (a teleport) or with MovePosition
  };
  for (const Case& c : {Case{"transform", true}, Case{"MovePosition", false}}) {
    SCOPED_TRACE(c.name);
    SceneObject& deck = Box(std::string("Deck ") + c.name, {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& platform = Body(deck, true);
    SceneObject& crate = Box(std::string("Crate ") + c.name, {0, 0.6f, 0});
    Rigidbody& rb = Body(crate, false);
    EventLog& log = Events(crate);
    Steps(300);  // lands, settles; the deck stands still all along
    EXPECT_TRUE(rb.IsSleeping()) << "a deck that never moves keeps nothing awake";
    const int staysAsleep = log.collisionStays;
    Steps(50);
    EXPECT_EQ(log.collisionStays, staysAsleep);

    // The deck starts sliding along x; the crate wakes and rides along (friction), not left behind.
    for (int i = 0; i < 50; ++i) {
      const Vector3 next = deck.transform().position() + Vector3{0.02f, 0, 0};
      if (c.byTransform) deck.transform().SetPosition(next);
      else platform.MovePosition(next);
      Steps(1);
    }
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_GT(log.collisionStays, staysAsleep);
    EXPECT_NEAR(deck.transform().position().x, 1.0f, 1e-4f);
    if (!c.byTransform) {
      EXPECT_GT(crate.transform().position().x, 0.5f) << "carried by the moving deck";
    }
    EXPECT_EQ(log.Count("CExit:" + deck.name()), 0);
    scene().Destroy(&deck);
    scene().Destroy(&crate);
    Steps(1);
  }
}

}  // namespace
}  // namespace dl::test
