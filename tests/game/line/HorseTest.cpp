// The horse and its saddle: speed, turning toward the view, the move on the new heading, the brake after
// the move, hoof beats, and mounting (the refusal of a horse fixed onto the train).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/camrig/VirtualCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/line/Horse.h"
#include "game/line/Sedlo.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/ThirdPersonController.h"
#include "support/EngineFixture.h"

namespace dl::test::line {
namespace {

// One frame of 0.02 s is exactly one physics step.
constexpr float kStep = 0.02f;

// Puts a horse without gravity or ground into an empty scene, so every change of position comes
// from its own movement code. Tests aim the view with Look, hold an input with Ride and read back
// yaw, position, speed and hoof beats.
class HorseTest : public EngineTest {
 protected:
  void SetUp() override {
    Scene::BuildScope scope(scene());
    input = &Make("Input").AddComponent<AmbrelInputs>();
    view = &Make("View").AddComponent<Camera>();
    horseObj = &Make("Horse");
    horseObj->SetTag("Horse");
    horseObj->AddComponent<BoxCollider>(Vector3{0.8f, 1.4f, 2.0f});
    body = &horseObj->AddComponent<Rigidbody>();
    body->SetUseGravity(false);  // no ground here: only the horse's own motion
    horse = &horseObj->AddComponent<Horse>();
    horse->_mainCamera = view;
    SceneObject& hooves = Make("Hooves", horseObj);
    hoofSource = &hooves.AddComponent<AudioSource>();
    hoofSource->playOnAwake = false;
    horse->soundStep = hoofSource;
    horse->singleFootstep = AudioClips::Click("Hoof");
  }

  // Takes yaw first because most tests turn only that; the Euler vector wants pitch first.
  void Look(float yaw, float pitch = 0.0f) { view->transform().SetEulerAngles({pitch, yaw, 0}); }
  // Mounts the horse and leaves the input held afterwards. With frames of kStep the count is also
  // the number of physics steps: 250 frames are 5 seconds.
  void Ride(Vector2 move, int frames) {
    horse->isHorse = true;
    input->move = move;
    Step(frames, kStep);
  }
  // Reads from 0 to 360, so a turn to -5 shows as 355; comparisons near zero go through
  // DeltaAngle.
  float Yaw() const { return horseObj->transform().eulerAngles().y; }
  Vector3 Position() const { return horseObj->transform().position(); }
  // Counts since the recorder began, so a test takes the difference around the stretch it
  // measures.
  int Beats() const { return AudioRecorder::Current().Count("Hoof"); }

