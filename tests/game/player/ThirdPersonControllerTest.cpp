/*
 * Runs the player body on flat ground through real frames and checks speed, jumping, footsteps,
 * view bob, riding and the endings. Input goes in through Hold and the jump and sprint flags, and
 * results are read from the body's own fields, its transform and the recorded sounds. BodyTest
 * supplies the world, RidingTest adds trigger volumes that take the player as a child, and
 * EndingTest adds the cameras, panels and sounds that an ending switches. Many checks depend on
 * counting frames of 1/60 s, so the step lengths are part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/EngineFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/Scene.h"
#include "game/line/Horse.h"
#include "game/line/Loco.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/Contracts.h"
#include "game/player/ThirdPersonController.h"

namespace dl {
namespace {

// Counts CloseButton calls so that the ending tests can see whether the use point was closed; the
// other two calls do nothing.
class RecordingUsePoint : public Behaviour, public IInter {
 public:
  int closed = 0;
  void CloseButton() override { ++closed; }
  void ClickButton() override {}
  void OpenButton() override {}
};

// A flat ground whose top is at y = 0, a main camera and the body standing on the ground.
class BodyTest : public test::EngineTest {
 protected:
  void SetUp() override {
    SceneObject& ground = Make("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>(Vector3{200, 1, 200});
    camera = &Make("Main Camera");
    camera->SetTag("MainCamera");
    world = &Make("World");
    player = &Make("Player");
    player->SetLayer(3);  // off the ground layers, or the probe finds the body itself
    auto& cc = player->AddComponent<CharacterController>();
    // Half the height, which puts the capsule's bottom at the object's origin: 0.9 - 1.8 / 2 = 0.
    // A player at y = 0 therefore stands on the ground.
    cc.SetCenter({0, 0.9f, 0});
    cc.SetHeight(1.8f);
    cc.SetRadius(0.3f);
    input = &player->AddComponent<AmbrelInputs>();
    body = &player->AddComponent<ThirdPersonController>();
    body->GroundLayers = Layers::Bit(Layers::Default);
    // The parent the player is given on leaving a train or saddle, unless isParrentFalse asks for
    // the scene root.
    body->parrentGame = world;
    view = &Make("View", player);
    view->transform().SetLocalPosition({0, 1.6f, 0});
    body->objPointHead = &view->transform();
    Step();  // first frame: start, ground probe
  }

  // Direction and deflection reach the body by separate routes, so both are set together. They
  // stay in force over the following steps until the next Hold.
  void Hold(Vector2 move, float deflection) {
    input->move = move;
    body->OnJoystickMagnitudeChanged(deflection);
  }

  SceneObject* camera = nullptr;
  SceneObject* world = nullptr;
  SceneObject* player = nullptr;
  SceneObject* view = nullptr;
  AmbrelInputs* input = nullptr;
  ThirdPersonController* body = nullptr;
};

// Without sprint the target is 2 + 4 * deflection: 2, 4 and 6 for 0, 0.5 and 1. With sprint the
// full stick gives 5.335, which is below the 6 it reaches without.
TEST_F(BodyTest, TargetSpeedScalesWithTheStickDeflection) {
  struct Case {
    float deflection;
    bool sprint;
    float expected;
  };
  const Case cases[] = {{0.0f, false, 2.0f}, {0.5f, false, 4.0f}, {1.0f, false, 6.0f}, {1.0f, true, 5.335f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "deflection " << c.deflection << " sprint " << c.sprint);
    // Both the speed and its smoothing state are cleared, or the case would begin with what the
    // previous one left behind.
    body->_speed = 0;
    body->_speedVelocity = 0;
    input->sprint = c.sprint;
    Hold({0, 1}, c.deflection);
    // Long enough for the smoothed speed to come within 0.001 of its target.
    StepSeconds(3.0f);
    EXPECT_NEAR(body->_speed, c.expected, 1e-3f);
  }
}

// Each frame multiplies the speed by 5/6. From about 4 it needs some 33 frames to drop under 0.01,
// where it becomes exactly zero, so the limit of 60 frames leaves room.
TEST_F(BodyTest, ReleasingTheStickRemovesASixthOfTheSpeedEachFrameThenSnapsToZero) {
  Hold({0, 1}, 0.5f);
  StepSeconds(3.0f);
  const float start = body->_speed;
  Hold({0, 0}, 0.0f);
  Step();
  EXPECT_NEAR(body->_speed, start * 5.0f / 6.0f, 1e-4f);
  Step();
  EXPECT_NEAR(body->_speed, start * 25.0f / 36.0f, 1e-4f);
  for (int i = 0; i < 60 && body->_speed > 0.0f; ++i) {
    Step();
    // No value between zero and 0.01 may show, which proves the snap and not just a slow decay.
    EXPECT_TRUE(body->_speed == 0.0f || body->_speed >= 0.01f) << body->_speed;
  }
  EXPECT_EQ(body->_speed, 0.0f);
}

// With the camera turned 90 degrees, stick forward must lead along +x and leave z alone. The same
// 90 degrees appears as the target rotation.
TEST_F(BodyTest, MovesAlongTheCameraHeading) {
  camera->transform().SetEulerAngles({0, 90, 0});
  Hold({0, 1}, 1.0f);
  StepSeconds(1.0f);
  const Vector3 p = player->transform().position();
  EXPECT_GT(p.x, 2.0f);
  EXPECT_NEAR(p.z, 0.0f, 0.05f);
  EXPECT_NEAR(body->_targetRotation, 90.0f, 1e-3f);
}

TEST_F(BodyTest, FrozenBodyDoesNotMoveSideways) {
  for (bool notPlay : {true, false}) {
    SCOPED_TRACE(notPlay ? "isNotPlay" : "isInter");
    player->transform().SetPosition({0, 0, 0});
    body->isNotPlay = notPlay;
    // Exactly one of the two flags is set in each pass, so each has to stop the body by itself.
    body->isInter = !notPlay;
    Hold({0, 1}, 1.0f);
    StepSeconds(1.0f);
    EXPECT_NEAR(player->transform().position().z, 0.0f, 1e-4f);
  }
}

TEST_F(BodyTest, JumpInsideTheLandingTimeoutWaitsUntilItRunsOut) {
  // The body has just started: its jump timeout (0.5 s) is running.
  ASSERT_TRUE(body->Grounded);
  input->jump = true;
  StepSeconds(0.3f);
  EXPECT_TRUE(input->jump) << "the jump waits, still set";
  EXPECT_LT(player->transform().position().y, 0.05f);
  float jumpedAt = -1;
  // The body clears the jump flag when it takes the jump, so the first frame with the flag down
  // marks the moment. The loop gives up after another half second.
  for (int i = 0; i < 30 && jumpedAt < 0; ++i) {
    Step();
    if (!input->jump) jumpedAt = Time::time();
  }
  ASSERT_GE(jumpedAt, 0.0f);
  EXPECT_NEAR(jumpedAt, 0.5f + 1.0f / 60.0f, 2.0f / 60.0f);
  // Starting at 6 upward with gravity 15, the body is about 6 * 0.2 - 7.5 * 0.04 = 0.9 up by now,
  // well above the 0.5 asked for.
  StepSeconds(0.2f);
  EXPECT_GT(player->transform().position().y, 0.5f);
}

TEST_F(BodyTest, JumpVelocityFollowsHeightAndGravity) {
  // Lets the jump timeout from the start run out, so the jump is taken in the very next frame.
  StepSeconds(1.0f);
  input->jump = true;
  Step();
  // sqrt(1.2 * -2 * -15) = 6, then one frame of gravity.
  EXPECT_NEAR(body->_verticalVelocity, 6.0f - 15.0f / 60.0f, 1e-4f);
}

// Unlike a jump during the landing timeout, one pressed in the air is cleared at once and does not
// fire on landing. The timeout is also back at its full length, so the wait begins afresh after
// touching down.
TEST_F(BodyTest, JumpPressedInTheAirIsDropped) {
  player->transform().SetPosition({0, 5, 0});
  // The ground probe needs a frame to notice that the body has been lifted.
  Step();
  ASSERT_FALSE(body->Grounded);
  input->jump = true;
  Step();
  EXPECT_FALSE(input->jump);
  EXPECT_LT(body->_verticalVelocity, 0.0f);
  EXPECT_FLOAT_EQ(body->_jumpTimeoutDelta, body->JumpTimeout);
}

// Freezing stops the movement but not the fall speed: about a second at 15 per second squared
// brings it past -14 while the height stays at 5. The body therefore carries that speed when it is
// released.
TEST_F(BodyTest, GravityKeepsGrowingWhileFrozenInTheAir) {
  player->transform().SetPosition({0, 5, 0});
  body->isInter = true;
  Step();
  StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(player->transform().position().y, 5.0f);
  EXPECT_LT(body->_verticalVelocity, -14.0f);
}

TEST_F(BodyTest, FootstepsNeedTheStickAndComeEveryHalfSecond) {
  auto step = AudioClips::Click("step");
  auto& src = player->AddComponent<AudioSource>();
  body->soundStep = &src;
  body->singleFootstep = step;
  Hold({0, 1}, 0.1f);  // below 0.2: like the keyboard
  StepSeconds(1.0f);
  EXPECT_EQ(AudioRecorder::Current().Count("step"), 0);
  Hold({0, 1}, 0.8f);
  // Half a frame short of a second, so the run does not end right on a half-second mark, where
  // rounding could decide whether another step is counted.
  StepSeconds(1.0f - 0.5f / 60.0f);
  EXPECT_EQ(AudioRecorder::Current().Count("step"), 2);
  for (const auto& e : AudioRecorder::Current().entries()) {
    EXPECT_GE(e.pitch, 0.9f);
    EXPECT_LE(e.pitch, 1.1f);
  }
}

// After half a second of walking the view point is 0.1 above its rest height of 1.6. It has to
// come back to that height, or the offset would stay in the view after each stop.
TEST_F(BodyTest, ViewPointBobsWhileMovingAndReturnsWhenStopped) {
  Hold({0, 1}, 1.0f);
  StepSeconds(0.5f);
  EXPECT_NEAR(view->transform().localPosition().y, 1.7f, 0.01f);
  Hold({0, 0}, 0.0f);
  StepSeconds(0.3f);
  EXPECT_NEAR(view->transform().localPosition().y, 1.6f, 1e-4f);
}

// ---------------------------------------------------------------- riding

class RidingTest : public BodyTest {
 protected:
  // The box is 4 units wide around (0, 1, 0), so a player at the origin is inside it and one at x
  // = 30 is far outside. The tag also serves as the object's name.
  SceneObject& MakeTrigger(const char* tag) {
    SceneObject& t = Make(tag);
    t.SetTag(tag);
    t.transform().SetPosition({0, 1, 0});
    auto& box = t.AddComponent<BoxCollider>(Vector3{4, 4, 4});
    box.SetIsTrigger(true);
    return t;
  }
  // Moves the player in one jump and runs three frames so that the trigger contact is noticed. It
  // serves for going back in as well as for leaving.
  void LeaveTo(const Vector3& p) {
    player->transform().SetPosition(p);
    Step(3);
  }
};

// Entering the trigger makes the train the parent. On leaving, a driven train keeps the player;
// otherwise the player goes to the world object, or to the scene root when isParrentFalse is set.
TEST_F(RidingTest, LocoTriggerParentsTheBodyAndLeavingDependsOnTheDriver) {
  struct Case {
    const char* name;
    bool driven;
    bool parentFalse;
    int expectedParent;  // 0 train, 1 world root, 2 scene root
  };
  const Case cases[] = {{"driven", true, false, 0}, {"nobody drives", false, false, 1},
                        {"nobody drives, scene root", false, true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& train = MakeTrigger("Loco");
    auto& loco = train.AddComponent<Loco>();
    body->isParrentFalse = c.parentFalse;
    player->transform().SetParent(nullptr);
    player->transform().SetPosition({0, 0, 0});
    Step(3);
    ASSERT_EQ(player->transform().parent(), &train.transform());
    // Set after boarding, since the driver matters at the moment of leaving.
    loco.isLoco = c.driven;
    LeaveTo({30, 0, 0});
    Transform* expected[] = {&train.transform(), &world->transform(), nullptr};
    EXPECT_EQ(player->transform().parent(), expected[c.expectedParent]);
    EXPECT_NEAR(player->transform().position().x, 30.0f, 0.1f) << "the world position is kept";
    scene().Destroy(&train);
    // In the driven case the player is still the train's child, so it is detached before the frame
    // runs; the later cases need it.
    player->transform().SetParent(nullptr);
    Step();
  }
}

TEST_F(RidingTest, SaddleTriggerParentsOnlyAHorseOffTheTrain) {
  SceneObject& horseObj = Make("Horse");
  auto& horse = horseObj.AddComponent<Horse>();
  body->_Horse = &horse;
  horse.loco = 1;
  // The player stands clear before the saddle is created, so the move to the origin is a true
  // entry with horse.loco already at 1.
  player->transform().SetPosition({30, 0, 0});
  Step();
  SceneObject& saddle = MakeTrigger("Sedlo");
  player->transform().SetPosition({0, 0, 0});
  Step(3);
  EXPECT_EQ(player->transform().parent(), nullptr) << "a horse aboard the train is not taken as parent";

  horse.loco = 0;
  // Parenting happens on entry, so clearing horse.loco inside the box is not enough; the player
  // has to go out and come in again.
  LeaveTo({30, 0, 0});
  LeaveTo({0, 0, 0});
  ASSERT_EQ(player->transform().parent(), &saddle.transform());
  horse.isHorse = true;
  LeaveTo({30, 0, 0});
  EXPECT_EQ(player->transform().parent(), &saddle.transform()) << "a ridden horse keeps its rider";
  horse.isHorse = false;
  LeaveTo({0, 0, 0});
  LeaveTo({30, 0, 0});
  EXPECT_EQ(player->transform().parent(), &world->transform());
}

// ---------------------------------------------------------------- endings

class EndingTest : public BodyTest {
 protected:
  // The base fixture comes first because the cameras and head hang on its player. Whatever an
  // ending should reveal starts inactive, so finding it active later proves the switch.
  void SetUp() override {
    BodyTest::SetUp();
    camPers = &Make("Cam", player);
    camDead = &Make("CamDead", player);
    camDead->SetActive(false);
    panel = &Make("PanelDead");
    panel->SetActive(false);
    head = &Make("Head", player);
    head->SetTag("Head");
    scream = &Make("Scream");
    scream->SetActive(false);
    text = &Make("TextGameOver");
    text->SetActive(false);
    auto& point = Make("UsePoint");
    use = &point.AddComponent<RecordingUsePoint>();
    sfx = &player->AddComponent<AudioSource>();
    over = &Make("GameOverSound").AddComponent<AudioSource>();
    body->camPers = camPers;
    body->objCamDead = camDead;
    body->panelDead = panel;
    body->head = head;
    body->objSceneScream = scream;
    body->objTextGameOver = text;
    body->objCheck = &point.transform();
    body->sound = sfx;
    body->clipOver = AudioClips::Tone("over", 200, 0.1f);
    body->clipSun = AudioClips::Tone("sun", 300, 0.1f);
    body->soundGameOver = over;
    body->clipGameOver = AudioClips::Tone("gameover", 100, 0.1f);
    body->mainMixer = AudioSystem::Current().mixer()->FindGroup("SFX");
  }
  float SfxDb() {
    // Starts at a value no test expects, so a read that wrote nothing could not pass for -80.
    float v = 1;
    AudioSystem::Current().mixer()->GetFloat("SFXVolume", v);
    return v;
  }
  SceneObject *camPers, *camDead, *panel, *head, *scream, *text;
  RecordingUsePoint* use;
  AudioSource *sfx, *over;
};

// The wait counts from the first call: nothing at 2.9 s, the end at 3.1 s. The second call at 1 s
// would finish at 4 s, so the run goes on to 5.1 s to show that the sound is not played again.
TEST_F(EndingTest, DeathFreezesAtOnceAndEndsTheRunThreeSecondsAfterTheFirstCall) {
  body->Dead();
  EXPECT_TRUE(body->isNotPlay);
  EXPECT_FALSE(camPers->activeSelf());
  EXPECT_TRUE(camDead->activeSelf());
  // The death camera leaves the player's hierarchy; as a child it would go dark when the player is
  // switched off at the end.
  EXPECT_EQ(camDead->transform().parent(), nullptr);
  StepSeconds(1.0f);
  body->Dead();  // a further hit at zero health
  StepSeconds(1.9f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(player->activeSelf());
  StepSeconds(0.2f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_FLOAT_EQ(SfxDb(), -80.0f);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  EXPECT_TRUE(Cursor::visible());
  StepSeconds(2.0f);
  EXPECT_EQ(AudioRecorder::Current().Count("gameover"), 1) << "the second call's wait ended with the object";
}

// The head's tag, the freeze, the use point and the scream change within the call itself. The
// text, the parking place and switching the player off wait two seconds, checked at 1.9 and 2.1.
TEST_F(EndingTest, TimeOverShowsItsTextAfterTwoSecondsAndParksTheBody) {
  body->GameOverScene();
  EXPECT_EQ(head->tag(), "Finish");
  EXPECT_TRUE(body->isInter);
  EXPECT_EQ(use->closed, 1);
  EXPECT_TRUE(scream->activeSelf());
  EXPECT_EQ(AudioRecorder::Current().Count("over"), 1);
  StepSeconds(1.9f);
  EXPECT_FALSE(text->activeSelf());
  EXPECT_TRUE(player->activeSelf());
  StepSeconds(0.2f);
  EXPECT_TRUE(text->activeSelf());
  EXPECT_FALSE(player->activeSelf());
  const Vector3 p = player->transform().position();
  EXPECT_FLOAT_EQ(p.x, 147.0f);
  EXPECT_FLOAT_EQ(p.y, 6.7f);
  EXPECT_FLOAT_EQ(p.z, -38.0f);
}

// The checks follow the call without a frame between them, so nothing here may depend on a delay.
// The three seconds afterwards show that no text or scream arrives late.
TEST_F(EndingTest, DayWonParksTheBodyAtOnceWithoutText) {
  body->GameWinDay();
  EXPECT_EQ(head->tag(), "Finish");
  EXPECT_EQ(use->closed, 1);
  EXPECT_EQ(AudioRecorder::Current().Count("sun"), 1);
  EXPECT_FALSE(player->activeSelf());
  EXPECT_EQ(player->transform().position(), Vector3(147.0f, 6.7f, -38.0f));
  StepSeconds(3.0f);
  EXPECT_FALSE(text->activeSelf());
  EXPECT_FALSE(scream->activeSelf());
}

// With objCheck null the ending leaves out the closing call but still runs through to switching
// the player off.
TEST_F(EndingTest, EndingsWithoutAUsePointSkipIt) {
  body->objCheck = nullptr;
  body->GameWinDay();
  EXPECT_EQ(use->closed, 0);
  EXPECT_FALSE(player->activeSelf());
}

}  // namespace
}  // namespace dl
