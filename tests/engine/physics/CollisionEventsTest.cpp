/*
 * Checks which collision callbacks are raised, on whom and with what contents, using an EventLog
 * on each object of interest. Scenes are set up, stepped for a fixed number of physics steps and
 * then read back from the logs. They cover a dynamic body against a static and a kinematic one,
 * pairs that raise nothing, a body destroyed while touching, and pairs switched off by layer. Each
 * side gets its own view of a contact, with the other object named and the signs turned round.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace dl::test {
namespace {

using Trace = std::vector<std::string>;

class Collisions : public PhysicsTest {};

TEST_F(Collisions, AFallingBodyGetsEnterStayExitWithTheOtherSideDescribed) {
  SceneObject& floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto& floorLog = Events(floor);
  SceneObject& ball = Ball("Ball", {0, 2, 0}, 0.5f);
  Rigidbody& rb = Body(ball, false);
  auto& ballLog = Events(ball);
  // The 1.5 m fall takes a bit over half a second, under 30 of these 60 steps, so the rest are
  // left for the stay events.
  Steps(60);
  ASSERT_EQ(ballLog.Count("CEnter:Floor"), 1);
  ASSERT_EQ(floorLog.Count("CEnter:Ball"), 1);
  EXPECT_GT(ballLog.collisionStays, 10);

  const Collision& seenByBall = ballLog.collisions.front();
  EXPECT_EQ(seenByBall.collider, floor.GetComponent<BoxCollider>());
  // The floor has no Rigidbody, so the body is null and the game object is the collider's own.
  EXPECT_EQ(seenByBall.rigidbody, nullptr);
  EXPECT_EQ(seenByBall.gameObject, &floor);
  ASSERT_GT(seenByBall.contactCount, 0);
  EXPECT_GT(seenByBall.GetContact(0).normal.y, 0.9f) << "normals point towards the receiver";
  EXPECT_NEAR(seenByBall.GetContact(0).point.y, 0.0f, 0.05f);
  // Fell 1.5 m: about 5.4 m/s; the floor moves up relative to the ball.
  EXPECT_GT(seenByBall.relativeVelocity.y, 4.0f);
  EXPECT_GT(seenByBall.impulse.y, 0.0f);

  const Collision& seenByFloor = floorLog.collisions.front();
  EXPECT_EQ(seenByFloor.collider, ball.GetComponent<SphereCollider>());
  EXPECT_EQ(seenByFloor.rigidbody, &rb);
  EXPECT_EQ(seenByFloor.gameObject, &ball);
  // The same contact from below: normal and relative velocity point the opposite way from what the
  // ball was told.
  EXPECT_LT(seenByFloor.GetContact(0).normal.y, -0.9f);
  EXPECT_LT(seenByFloor.relativeVelocity.y, -4.0f);

  // Lifting the ball by its transform ends the contact, and one step is enough for both sides to
  // hear of it.
  ball.transform().SetPosition({0, 5, 0});
  Steps(1);
  EXPECT_EQ(ballLog.Count("CExit:Floor"), 1);
  EXPECT_EQ(floorLog.Count("CExit:Ball"), 1);
}

TEST_F(Collisions, ADynamicBodyStrikingAKinematicOneReportsToBothAndNamesTheBodysObject) {
  // The turret is a kinematic body; its plate, on a child, is what the crate hits.
  SceneObject& turret = Make("Turret");
  turret.transform().SetPosition({0, 0, 3});
  Body(turret, true);
  auto& turretLog = Events(turret);
  SceneObject& plate = Box("Plate", {0, 0, 3}, {2, 2, 0.2f}, false, &turret);
  auto& plateLog = Events(plate);
  SceneObject& crate = Box("Crate", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  // No gravity, so the crate flies straight along z. In 30 steps at 5 m/s it would cover 3 m and
  // pass the plate's face at 2.9 if nothing stopped it.
  Rigidbody& crateBody = Body(crate, false, false);
  auto& crateLog = Events(crate);
  crateBody.SetVelocity({0, 0, 5});
  Steps(30);
  ASSERT_EQ(crateLog.Count("CEnter:Plate"), 1);
  const Collision& c = crateLog.collisions.front();
  EXPECT_EQ(c.collider, plate.GetComponent<BoxCollider>());
  // The plate has no body of its own and belongs to its parent's. The collider therefore names the
  // plate, while the rigidbody and game object name the turret.
  EXPECT_EQ(c.rigidbody, turret.GetComponent<Rigidbody>());
  EXPECT_EQ(c.gameObject, &turret) << "the other body's object";
  EXPECT_LT(c.GetContact(0).normal.z, -0.9f);
  // Both the body's object and the struck collider's object get the event, and thisCollider tells
  // the turret which of its parts was hit.
  EXPECT_EQ(turretLog.Count("CEnter:Crate"), 1);
  EXPECT_EQ(plateLog.Count("CEnter:Crate"), 1);
  EXPECT_EQ(turretLog.collisions.front().GetContact(0).thisCollider, plate.GetComponent<BoxCollider>());
  EXPECT_NEAR(turret.transform().position().z, 3.0f, 1e-5f) << "a kinematic body is not pushed";
  EXPECT_LT(crate.transform().position().z, 2.7f) << "stopped at the plate (its face at 2.9, half a crate 0.25)";
}

TEST_F(Collisions, KinematicOrStaticPairsRaiseNoCollisionEvents) {
  SceneObject& wall = Box("Wall", {0, 0, 2}, {4, 4, 0.5f});
  auto& wallLog = Events(wall);
  SceneObject& mover = Box("Mover", {0, 0, 0});
  Body(mover, true);
  auto& moverLog = Events(mover);
  // Overlaps the mover from the start, giving a kinematic pair, while the mover's 2 m of travel
  // also takes it into the static wall.
  SceneObject& other = Box("OtherKinematic", {0.5f, 0, 0});
  Body(other, true);
  for (int i = 0; i < 20; ++i) {
    mover.transform().Translate({0, 0, 0.1f}, Space::World);
    Steps(1);
  }
  EXPECT_TRUE(wallLog.events.empty());
  EXPECT_TRUE(moverLog.events.empty());
}

TEST_F(Collisions, ADestroyedBodyLeavesItsPairWithoutAnExit) {
  SceneObject& floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto& floorLog = Events(floor);
  SceneObject& ball = Ball("Ball", {0, 0.5f, 0}, 0.5f);
  Body(ball, false);
  Steps(5);
  ASSERT_EQ(floorLog.Count("CEnter:Ball"), 1);
  // Destroyed while still resting on the floor. Code that counts enters against exits has to allow
  // for an exit that never comes.
  Destroy(ball);
  Steps(3);
  EXPECT_EQ(floorLog.Count("CExit:Ball"), 0);
}

TEST_F(Collisions, TheLayerMatrixSeparatesSolidsAndTriggers) {
  Physics::IgnoreLayerCollision(8, 9, true);
  // Asked with the layers swapped: the setting belongs to the pair, not to an order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  SceneObject& floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  floor.SetLayer(9);
  SceneObject& ghost = Ball("Ghost", {0, 1, 0});
  ghost.SetLayer(8);
  Body(ghost, false);
  SceneObject& zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
  zone.SetLayer(9);
  auto& zoneLog = Events(zone);
  // In 0.8 s of free fall the ghost drops about 3 m, passing the zone and the floor, which are
  // both on the ignored layer.
  Steps(40);
  EXPECT_LT(ghost.transform().position().y, -1.0f) << "fell through the ignored floor";
  EXPECT_TRUE(zoneLog.events.empty());
  // Meeting again once allowed.
  Physics::IgnoreLayerCollision(8, 9, false);
  ghost.transform().SetPosition({0, 1, 0});
  // Writing the position does not end the earlier fall, so the speed is cleared to start the
  // second drop from rest.
  ghost.GetComponent<Rigidbody>()->SetVelocity(Vector3::zero());
  Steps(40);
  // At rest the ball's centre is one radius, 0.5, above the floor's top.
  EXPECT_NEAR(ghost.transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(zoneLog.Count("Enter:Ghost"), 1);
  Physics::IgnoreLayerCollision(3, 40, true);
  EXPECT_EQ(log.Count(LogLevel::Warning, "layers are 0-31"), 1);
}

}  // namespace
}  // namespace dl::test
