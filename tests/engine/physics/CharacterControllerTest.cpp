/*
 * Drives a CharacterController over small box scenes and checks where its feet end up, what it
 * reports touching and what stops it. The fixture lays a floor and makes the player; Walk then
 * calls Move once a frame, each followed by one physics step. Most expected places are a face's
 * position less the radius of 0.5, or speed times frames times 0.02 s. Tests that loop over cases
 * put the player back at the start and destroy their obstacle before the next one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace dl::test {
namespace {

// A floor with its top at y = 0 and a standard controller (radius 0.5, height 2, step 0.3, slope 45)
// whose feet are at its object's origin.
class Controller : public PhysicsTest {
 protected:
  // Raising the centre by half the height of 2 puts the capsule's lowest point at the object's
  // origin, which is why Feet can simply return the position.
  void SetUp() override {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    player = &MakeObj("Player");
    cc = &player->AddComponent<CharacterController>();
    cc->SetCenter({0, 1, 0});
  }
  /// Walks with a constant velocity plus a little gravity, one Move a frame.
  void Walk(const Vector3& velocity, int frames) {
    for (int i = 0; i < frames; ++i) {
      // The -2 m/s presses the controller 0.04 m down a frame. Without it, nothing would hold it
      // against the floor or bring it down after a drop.
      cc->Move((velocity + Vector3(0, -2, 0)) * kDt);
      Steps(1);
    }
  }
  Vector3 Feet() const { return player->transform().position(); }
  SceneObject* player = nullptr;
  CharacterController* cc = nullptr;
};

TEST_F(Controller, StandsOnTheFloorAndIsGrounded) {
  // Starts half a metre up: 30 frames of 0.04 m allow 1.2 m of descent, so it lands with frames to
  // spare.
  player->transform().SetPosition({0, 0.5f, 0});
  Walk({0, 0, 0}, 30);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Feet().y, 0.0f, 0.015f);
  EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Below));
  // 50 frames are one second, so 3 m/s should give 3 m.
  Walk({3, 0, 0}, 50);
  EXPECT_NEAR(Feet().x, 3.0f, 0.01f);
  EXPECT_NEAR(cc->velocity().x, 3.0f, 0.01f);
  EXPECT_NEAR(Feet().y, 0.0f, 0.015f);
}

TEST_F(Controller, StepsUpWhatIsLowerThanStepOffsetAndIsStoppedByWhatIsHigher) {
  struct Case {
    float height;
    bool climbs;
  };
  // The heights lie on both sides of the 0.3 step offset: 0.25 is climbed and 0.45 is not.
  const Case cases[] = {{0.1f, true}, {0.25f, true}, {0.45f, false}, {3.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    SceneObject& step = Box("Step", {0, c.height * 0.5f, 3}, {4, c.height, 2});
    player->transform().SetPosition({0, 0, 0});
    // Two frames without sideways speed settle the player on the floor before the walk begins.
    Walk({0, 0, 0}, 2);
    Walk({0, 0, 2}, 80);  // 3.2 m: past the step's near edge (z = 2) if it can
    if (c.climbs) {
      EXPECT_NEAR(Feet().y, c.height, 0.02f);
      // The step covers z = 2 to 4, so a walk of 3.2 m ends while still standing on it.
      EXPECT_GT(Feet().z, 2.5f);
      EXPECT_TRUE(cc->isGrounded());
    } else {
      EXPECT_NEAR(Feet().y, 0.0f, 0.02f);
      EXPECT_NEAR(Feet().z, 2.0f - 0.5f, 0.02f) << "stopped by the face, a radius away";
      EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    }
    Destroy(step);
    Steps(1);
  }
}

TEST_F(Controller, SlidesAlongAWallItRunsIntoAtAnAngle) {
  Box("Wall", {0, 1.5f, 2}, {40, 3, 1});  // face at z = 1.5
  // One second at 2 m/s on both axes: z is held at the face less the radius, 1.5 - 0.5 = 1, while
  // x should still gain nearly its full 2 m.
  Walk({2, 0, 2}, 50);
  EXPECT_NEAR(Feet().z, 1.0f, 0.02f);
  EXPECT_GT(Feet().x, 1.9f) << "kept the sideways part";
}

TEST_F(Controller, ClimbsSlopesUpToSlopeLimitAndNotSteeperOnes) {
  struct Case {
    float degrees;
    bool climbs;
  };
  const Case cases[] = {{25.0f, true}, {40.0f, true}, {60.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // A long ramp rising along +z from z = 2.
    const float len = 10.0f;
    SceneObject& ramp = Box("Ramp", {0, 0, 0}, {4, 0.2f, len});
    const float a = c.degrees * Mathf::Deg2Rad;
    // The negative angle lifts the far end, so the ramp rises along +z.
    ramp.transform().SetRotation(Quaternion::Euler(-c.degrees, 0, 0));
    // Places the centre so that the near edge of the top face meets the floor at y = 0, z = 2,
    // leaving no lip to step over. It goes half the length up the slope and half the thickness
    // (0.1) back through the ramp; at 25 degrees the centre is about (0, 2.02, 6.57).
    ramp.transform().SetPosition(
        {0, std::sin(a) * len * 0.5f - 0.1f * std::cos(a), 2.0f + std::cos(a) * len * 0.5f + 0.1f * std::sin(a)});
    player->transform().SetPosition({0, 0, 0});
    Walk({0, 0, 0}, 2);
    // Three seconds at 2 m/s are 6 m, about 4 m beyond the ramp's edge if nothing is lost. At 25
    // degrees that is a rise of about 1.87, above the 1.5 asked for.
    Walk({0, 0, 2}, 150);
    if (c.climbs) {
      EXPECT_GT(Feet().y, 1.5f);
    } else {
      EXPECT_LT(Feet().y, 0.35f) << "no higher than a step";
      EXPECT_LT(Feet().z, 2.6f);
    }
    Destroy(ramp);
    Steps(1);
  }
}

TEST_F(Controller, RidesAMovingKinematicDeckItIsParentedTo) {
  SceneObject& deck = Box("Deck", {0, 1, 10}, {6, 0.4f, 6});
  Body(deck, true);
  player->transform().SetParent(&deck.transform(), true);
  // The deck's centre is at y = 1 and it is 0.4 thick, so its top is at 1.2.
  player->transform().SetPosition({0, 1.2f, 10});
  Walk({0, 0, 0}, 10);
  ASSERT_TRUE(cc->isGrounded());
  const Vector3 local = player->transform().localPosition();
  for (int i = 0; i < 100; ++i) {
    // The deck moves first and carries its child along; Move then adds only the downward press.
    // The local place should therefore hold while the world x grows by 100 * 0.2 = 20.
    deck.transform().Translate({0.2f, 0, 0.05f}, Space::World);  // 10 m/s sideways, 2.5 m/s forwards
    cc->Move(Vector3(0, -2, 0) * kDt);
    Steps(1);
  }
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(player->transform().localPosition().x, local.x, 0.01f);
  EXPECT_NEAR(player->transform().localPosition().z, local.z, 0.01f);
  EXPECT_NEAR(player->transform().position().y, 1.2f, 0.02f);
  EXPECT_NEAR(player->transform().position().x, 20.0f, 0.01f);
  // Walking on the deck adds to the ride.
  for (int i = 0; i < 25; ++i) {
    deck.transform().Translate({0.2f, 0, 0}, Space::World);
    cc->Move(Vector3(0, -2, 2) * kDt);
    Steps(1);
  }
  // 25 frames at 2 m/s are half a second, so the walk adds 1 m in the deck's own space.
  EXPECT_NEAR(player->transform().localPosition().z, local.z + 1.0f, 0.02f);
}

TEST_F(Controller, WritingTheTransformTeleportsIt) {
  Box("Wall", {0, 1.5f, 2}, {40, 3, 1});
  // The wall covers z = 1.5 to 2.5. The next Move has to start from this written place and not
  // from where the controller last stood.
  player->transform().SetPosition({0, 0, 5});  // past the wall
  Walk({0, 0, -1}, 20);
  EXPECT_GT(Feet().z, 2.5f - 0.02f) << "blocked from the far side";
  EXPECT_NEAR(Feet().z, std::max(2.5f + 0.5f, 5.0f - 20 * kDt), 0.02f);
}

TEST_F(Controller, TriggersDoNotBlockItAndDynamicBodiesDoNot) {
  SceneObject& zone = Box("Zone", {0, 1, 2}, {4, 2, 0.5f}, true);
  auto& zoneLog = Events(zone);
  SceneObject& crate = Box("Crate", {0, 0.25f, 4}, {0.5f, 0.5f, 0.5f});
  Body(crate, false);
  // Two seconds at 3 m/s make 6 m, through the zone at z = 2 and past the crate at z = 4.
  Walk({0, 0, 3}, 100);
  EXPECT_GT(Feet().z, 5.5f);
  EXPECT_EQ(zoneLog.Count("Enter:Player"), 1);
  EXPECT_EQ(zoneLog.Count("Exit:Player"), 1);
}

TEST_F(Controller, PushesItselfOutOfAKinematicBodyMovedIntoIt) {
  SceneObject& door = Box("Door", {0, 1, 3}, {4, 2, 0.5f});
  Body(door, true);
  Walk({0, 0, 0}, 2);
  door.transform().SetPosition({0, 1, 0.5f});  // now overlapping the capsule (z from -0.5 to 0.5)
  // Even a zero move resolves the overlap. The door's near face is at z = 0.25, so the capsule's
  // centre has to go back to 0.25 - 0.5 = -0.25.
  cc->Move(Vector3::zero());
  Steps(1);
  EXPECT_NEAR(Feet().z, 0.25f - 0.5f, 0.01f) << "out by the overlap";
}

TEST_F(Controller, TheLayerMatrixDecidesWhatBlocksIt) {
  SceneObject& wall = Box("Wall", {0, 1.5f, 2}, {40, 3, 1});
  wall.SetLayer(12);
  player->SetLayer(13);
  Physics::IgnoreLayerCollision(12, 13, true);
  Walk({0, 0, 2}, 50);
  // One second at 2 m/s ends near z = 2, in the middle of the wall. With the pair allowed again,
  // the same walk stops at z = 1.
  EXPECT_GT(Feet().z, 1.9f) << "walked through the ignored wall";
  Physics::IgnoreLayerCollision(12, 13, false);
  player->transform().SetPosition({0, 0, 0});
  Walk({0, 0, 2}, 50);
  EXPECT_NEAR(Feet().z, 1.0f, 0.02f);
}

TEST_F(Controller, DisabledItDoesNotMove) {
  cc->SetEnabled(false);
  EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(Feet(), Vector3::zero());
}

}  // namespace
}  // namespace dl::test
