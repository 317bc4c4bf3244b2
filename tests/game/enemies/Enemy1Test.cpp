// The patrolling enemy on a flat nav mesh: the order of its frame steps, patrolling, the catch, its speeds,
// stumbling, the knock-down and get-up, and the periodic sound.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/ActionInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "game/enemies/VisorAI.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/ThirdPersonController.h"
#include "EncounterFixture.h"

namespace dl::test {
namespace {

// Leaves height out, since destinations lie on the mesh while the player and patrol points may
// stand above or below it.
float Flat(const Vector3& a, const Vector3& b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

// Drives the enemy through its public flags: no sight sensor is wired in by default, so each chase
// starts when a test sets isVisible by hand and steps the scene. The player begins 30 units away
// on +z, well beyond the catch distance of 3.
class Enemy1Test : public EncounterTest {
 protected:
  void SetUp() override {
    // The base set-up seeds Random with 11, which keeps the patrol picks and wait lengths
    // repeatable from run to run.
    EncounterTest::SetUp();
    BuildFloor(60.0f);
    playerObj = &Make("Player");
    playerObj->transform().SetPosition({0, 0, 30});
  }
  Transform& player() { return playerObj->transform(); }
  SceneObject* playerObj = nullptr;
};

// ---------------------------------------------------------------- the order of the frame's steps

TEST_F(Enemy1Test, SightStartsAChaseAtRunningSpeedTowardThePlayer) {
  Stalker s = MakeStalker({0, 0, 0}, &player(), {{12, 0, 0}, {-12, 0, 0}});
  Step(2);
  s.enemy->isVisible = true;
  Step();
  EXPECT_TRUE(s.enemy->isAngry);
  EXPECT_TRUE(s.enemy->isRun);
  EXPECT_FALSE(s.enemy->isTimeOutPatrul);
  EXPECT_LT(Flat(s.agent->destination(), player().position()), 0.01f);
  // The chase flags and destination are checked after one frame, the agent's speed after a second
  // one.
  Step();
  EXPECT_FLOAT_EQ(s.agent->speed, Enemy1::kRunSpeed);
}

// Pins the order within a frame. With isChangePoint false, the patrol step still has a point to
// pick after the search has set its destination, so the patrol pick is what remains. The search
// becomes visible when the delayed pursuit fires.
TEST_F(Enemy1Test, LosingSightWithNoHeldPointPatrolsFirstThenSearchesAroundThePlayerWhereHeIsLater) {
  Stalker s = MakeStalker({0, 0, 0}, &player(), {{14, 0, 0}, {-14, 0, 0}});
  s.enemy->range = 0.5f;  // every patrol candidate lies within the sample distance of the mesh
  Step(2);
  s.enemy->isVisible = true;
  Step(5);
  s.enemy->isChangePoint = false;  // no patrol point held

  player().SetPosition({5, 0, 30});
  s.enemy->isVisible = false;
  Step();
  // The search destination of this frame was replaced by the patrol pick at its end.
  EXPECT_TRUE(s.enemy->isNotAngry);
  ASSERT_TRUE(s.enemy->isChangePoint);
  // randomPoint indexes points. The destination may be off by range, plus 0.1 for snapping to the
  // mesh.
  const Vector3 point = s.enemy->points[static_cast<size_t>(s.enemy->randomPoint)]->position();
  EXPECT_LE(Flat(s.agent->destination(), point), s.enemy->range + 0.1f);

  // 1.5 s later the second search is aimed at where the player is then, and holds.
  player().SetPosition({-15, 0, 34});
  // The player has moved about 20 units since sight was lost, far more than the range of 0.5, so a
  // destination near him proves that his position is read when the wait ends. The extra step is
  // there because the search comes in the frame after the wait.
  StepSeconds(Enemy1::kPursuitDelay);
  Step();
  const Vector3 search = s.agent->destination();
  EXPECT_LE(Flat(search, player().position()), s.enemy->range + 0.1f);
  // Compared exactly: a new patrol pick or a repeated search in these ten frames would shift the
  // destination.
  Step(10);
  EXPECT_EQ(s.agent->destination(), search);
}

// The counterpart of the case without a held point: isChangePoint is still true when sight is
// lost, so no patrol pick overwrites the search and it shows in the same frame.
TEST_F(Enemy1Test, LosingSightWithAHeldPointSearchesAroundThePlayerAtOnce) {
  Stalker s = MakeStalker({0, 0, 0}, &player(), {{14, 0, 0}, {-14, 0, 0}});
  Step(2);
  ASSERT_TRUE(s.enemy->isChangePoint);
  s.enemy->isVisible = true;
  Step(5);
  player().SetPosition({8, 0, 32});
  s.enemy->isVisible = false;
  Step();
  EXPECT_FALSE(s.enemy->isAngry);
  EXPECT_TRUE(s.enemy->isNotAngry);
  EXPECT_TRUE(s.enemy->isRun) << "a search runs until it arrives";
  EXPECT_LE(Flat(s.agent->destination(), player().position()), s.enemy->range + 0.1f);
}

// Regaining sight does not cancel the pursuit wait. At 60 frames a second, 29 + 59 = 88 frames
// bring the clock to about 1.47 s after the loss, just short of the 1.5 s delay, and the loop then
// watches up to five frames for the search.
TEST_F(Enemy1Test, SeenAgainWithinOnePointFiveSecondsTheStrayPursuitStillSearchesForAFrame) {
  Stalker s = MakeStalker({0, 0, 0}, &player(), {{14, 0, 0}, {-14, 0, 0}});
  Step(2);
  s.enemy->isVisible = true;
  Step(5);
  s.enemy->isVisible = false;
  Step();  // sight lost: the pursuit wait starts now
  // Taken after the step, so it is the time of the frame that noticed the loss and started the
  // wait.
  const float lost = Time::time();
  Step(29);
  s.enemy->isVisible = true;  // seen again after half a second
  Step(59);
  EXPECT_LT(Flat(s.agent->destination(), player().position()), 0.01f) << "chasing again";
  // The wait ends all the same, and the frame after it searches although the player is in sight.
  float searched = -1.0f;
  for (int i = 0; i < 5 && searched < 0.0f; ++i) {
    Step();
    // While chasing, the destination matches the player's x and z exactly, so an offset of
    // whatever size marks the search. A false match here would come too early and fail the lower
    // bound below.
    if (Flat(s.agent->destination(), player().position()) > 0.0f) searched = Time::time();
  }
  ASSERT_GE(searched, 0.0f) << "no search came";
  EXPECT_GE(searched - lost, Enemy1::kPursuitDelay);
  // Allows two whole frames beyond the delay: one for the wait to end and one for the search that
  // follows it.
  EXPECT_LT(searched - lost, Enemy1::kPursuitDelay + 2.5f / 60.0f);
  EXPECT_TRUE(s.enemy->isNotAngry);
  EXPECT_LE(Flat(s.agent->destination(), player().position()), s.enemy->range + 0.1f);
  Step();
  EXPECT_LT(Flat(s.agent->destination(), player().position()), 0.01f) << "the chase takes the destination back";
}

// ---------------------------------------------------------------- patrolling

TEST_F(Enemy1Test, OnlyTheFirstTwoPointsArePatrolledWithEqualOdds) {
  // Points 2 and 3 are there to prove that they are not drawn.
  Stalker s = MakeStalker({0, 0, 0}, &player(), {{10, 0, 0}, {-10, 0, 0}, {0, 0, -10}, {0, 0, 10}});
  s.enemy->range = 0.5f;  // every candidate samples, so every frame picks
  Step();
  int counts[4] = {0, 0, 0, 0};
  for (int i = 0; i < 400; ++i) {
    // Without clearing the flag the enemy would keep its point and the 400 frames would not be 400
    // draws.
    s.enemy->isChangePoint = false;  // as when a patrol wait ends
    Step();
    ASSERT_TRUE(s.enemy->isChangePoint);
    ASSERT_GE(s.enemy->randomPoint, 0);
    ASSERT_LT(s.enemy->randomPoint, 4);
    ++counts[s.enemy->randomPoint];
    const Vector3 point = s.enemy->points[static_cast<size_t>(s.enemy->randomPoint)]->position();
    EXPECT_LE(Flat(s.enemy->lastSawPoint, point), s.enemy->range + 0.1f);
  }
  EXPECT_EQ(counts[2] + counts[3], 0);
  // Equal odds give about 200 each with a standard deviation of 10, so 150 leaves five deviations
  // of slack.
  EXPECT_GT(counts[0], 150);
  EXPECT_GT(counts[1], 150);
}

// With range 0 the candidate is the patrol point itself, so its height above the floor is its
// whole distance from the mesh: 0.7 is accepted, 1.3 refused.
TEST_F(Enemy1Test, APatrolCandidateNeedsTheMeshWithinOneUnitElseItIsDrawnAgainNextFrame) {
  struct Case {
    float height;
    bool picked;
  };
  for (const Case c : {Case{0.7f, true}, Case{1.3f, false}}) {
    SCOPED_TRACE(c.height);
    Stalker s = MakeStalker({0, 0, 0}, &player(), {{10, c.height, 0}, {-10, c.height, 0}});
    s.enemy->range = 0.0f;
    // Several frames, so the refused candidate is shown to fail on its redraws too.
    Step(3);
    EXPECT_EQ(s.enemy->isChangePoint, c.picked);
    if (c.picked) {
      EXPECT_NEAR(s.enemy->lastSawPoint.y, 0.0f, 0.2f) << "the mesh position, not the candidate";
      EXPECT_LT(Flat(s.agent->destination(), s.enemy->lastSawPoint), 0.01f);
    } else {
      // A refused candidate still lands in lastSawPoint at its own height; isChangePoint and the
      // missing path tell that it was not taken.
      EXPECT_NEAR(s.enemy->lastSawPoint.y, c.height, 1e-4f);
      EXPECT_FALSE(s.agent->hasPath());
    }
    // Ends the case with one enemy gone before the next is made. The old Point objects stay in the
    // scene, which does no harm because each enemy holds pointers to its own points, not names.
    scene().Destroy(&s.enemy->gameObject());
    Step();
  }
}

TEST_F(Enemy1Test, ArrivingAtAPatrolPointWaitsFourToEightSecondsThenPicksTheNext) {
  // Long walks on a floor off the voxel grid's heights: the agent comes to rest a hair beyond its stopping
  // distance.
  BuildFloor(60.0f, 0.02f);
  for (float d : {9.3f, 12.7f, 15.58f, 17.1f}) {
    SCOPED_TRACE(d);
    // Both points coincide, so whichever is drawn gives the same walk of length d.
    Stalker s = MakeStalker({0, 0, 0}, &player(), {{d, 0, 0.3f}, {d, 0, 0.3f}});
    s.enemy->range = 0.0f;
    float waited = -1.0f;
    float arrived = -1.0f;
    // Capped at 40 s. The longest walk, 17.1 units at walking speed 1, plus the longest wait of 8
    // s takes about 25 s.
    for (int i = 0; i < 60 * 40 && waited < 0.0f; ++i) {
      Step();
      // isTimeOutPatrul rises on arrival and falls when the wait is over; the time between the two
      // is the wait being measured.
      if (arrived < 0.0f && s.enemy->isTimeOutPatrul) arrived = Time::time();
      if (arrived >= 0.0f && !s.enemy->isTimeOutPatrul) waited = Time::time() - arrived;
    }
    ASSERT_GE(arrived, 0.0f) << "never arrived";
    // The margins are a little over one frame below and three frames above, as the flag is sampled
    // once a frame.
    EXPECT_GE(waited, Enemy1::kPatrolWaitMin - 0.02f);
    EXPECT_LE(waited, Enemy1::kPatrolWaitMax + 0.05f);
    // The handle must be empty once the wait has ended.
    EXPECT_FALSE(s.enemy->patrolCoroutine);
    scene().Destroy(&s.enemy->gameObject());
    Step();
  }
}

// 120 frames with a single point must give one warning, not one a frame.
TEST_F(Enemy1Test, FewerThanTwoPointsIsLoggedOnceAndTheEnemyStaysPut) {
  Stalker s = MakeStalker({0, 0, 0}, &player(), {{10, 0, 0}});
  Step(120);
  EXPECT_EQ(log.Count(LogLevel::Warning, "patrolling needs two"), 1);
  EXPECT_FALSE(s.enemy->isChangePoint);
  EXPECT_FALSE(s.agent->hasPath());
}

// ---------------------------------------------------------------- the catch

TEST_F(Enemy1Test, TheCatchHoldsAtThreeUnitsButNotAtThreePointZeroOne) {
  struct Case {
    float distance;
    bool caught;
  };
  for (const Case c : {Case{3.0f, true}, Case{3.01f, false}}) {
    SCOPED_TRACE(c.distance);
    // Moves the player away again first; the previous case left him about 3 units from the origin,
    // where the new enemy would meet him during its first frames.
    player().SetPosition({0, 0, 30});
    Stalker s = MakeStalker({0, 0, 0}, &player(), {{0, 0, 0}, {0, 0, 0}});
    s.enemy->range = 0.0f;
    Step(2);
    // Read back after two frames instead of assuming the origin, since a hundredth of a unit
    // decides the result. Using the same y and z keeps the whole distance on x.
    const Vector3 at = s.agent->transform().position();
    player().SetPosition({at.x + c.distance, at.y, at.z});
    Step();
    EXPECT_EQ(s.enemy->isAttack, c.caught);
    EXPECT_EQ(s.agent->enabled(), !c.caught);
    scene().Destroy(&s.enemy->gameObject());
    Step();
  }
}

// The turn is a slerp by min(1, 7 * dt): at 1/60 s it covers 7/60 of the way, while at 0.2 s the
// product 1.4 is clamped to 1 and the camera faces the enemy at once.
TEST_F(Enemy1Test, TheCatchStopsTheBodyAndTurnsTheCatchCameraBySevenTimesTheFrameTimeClampedToOne) {
  struct Case {
    float dt;
    float fraction;
  };
  for (const Case c : {Case{1.0f / 60.0f, 7.0f / 60.0f}, Case{0.2f, 1.0f}}) {
    SCOPED_TRACE(c.dt);
    Make("Ground").AddComponent<BoxCollider>(Vector3{100, 1, 100}, Vector3{0, -0.5f, 0});
    SceneObject& body = Make("Body");
    body.transform().SetPosition({0, 0.05f, 20});
    body.AddComponent<CharacterController>();
    body.AddComponent<AmbrelInputs>();
    ThirdPersonController& controller = body.AddComponent<ThirdPersonController>();
    SceneObject& view = Make("View");
    SceneObject& catchCam = Make("CatchCam", &body);
    catchCam.transform().SetLocalPosition({0, 1.6f, 0});
    catchCam.SetActive(false);
    Stalker s = MakeStalker({0, 0, 0}, &body.transform(), {{0, 0, 0}, {0, 0, 0}});
    s.enemy->range = 0.0f;
    s.enemy->camV = &view;
    s.enemy->camPlayer = &catchCam.transform();
    SceneObject& face = Make("Face", &s.enemy->gameObject());
    face.transform().SetLocalPosition({0, 2.4f, 0});
    s.enemy->enemyPos = &face.transform();
    Step(2, c.dt);

    body.transform().SetPosition(s.agent->transform().position() + Vector3{0, 0, 2.5f});
    // Taken after the body is moved and before the catching frame, as this is where the slerp
    // starts.
    const Quaternion before = catchCam.transform().rotation();
    Step(1, c.dt);
    ASSERT_TRUE(s.enemy->isAttack);
    EXPECT_FALSE(view.activeSelf());
    EXPECT_TRUE(catchCam.activeSelf());
    EXPECT_FALSE(controller.enabled());
    EXPECT_FALSE(s.agent->enabled());
    // The look direction runs from the body's position to the face, not from the camera, which
    // sits 1.6 higher.
    const Quaternion look = Quaternion::LookRotation(face.transform().position() - body.transform().position());
    EXPECT_LT(Quaternion::Angle(catchCam.transform().rotation(), Quaternion::Slerp(before, look, c.fraction)), 0.05f);

    // The catch is final: it holds after the body is moved away.
    body.transform().SetPosition({0, 0.05f, 40});
    Step(30, c.dt);
    EXPECT_TRUE(s.enemy->isAttack);
    EXPECT_FALSE(controller.enabled());
    for (SceneObject* o : {&body, &view, &s.enemy->gameObject()}) scene().Destroy(o);
    scene().Destroy(scene().Find("Ground"));
    Step();
  }
}

// ---------------------------------------------------------------- speeds and stumbling

TEST_F(Enemy1Test, TheAnimatorSpeedIsTheAgentSpeedTimesFourRunningAndTimesAHalfWalking) {
  struct Case {
    bool chasing;
    float scale;
    float agentSpeed;
  };
  // At full speed the animator gets 1 * 0.5 = 0.5 walking and 4 * 4 = 16 running.
  for (const Case c : {Case{false, 0.5f, 1.0f}, Case{true, 4.0f, 4.0f}}) {
    SCOPED_TRACE(c.chasing);
    Stalker s = MakeStalker({0, 0, 0}, &player(), {{-40, 0, 0}, {-40, 0, 0}});
    s.enemy->range = 0.0f;
    player().SetPosition({0, 0, 40});
    Step(2);
    s.enemy->isVisible = c.chasing;
    Step(40);
    const float v = s.agent->velocity().magnitude();
    // Guards against a standing agent, for which zero would match whatever the scale.
    ASSERT_GT(v, 0.5f);
    // The parameter written in this frame is compared with the velocity measured before it.
    Step();
    EXPECT_NEAR(s.animator->GetFloat("Speed"), v * c.scale, 1e-4f);
    EXPECT_FLOAT_EQ(s.agent->speed, c.agentSpeed);
    scene().Destroy(&s.enemy->gameObject());
    Step();
  }
}

TEST_F(Enemy1Test, StumblingHoldsTheColliderOffUntilFallFalseAndTheAgentStillUntilTheFallTimeEnds) {
  Stalker s = MakeStalker({0, 0, 0}, &player(), {{-20, 0, 0}, {-20, 0, 0}});
  SceneObject& hip = Make("FallCollider", &s.enemy->gameObject());
  BoxCollider& fall = hip.AddComponent<BoxCollider>();
  s.enemy->colFall = &fall;
  Step(2);
  s.enemy->FallTrue();
  EXPECT_FLOAT_EQ(s.agent->speed, 0.0f);
  Step();
  EXPECT_FALSE(fall.enabled());
  // Asking for the collider is not enough while the stumble lasts; FallFalse has to come first, as
  // the second attempt below shows.
  s.enemy->ColliderFallON();
  Step();
  EXPECT_FALSE(fall.enabled()) << "still stumbling";
  EXPECT_FLOAT_EQ(s.enemy->movementSpeed, 0.0f);
  s.enemy->FallSpeedMin();
  EXPECT_FLOAT_EQ(s.animator->GetFloat("SpeedFall"), Enemy1::kFallSpeedMin);
  s.enemy->SpeedAgent();
  s.enemy->FallFalse();
  s.enemy->ColliderFallON();
  Step();
  EXPECT_TRUE(fall.enabled());
  // The two waits bracket kFallTime: shortly before it SpeedFall is still at its minimum, shortly
  // after it is back at 1, the value the controller starts with.
  StepSeconds(Enemy1::kFallTime - 0.1f);
  EXPECT_FLOAT_EQ(s.animator->GetFloat("SpeedFall"), Enemy1::kFallSpeedMin);
  StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(s.animator->GetFloat("SpeedFall"), 1.0f);
}

// ---------------------------------------------------------------- knock-down and get-up

TEST_F(Enemy1Test, AKnockedDownEnemyGetsUpAfterTenSecondsByTheStateTheRayChoosesAndResumesSevenLater) {
  struct Case {
    bool blocked;
    const char* state;
  };
  for (const Case c : {Case{true, "DedRespawn"}, Case{false, "DedRespawn2"}}) {
    SCOPED_TRACE(c.state);
    SceneObject& ground = StaticBox("Ground", {0, -0.5f, 0}, {100, 1, 100});
    Stalker s = MakeStalker({0, 0, 0}, &player(), {{0, 0, 0}, {0, 0, 0}});
    s.enemy->range = 0.0f;
    SceneObject& cone = Make("Cone", &s.enemy->gameObject());
    cone.transform().SetLocalPosition({0, 2, 6});
    cone.transform().SetLocalScale({4, 3, 8});
    MeshCollider& coneShape = cone.AddComponent<MeshCollider>(Mesh::Cube(), true);
    coneShape.SetIsTrigger(true);
    VisorAI& visor = cone.AddComponent<VisorAI>();
    visor.col = &coneShape;
    s.enemy->VisorAI = &visor;
    SceneObject* obstacle = nullptr;
    // Placed 0.8 ahead of the ray's origin on +z; being 0.2 thick, its near face is 0.7 away.
    if (c.blocked) obstacle = &StaticBox("Crate", s.ray->transform().position() + Vector3{0, 0, 0.8f}, {1, 1, 0.2f});
    Step(2);
    Rigidbody* limb = s.limb->GetComponent<Rigidbody>();
    ASSERT_TRUE(limb->isKinematic());

    // Starting with the cone off shows that getting up switches it on again, rather than merely
    // leaving it alone.
    coneShape.SetEnabled(false);  // as a damage sound leaves it
    s.enemy->EnableRagdoll();
    EXPECT_FALSE(limb->isKinematic());
    EXPECT_FALSE(s.animator->enabled());
    EXPECT_FALSE(s.enemy->enabled());
    EXPECT_TRUE(s.agent->isStopped);
    EXPECT_FLOAT_EQ(s.agent->speed, 0.0f);

    // Checks 0.1 s before and 0.1 s after the limbs are due to become kinematic again, which pins
    // the time to within a fifth of a second.
    StepSeconds(Enemy1::kRagdollTime - 0.1f);
    EXPECT_FALSE(limb->isKinematic());
    StepSeconds(0.2f);
    EXPECT_TRUE(limb->isKinematic());
    EXPECT_EQ(s.enemy->isDeadRotate, !c.blocked);
    EXPECT_EQ(s.animator->currentStateName(), c.state);
    EXPECT_TRUE(s.animator->enabled());
    EXPECT_FALSE(s.enemy->enabled());

    // Counted from 0.1 s after the get-up began, so it ends 0.1 s after the enemy is due back.
    StepSeconds(Enemy1::kGetUpTime);
    EXPECT_TRUE(s.enemy->enabled());
    EXPECT_TRUE(coneShape.enabled());
    EXPECT_FALSE(s.agent->isStopped);
    EXPECT_TRUE(s.enemy->isPatrol) << "its flags are kept through the knock-down";
    // obstacle is null in the unblocked case and is skipped.
    for (SceneObject* o : {&ground, &s.enemy->gameObject(), obstacle})
      if (o) scene().Destroy(o);
    Step();
  }
}

// The grunt timer must keep its 15 s rhythm although the enemy component is disabled during both
// knock-downs. The run stops at 31 s, after the second grunt and before a third is due.
TEST_F(Enemy1Test, AGruntPlaysEveryFifteenSecondsAlsoWhileKnockedDown) {
  Stalker s = MakeStalker({0, 0, 0}, &player(), {{0, 0, 0}, {0, 0, 0}});
  StaticBox("Ground", {0, -0.5f, 0}, {100, 1, 100});
  // Down at 1 s (up at 18 s) and down again at 20 s (up at 37 s): both grunts fall while it lies.
  std::vector<float> times;
  std::vector<bool> downAtGrunt;
  size_t seen = 0;
  bool wasUpBetween = false;
  for (int frame = 1; frame <= 60 * 31; ++frame) {
    if (frame == 60 || frame == 60 * 20) s.enemy->EnableRagdoll();
    Step();
    // Sampled at 19 s, between getting up at 18 s and the next fall at 20 s; otherwise one long
    // knock-down could pass for two.
    if (frame == 60 * 19) wasUpBetween = s.enemy->enabled();
    const auto& plays = AudioSystem::Current().recorder().entries();
    // seen carries over between frames, so each recorded sound is looked at once, in the frame it
    // appears, when enabled() still tells whether the enemy was down.
    for (; seen < plays.size(); ++seen)
      if (plays[seen].clip == "Grunt1" || plays[seen].clip == "Grunt2") {
        times.push_back(plays[seen].time);
        downAtGrunt.push_back(!s.enemy->enabled());
      }
  }
  EXPECT_TRUE(wasUpBetween) << "the first knock-down ended before the second";
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[0], 15.0f, 0.05f);
  EXPECT_NEAR(times[1], 30.0f, 0.05f);
  EXPECT_TRUE(downAtGrunt[0]);
  EXPECT_TRUE(downAtGrunt[1]);
}

TEST_F(Enemy1Test, NoGruntClipsIsLoggedOnceAndNothingPlays) {
  Stalker s = MakeStalker({0, 0, 0}, &player(), {{0, 0, 0}, {0, 0, 0}});
  // Removes the two clips MakeStalker provides, before the first frame runs.
  s.enemy->clipPerdun.clear();
  // Long enough for two grunts to come due, at 15 s and 30 s, so a count of one shows that the
  // warning is not repeated.
  StepSeconds(31.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "clipPerdun is empty"), 1);
  EXPECT_EQ(AudioSystem::Current().recorder().entries().size(), 0u);
}

}  // namespace
}  // namespace dl::test