  AmbrelInputs* input = nullptr;
  Camera* view = nullptr;
  SceneObject* horseObj = nullptr;
  Rigidbody* body = nullptr;
  Horse* horse = nullptr;
  AudioSource* hoofSource = nullptr;
};

TEST_F(HorseTest, TakesItsBodyWithRotationFrozenAndTheInputByType) {
  // SetUp assigns neither the body nor the input, so the horse must have found both itself.
  EXPECT_EQ(horse->rb.get(), body);
  EXPECT_TRUE(body->freezeRotation());
  EXPECT_EQ(horse->_input.get(), input);
}

TEST_F(HorseTest, OneTurnStepSnapsSmallTurnsAndOtherwiseTurnsTenTimesTheAngleLeftBetween50And200) {
  struct Case {
    float lookYaw;
    float yawAfterOneStep;
  };
  // Steering with the stick sideways, which turns the horse but does not speed it up.
  const Case cases[] = {
      {3, 3},            // 5 or less: at once
      {-5, 355},         // the limit still snaps
      {8, 8 * kStep * 10},  // 80 degrees a second
      {15, 3},           // 150 degrees a second
      {90, 4},           // capped at 200 degrees a second
      {-90, 356},        // the shorter way round
      {5.5f, 1.1f},      // just above the snap: 55 degrees a second
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lookYaw);
    // Each case starts at yaw 0, otherwise the angle left would depend on the case before.
    horseObj->transform().SetRotation(Quaternion::identity());
    Look(c.lookYaw);
    Ride({1, 0}, 1);
    // For 15 degrees the rate is 150 a second, times 0.02 gives 3. For 90 it would be 900, is cut
    // to 200 and gives 4.
    EXPECT_NEAR(Yaw(), c.yawAfterOneStep, 1e-3f);
  }
}

TEST_F(HorseTest, AQuarterTurnStartsAt200DegreesASecondAndSlowsTo50NearTheEnd) {
  Look(90);
  horse->isHorse = true;
  input->move = {1, 0};
  std::vector<float> steps;
  float last = Yaw();
  // The limit of 200 steps ends the loop even if the horse never arrives; the checks below then
  // fail instead of the test hanging.
  for (int i = 0; i < 200 && Mathf::Abs(Mathf::DeltaAngle(last, 90)) > 1e-4f; ++i) {
    Step(1, kStep);
    steps.push_back(Mathf::DeltaAngle(last, Yaw()) / kStep);
    last = Yaw();
  }
  ASSERT_GE(steps.size(), 3u);
  EXPECT_NEAR(steps.front(), 200.0f, 0.1f);
  // Below the cap a step takes a fifth of the angle left, 10 * 0.02. The last turn before the snap
  // therefore starts between 5 and 6.25 degrees, which is 50 to 62.5 degrees a second.
  const float beforeSnap = steps[steps.size() - 2];  // the last step is the snap onto the target
  EXPECT_GE(beforeSnap, 50.0f - 0.1f);
  EXPECT_LE(beforeSnap, 65.0f);
  EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
}

TEST_F(HorseTest, ACameraLookingStraightDownTurnsTheHorseToYawZero) {
  // Straight down has no horizontal part to take a heading from, and the result is then 0.
  EXPECT_FLOAT_EQ(Horse::TargetYaw({0, -1, 0}), 0.0f);
  horseObj->transform().SetEulerAngles({0, 120, 0});
  // The yaw of 70 is lost at a pitch of 90, so the horse must go to 0 and not to 70. From 120
  // degrees that takes about 33 of the 100 steps.
  Look(70, 90);
  Ride({1, 0}, 100);
  EXPECT_NEAR(Mathf::DeltaAngle(Yaw(), 0.0f), 0.0f, 1e-3f);
}

TEST_F(HorseTest, FullSpeedTenAfterFiveSecondsOfForwardHavingRunAbout25) {
  Ride({0, 1}, 250);
  EXPECT_NEAR(horse->currentSpeed, 10.0f, 1e-3f);
  // Gaining 2 a second for 5 seconds covers half of 2 * 25, which is 25. Moving in steps adds or
  // drops about 0.1, hence the margin.
  EXPECT_NEAR(Position().z, 25.0f, 0.25f);
  EXPECT_NEAR(Position().x, 0.0f, 1e-4f);
  Ride({0, 1}, 50);
  EXPECT_FLOAT_EQ(horse->currentSpeed, 10.0f) << "never above the top speed";
}

TEST_F(HorseTest, ThisStepsMoveUsesTheHeadingItTurnedTo) {
  horse->currentSpeed = 10;
  Look(3);  // snaps this step
  Ride({1, 0}, 1);
  // About 0.0105 sideways. A move on the old heading would leave x at 0, so this fixes the order:
  // turn first, then move.
  EXPECT_NEAR(Position().x, 10 * kStep * std::sin(3 * Mathf::Deg2Rad), 1e-4f);
  EXPECT_FLOAT_EQ(horse->currentSpeed, 10.0f) << "sideways input keeps the speed";
}

TEST_F(HorseTest, SpeedSurvivesADismountAndARemountWithNoInputRollsOnThenStandsAfterOneSecond) {
  horse->currentSpeed = 10;
  horse->isHorse = false;
  input->move = {0, 1};
  // Forward is held the whole time, but without a rider the horse neither moves nor changes its
  // speed.
  Step(60, kStep);
  EXPECT_FLOAT_EQ(horse->currentSpeed, 10.0f);
  EXPECT_FLOAT_EQ(Position().z, 0.0f) << "a free horse does nothing";

  Ride({0, 0}, 1);
  // The full 0.2 is covered before the brake takes 0.2 off the speed. Braking first would give
  // 0.196.
  EXPECT_NEAR(Position().z, 10 * kStep, 1e-4f) << "the brake comes after this step's move";
  EXPECT_NEAR(horse->currentSpeed, 9.8f, 1e-4f);
  Ride({0, 0}, 49);
  EXPECT_NEAR(horse->currentSpeed, 0.0f, 1e-4f) << "one second after the remount";
  // Clears what rounding may have left after fifty steps of 0.2, so the speed can be compared with
  // 0 itself.
  Ride({0, 0}, 1);
  EXPECT_FLOAT_EQ(horse->currentSpeed, 0.0f);
  const float stopped = Position().z;
  // The sum of the fifty moves, 0.02 * (10 + 9.8 + ... + 0.2) = 5.1.
  EXPECT_NEAR(stopped, 5.1f, 0.01f);
  Ride({0, 0}, 50);
  EXPECT_FLOAT_EQ(Position().z, stopped);
}

TEST_F(HorseTest, PullingBackBrakesToAStandAndNeverBackwards) {
  horse->currentSpeed = 10;
  Ride({0, -1}, 60);
  EXPECT_FLOAT_EQ(horse->currentSpeed, 0.0f);
  const float stopped = Position().z;
  // Keeps pulling back after the stop, where a speed without a lower limit of 0 would go negative
  // and move the horse backwards.
  Ride({0, -1}, 30);
  EXPECT_FLOAT_EQ(Position().z, stopped);
  EXPECT_GE(stopped, 0.0f);
}

TEST_F(HorseTest, HoofBeatsOnlyWhileForwardIsHeldAboveASpeedOfPointOneOneEveryHalfSecond) {
  struct Case {
    const char* what;
    float speed;
    Vector2 move;
    int beatsIn2s;
  };
  // A speed of 0.1 is just under the limit of 0.11. At 5, two seconds hold beats at about 0, 0.5,
  // 1 and 1.5 seconds, so four. Sideways input or braking gives none, however fast the horse still
  // is.
  const Case cases[] = {
      {"forward at 0.1", 0.1f, {0, 1}, 0},
      {"forward at 5", 5.0f, {0, 1}, 4},
      {"forward and sideways at 5", 5.0f, {1, 1}, 4},
      {"coasting on sideways input", 5.0f, {1, 0}, 0},
      {"braking", 10.0f, {0, -1}, 0},
      {"standing", 0.0f, {0, 0}, 0},
  };
  horse->acceleration = 0;  // holds the speed under forward input
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    horse->currentSpeed = c.speed;
    // The time of the next beat carries over between cases and could delay the first beat of this
    // one.
    horse->nextFootstepTime = 0;
    const int before = Beats();
    Ride(c.move, 100);
    EXPECT_EQ(Beats() - before, c.beatsIn2s);
  }
  // The pitch may vary from beat to beat, so only its range is checked.
  for (const AudioPlay& p : AudioRecorder::Current().entries()) {
    if (p.clip != "Hoof") continue;
    EXPECT_TRUE(p.oneShot);
    EXPECT_GE(p.pitch, 0.9f);
    EXPECT_LE(p.pitch, 1.1f);
  }
}

