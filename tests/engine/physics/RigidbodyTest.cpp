/*
 * Checks how bodies move by building small scenes, advancing the world by fixed steps and
 * comparing transforms, velocities and ray hits with values worked out by hand. Tests with a case
 * table put one body per case into the same world, far enough apart not to touch, and then step
 * them together. Steps counts physics steps, while Step counts frames, which may pass without a
 * physics step. The order of set-up, step and read matters, since forces and kinematic moves wait
 * for the next step, but impulses and velocity changes show at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace dl::test {
namespace {

class Bodies : public PhysicsTest {};

TEST_F(Bodies, ADynamicBodyFallsAndWritesItsPoseBackEveryStep) {
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  Rigidbody& rb = Body(ball, false);
  Steps(50);
  // Semi-implicit Euler over 50 steps of 0.02 s: 9.81 * 0.02^2 * (50 * 51 / 2) = 5.003 m.
  EXPECT_NEAR(ball.transform().position().y, 10.0f - 5.003f, 0.01f);
  EXPECT_NEAR(rb.velocity().y, -9.81f, 0.01f);
  EXPECT_NEAR(rb.position().y, ball.transform().position().y, 1e-6f);

  SceneObject& floater = Ball("Floater", {5, 10, 0});
  // The last argument turns gravity off, so the floater must hold its height to within rounding.
  Body(floater, false, false);
  Steps(20);
  EXPECT_NEAR(floater.transform().position().y, 10.0f, 1e-5f);
}

TEST_F(Bodies, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expectedVx;  // after one step, mass 2, push of 10
  };
  // With a step of 0.02 s the four speeds are 0.1, 0.2, 5 and 10 m/s. Only Force and Impulse
  // divide by the mass, and only Force and Acceleration scale with the step.
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * kDt},
      {ForceMode::Acceleration, 10.0f * kDt},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  std::vector<Rigidbody*> bodies;
  float z = 0;
  for (const Case& c : cases) {
    SceneObject& o = Ball("Body", {0, 0, z});
    Rigidbody& rb = Body(o, false, false);
    rb.SetMass(2);
    rb.AddForce({10, 0, 0}, c.mode);
    bodies.push_back(&rb);
    // Rows 5 m apart in z with pushes along x keep the bodies on parallel paths, so no contact
    // disturbs a result.
    z += 5;
  }
  Steps(1);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expectedVx, 1e-4f) << "mode " << static_cast<int>(cases[i].mode);
  Steps(1);  // forces last one step only
  // A force that was kept for the second step would give 0.2 m/s here instead of 0.1.
  EXPECT_NEAR(bodies[0]->velocity().x, 10.0f / 2.0f * kDt, 1e-4f);
}

TEST_F(Bodies, DragDampsByOnePlusStepTimesDragEachStep) {
  struct Case {
    float drag;
    float expected;  // speed after 50 steps from 10 m/s
  };
  // Each step divides the speed by 1 + 0.02 * drag. After 50 steps, drag 1 leaves about 3.72 m/s
  // and drag 5 about 0.085 m/s.
  const Case cases[] = {{0.0f, 10.0f}, {1.0f, 10.0f * std::pow(1.0f / 1.02f, 50.0f)}, {5.0f, 10.0f * std::pow(1.0f / 1.1f, 50.0f)}};
  std::vector<Rigidbody*> bodies;
  float z = 0;
  for (const Case& c : cases) {
    SceneObject& o = Ball("Body", {0, 0, z});
    Rigidbody& rb = Body(o, false, false);
    rb.SetDrag(c.drag);
    rb.SetVelocity({10, 0, 0});
    bodies.push_back(&rb);
    z += 5;
  }
  Steps(50);
  // The tolerance is 1 % of the expected speed, because a fixed one wide enough for 10 m/s would
  // accept almost anything at 0.085.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expected, 0.01f * cases[i].expected) << "drag " << cases[i].drag;
}

TEST_F(Bodies, ContinuousCollisionStopsAFastBallThatDiscreteStepsLetThrough) {
  struct Case {
    CollisionDetectionMode mode;
    bool stopped;
  };
  // The ball's step positions are z = 3, 6, 9 and 12, while the wall fills only 9.95 to 10.05. No
  // discrete pose touches it, so only a sweep between poses can find the hit.
  const Case cases[] = {{CollisionDetectionMode::Discrete, false}, {CollisionDetectionMode::Continuous, true}};
  float y = 0;
  std::vector<SceneObject*> balls;
  for (const Case& c : cases) {
    Box("Wall", {0, y, 10}, {4, 4, 0.1f});
    SceneObject& ball = Ball("Bullet", {0, y, 0}, 0.1f);
    Rigidbody& rb = Body(ball, false, false);
    rb.SetCollisionDetectionMode(c.mode);
    EXPECT_EQ(rb.collisionDetectionMode(), c.mode);
    rb.SetVelocity({0, 0, 150});  // 3 m a step against a wall 0.1 thick
    balls.push_back(&ball);
    y += 10;
  }
  Steps(10);
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].stopped) EXPECT_LT(balls[i]->transform().position().z, 10.0f);
    else EXPECT_GT(balls[i]->transform().position().z, 10.0f);
  }
}

TEST_F(Bodies, AnExplosionPushesAwayWithLinearFallOffToItsRadius) {
  struct Case {
    float distance;
    float expectedSpeed;  // impulse 140 * (1 - d / 7) on a 1 kg body
  };
  // The fall-off must stop at zero: at distance 9 the bare formula gives 140 * (1 - 9 / 7) = -40,
  // a pull towards the blast. Distance 0 has no direction of its own, so only the size of that
  // push is checked.
  const Case cases[] = {{0.0f, 140.0f}, {3.5f, 70.0f}, {7.0f, 0.0f}, {9.0f, 0.0f}};
  std::vector<Rigidbody*> bodies;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SceneObject& o = Ball("Body", {cases[i].distance, 0, 100.0f * static_cast<float>(i)}, 0.1f);
    bodies.push_back(&Body(o, false, false));
  }
  for (size_t i = 0; i < std::size(cases); ++i)
    bodies[i]->AddExplosionForce(140.0f, {0, 0, 100.0f * static_cast<float>(i)}, 7.0f, 0.0f, ForceMode::Impulse);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // No step has run since the impulse. The distance counts to the body's centre: measured to the
    // ball's surface, 3.4 would give 72 instead of 70.
    const Vector3 v = bodies[i]->velocity();
    EXPECT_NEAR(v.magnitude(), cases[i].expectedSpeed, 1e-3f) << "distance " << cases[i].distance;
    if (cases[i].expectedSpeed > 0 && cases[i].distance > 0) {
      EXPECT_GT(v.x, 0.0f) << "away from the centre";
    }
  }
  // An upwards modifier lowers the apparent centre: a body level with the blast is lifted.
  SceneObject& side = Ball("Side", {2, 0, 500}, 0.1f);
  Rigidbody& sideBody = Body(side, false, false);
  sideBody.AddExplosionForce(100.0f, {0, 0, 500}, 10.0f, 2.0f, ForceMode::Impulse);
  EXPECT_GT(sideBody.velocity().y, 0.0f);
  EXPECT_GT(sideBody.velocity().x, 0.0f);
  // The default mode is a force: it acts during the next step only (impulse = force * step).
  SceneObject& weak = Ball("Weak", {1, 0, 600}, 0.1f);
  Rigidbody& weakBody = Body(weak, false, false);
  weakBody.AddExplosionForce(500.0f, {0, 0, 600}, 7.0f);
  Steps(1);
  EXPECT_NEAR(weakBody.velocity().x, 500.0f * (1.0f - 1.0f / 7.0f) * kDt, 1e-2f);
}

TEST_F(Bodies, SwitchingKinematicAtRunTimeStopsOrStartsSimulationAndStartsAtRest) {
  SceneObject& o = Ball("Body", {0, 10, 0});
  Rigidbody& rb = Body(o, false);
  Steps(10);
  // Guards the test's premise: after 0.2 s the fall is near 1.96 m/s, so there is motion for the
  // switch to stop.
  ASSERT_LT(rb.velocity().y, -1.0f);
  rb.SetIsKinematic(true);
  const float heldY = o.transform().position().y;
  Steps(10);
  EXPECT_NEAR(o.transform().position().y, heldY, 1e-5f);
  // Moved kinematically it has a velocity; switching back starts at rest.
  rb.MovePosition({0, 12, 0});
  Steps(1);
  EXPECT_NEAR(o.transform().position().y, 12.0f, 1e-5f);
  // The move from about 9.78 to 12 in one step amounts to some 111 m/s. If that speed outlived the
  // switch, the body would shoot upwards.
  rb.SetIsKinematic(false);
  EXPECT_NEAR(rb.velocity().magnitude(), 0.0f, 1e-6f);
  Steps(1);
  EXPECT_NEAR(rb.velocity().y, -9.81f * kDt, 1e-4f);
}

TEST_F(Bodies, MovePositionLandsInsideTheNextStepAndCarriesWhatItPushes) {
  SceneObject& pusher = Box("Pusher", {0, 0, 0});
  Rigidbody& rb = Body(pusher, true);
  SceneObject& ball = Ball("Ball", {1.2f, 0, 0}, 0.5f);
  Rigidbody& ballBody = Body(ball, false, false);
  rb.MovePosition({0.3f, 0, 0});
  EXPECT_NEAR(pusher.transform().position().x, 0.0f, 1e-6f) << "not before the step";
  // Each pass steps to the target set before it, then sets the next one. The first target comes
  // from the call above the loop, hence i - 1 in the check.
  for (int i = 2; i <= 6; ++i) {
    Steps(1);
    EXPECT_NEAR(pusher.transform().position().x, 0.3f * static_cast<float>(i - 1), 1e-5f);
    // The last target, x = 1.8, is still pending when the loop ends, so the final step takes it
    // together with the rotation.
    rb.MovePosition({0.3f * static_cast<float>(i), 0, 0});
  }
  EXPECT_GT(ballBody.velocity().x, 5.0f) << "pushed at the kinematic body's speed (15 m/s)";
  rb.MoveRotation(Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(pusher.transform().rotation(), Quaternion::identity());
  Steps(1);
  EXPECT_EQ(pusher.transform().rotation(), Quaternion::Euler(0, 90, 0));
}

TEST_F(Bodies, TeleportingKeepsVelocityAndAMovingParentCarriesItsDynamicChildren) {
  SceneObject& o = Ball("Body", {0, 0, 0});
  Rigidbody& rb = Body(o, false, false);
  rb.SetVelocity({1, 0, 0});
  Steps(1);
  // The jump must not be read as motion: 50 m in one step would be about 2,500 m/s. The body goes
  // on at 1 m/s from its new place.
  o.transform().SetPosition({50, 0, 0});
  Steps(1);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);
  EXPECT_NEAR(o.transform().position().x, 50.0f + kDt, 1e-4f);

  SceneObject& train = Make("Train");
  SceneObject& coal = Ball("Coal", {0, 0, 20}, 0.2f, false, &train);
  Rigidbody& coalBody = Body(coal, false, false);
  coalBody.SetVelocity({0, 0, 1});
  for (int i = 1; i <= 10; ++i) {
    // Half a metre a step would be 25 m/s if the carry became velocity. The coal must gain 5 m in
    // x and still make its own 0.2 m in z.
    train.transform().SetPosition({0.5f * static_cast<float>(i), 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(coal.transform().position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(coal.transform().position().z, 20.0f + 10 * kDt, 1e-4f);
  EXPECT_NEAR(coalBody.velocity().x, 0.0f, 1e-5f) << "the carry adds no velocity";
}

TEST_F(Bodies, ADynamicBodyOnAKinematicDeckRidesItWhenParentedToIt) {
  Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
  SceneObject& train = MakeObj("Train");
  Body(train, true);
  // This box spans y = 0 to 4.4 and so encloses the coal. It has to be a trigger, as a solid one
  // would push the coal out.
  train.AddComponent<BoxCollider>(Vector3{3.6f, 4.4f, 14}, Vector3{0, 2.2f, 0}).SetIsTrigger(true);
  Box("Deck", {0, 0.75f, 0}, {3.2f, 0.5f, 14}, false, &train);  // top at y = 1
  SceneObject& coal = Box("Coal", {0.5f, 1.3f, -3}, {0.4f, 0.4f, 0.4f});
  Body(coal, false);
  Step(30);  // lands on the deck
  // Parenting waits until the coal has landed and keeps its world pose. Its centre then sits at 1
  // + 0.2 = 1.2, the reference for the ride.
  coal.transform().SetParent(&train.transform(), true);
  const Vector3 local = coal.transform().localPosition();
  ASSERT_NEAR(local.y, 1.2f, 0.02f);
  // Frames of 1/60 s: the train moves on frames without a physics step too.
  for (int i = 0; i < 100; ++i) {
    // A hundred frames of 0.05 m make 5 m, but only about 83 physics steps fall into that time, so
    // the carry must also cover moves made between steps.
    train.transform().Translate({0, 0, 3.0f / 60.0f}, Space::Self);
    Step(1);
  }
  EXPECT_NEAR(train.transform().position().z, 5.0f, 1e-3f);
  EXPECT_NEAR(coal.transform().localPosition().y, local.y, 0.02f);
  EXPECT_NEAR(coal.transform().localPosition().z, local.z, 0.02f);
}

TEST_F(Bodies, ConstraintsFreezeTheChosenAxes) {
  SceneObject& o = Box("Body", {0, 0, 0});
  Rigidbody& rb = Body(o, false, false);
  rb.SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
  EXPECT_TRUE(rb.freezeRotation());
  rb.AddForce({5, 5, 0}, ForceMode::VelocityChange);
  rb.AddTorque({0, 10, 0}, ForceMode::VelocityChange);
  Steps(5);
  EXPECT_NEAR(o.transform().position().x, 0.0f, 1e-6f);
  // The y axis stays free: 5 m/s over 0.1 s gives about 0.5 m.
  EXPECT_GT(o.transform().position().y, 0.4f);
  EXPECT_NEAR(rb.angularVelocity().magnitude(), 0.0f, 1e-6f);
  EXPECT_EQ(o.transform().rotation(), Quaternion::identity());

  // Free to turn, a push off the centre spins it as well.
  SceneObject& free = Box("Free", {10, 0, 0});
  Rigidbody& spin = Body(free, false, false);
  // The arm (1, 0, 0) crossed with the push (0, 0, 1) gives a torque of (0, -1, 0). The offset
  // takes nothing from the linear speed.
  spin.AddForceAtPosition({0, 0, 1}, {11, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(spin.velocity().z, 1.0f, 1e-5f);
  EXPECT_LT(spin.angularVelocity().y, -0.1f) << "+z pushed at +x turns it about -y";
}

TEST_F(Bodies, CollidersOnChildObjectsFormTheBodysShape) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  // The body's own object has no collider; a foot hangs 1 m below it.
  SceneObject& body = Make("Body");
  body.transform().SetPosition({0, 3, 0});
  Rigidbody& rb = Body(body, false);
  rb.SetFreezeRotation(true);  // balanced on one foot
  // The position is in world space although the foot has a parent. With a half height of 0.25 the
  // foot rests at y = 0.25, which puts the body 1 m higher at 1.25.
  Box("Foot", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, false, &body);
  Steps(200);
  EXPECT_NEAR(body.transform().position().y, 1.25f, 0.03f) << "rests on its foot";
  EXPECT_TRUE(rb.IsSleeping());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.25f, -5}, {0, 0, 1}, hit));
  // The hit names the child that owns the collider, while its rigidbody is the one on the parent.
  EXPECT_EQ(hit.gameObject()->name(), "Foot");
  EXPECT_EQ(hit.rigidbody, &rb);
  rb.WakeUp();
  EXPECT_FALSE(rb.IsSleeping());
}

TEST_F(Bodies, ShapesUseTheLossyScaleOfTheirTransform) {
  SceneObject& parent = Make("Parent");
  parent.transform().SetLocalScale({2, 3, 2});
  SceneObject& child = Box("Scaled", {0, 0, 0}, {1, 1, 1}, false, &parent);
  child.transform().SetLocalScale({1, 1, 0.5f});
  Ball("Ball", {10, 0, 0}, 0.5f, false, &parent);  // the radius takes the largest axis: 0.5 * 3
  RaycastHit hit;
  // No step has run since the scales were set, so the query itself must see them. The box's total
  // scale is (2, 3, 1), giving half sizes of 1.5 in y and 0.5 in z.
  ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 10.0f - 0.5f, 1e-3f);  // 1 * 2 * 0.5 deep
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 10.0f - 1.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({10, 20, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

TEST_F(Bodies, AnInactiveBodyKeepsItsVelocityAndDisabledChildrenBecomeStatic) {
  SceneObject& o = Ball("Body", {0, 0, 0});
  Rigidbody& rb = Body(o, false, false);
  rb.SetVelocity({0, 0, 2});
  Steps(1);
  o.SetActive(false);
  EXPECT_NEAR(rb.velocity().z, 2.0f, 1e-5f);
  o.SetActive(true);
  Steps(1);
  EXPECT_NEAR(rb.velocity().z, 2.0f, 1e-5f);
  // Only the component is switched off here, not the object, so the collider stays in the world
  // and rays still hit it.
  rb.SetEnabled(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, o.transform().position().z}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, nullptr) << "without its body the collider is static";
  const Vector3 before = o.transform().position();
  Steps(5);
  EXPECT_EQ(o.transform().position(), before);
}

}  // namespace
}  // namespace dl::test