// ---------------------------------------------------------------- the saddle

class SaddleTest : public HorseTest {
 protected:
  // The horse has to be built first, because the saddle hangs under it and Sedlo takes its body
  // and input.
  void SetUp() override {
    HorseTest::SetUp();
    Scene::BuildScope scope(scene());
    // The body only holds its fields here: switched off, it never runs.
    SceneObject& holder = Make("Player");
    holder.SetActive(false);
    player = &holder.AddComponent<ThirdPersonController>();
    saddle = &Make("Saddle", horseObj);
    SceneObject& seat = Make("Seat", saddle);
    seat.transform().SetLocalPosition({0, 0.8f, -0.2f});
    rig = &Make("Rig").AddComponent<VirtualCamera>();
    sedlo = &saddle->AddComponent<Sedlo>();
    sedlo->Player = player;
    sedlo->poinInput = &seat.transform();
    sedlo->_Horse = horse;
    sedlo->rb = body;
    sedlo->_input = input;
    sedlo->cam = rig;
    // Away from the origin and turned to 250, so a seat position or a view angle taken in local
    // space would give a different result.
    horseObj->transform().SetPositionAndRotation({4, 0, 6}, Quaternion::Euler(0, 250, 0));
    // Well away from the seat, so that being moved onto it, or left alone, can be seen.
    player->transform().SetPosition({-3, 0, -3});
  }
  ThirdPersonController* player = nullptr;
  SceneObject* saddle = nullptr;
  VirtualCamera* rig = nullptr;
  Sedlo* sedlo = nullptr;
};

TEST_F(SaddleTest, SittingDownRidesFreezesTheBodyAtTheSeatAndLooksAheadInWorldYaw) {
  // A starting angle far from 250 shows that sitting down really sets it.
  rig->SetHorizontalAngle(10);
  sedlo->CarSiteDown();
  EXPECT_TRUE(horse->isHorse);
  EXPECT_TRUE(player->isInter);
  const Transform& seat = *sedlo->poinInput;
  EXPECT_LT(Vector3::Distance(player->transform().position(), seat.position()), 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(player->transform().rotation(), seat.rotation()), 0.0f, 0.01f);
  // The difference is taken around the circle, so 250 and -110 count as the same view.
  EXPECT_NEAR(Mathf::DeltaAngle(rig->horizontalAxis.value, 250.0f), 0.0f, 1e-3f);

  // Stands for a jump press left over from the ride; standing up must clear it. The player is also
  // moved off the seat, to show that CarStandUp puts it back there.
  input->jump = true;
  player->transform().SetPosition({0, 0, 0});
  sedlo->CarStandUp();
  EXPECT_FALSE(horse->isHorse);
  EXPECT_FALSE(player->isInter);
  EXPECT_FALSE(input->jump);
  EXPECT_LT(Vector3::Distance(player->transform().position(), seat.position()), 1e-4f);
}

TEST_F(SaddleTest, AHorseFixedOntoTheTrainRefusesTheRiderAndNothingChanges) {
  // A kinematic body is how the saddle recognises a fixed horse. The refusal has to come before
  // any change: the rider flag, the player's place and the camera angle all keep their values.
  body->SetIsKinematic(true);
  rig->SetHorizontalAngle(10);
  sedlo->CarSiteDown();
  EXPECT_FALSE(horse->isHorse);
  EXPECT_FALSE(player->isInter);
  EXPECT_EQ(player->transform().position(), Vector3(-3, 0, -3));
  EXPECT_FLOAT_EQ(rig->horizontalAxis.value, 10.0f);
}

}  // namespace
}  // namespace dl::test::line
