// The world props: danger music with its purge and fades, the siren, the door, the drag-turned prop and
// the catch zone.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/line/Door.h"
#include "game/line/RotateObject.h"
#include "game/line/Siren.h"
#include "game/line/SoundTrigger.h"
#include "game/line/TriggerObject.h"
#include "support/EngineFixture.h"

namespace dl::test::line {
namespace {

// ---------------------------------------------------------------- danger music

constexpr Vector3 kInside{0, 1, 0};
// The zone is a 20 x 4 x 20 box, so 50 along z is far beyond its edge while kInside is well within
// it. One jump between the two points is a clean entry or exit.
constexpr Vector3 kOutside{0, 1, 50};

// Two tagged enemies wait outside a trigger zone that carries both the music source and the
// SoundTrigger. Tests move them in and out, then read the source's volume and playing state and
// the trigger's own enemy list.
class DangerMusicTest : public EngineTest {
 protected:
  void SetUp() override {
    Scene::BuildScope scope(scene());
    SceneObject& zone = Make("DangerZone");
    zone.AddComponent<BoxCollider>(Vector3{20, 4, 20}).SetIsTrigger(true);
    music = &zone.AddComponent<AudioSource>();
    music->clip = AudioClips::Tone("Danger", 220, 4.0f);
    music->playOnAwake = false;
    // A volume other than zero, with loop left unset, lets the first test show that SoundTrigger
    // itself silences the source and makes it loop.
    music->volume = 0.7f;
    danger = &zone.AddComponent<SoundTrigger>();
    danger->dangerAudio = music;
    a = &Enemy("EnemyA");
    b = &Enemy("EnemyB");
  }
  SceneObject& Enemy(const std::string& name) {
    SceneObject& e = Make(name);
    e.SetTag("Enemy");
    e.transform().SetPosition(kOutside);
    e.AddComponent<BoxCollider>(Vector3{0.6f, 1.8f, 0.6f});
    // Kinematic, so the enemy stays where Put places it instead of falling or being pushed.
    e.AddComponent<Rigidbody>().SetIsKinematic(true);
    return e;
  }
  // Teleports and then runs one frame, so the zone has already reacted when the next line checks
  // it. That frame also counts towards any fade it starts.
  void Put(SceneObject& e, Vector3 p) {
    e.transform().SetPosition(p);
    Step();
  }
  // Counts recorded plays by clip name. Tests compare the number before and after an action, which
  // tells a restart from music that simply kept going.
  int Plays() const { return AudioRecorder::Current().Count("Danger"); }

  AudioSource* music = nullptr;
  SoundTrigger* danger = nullptr;
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
};

TEST_F(DangerMusicTest, StartsSilentAndLooping) {
  Step();
  EXPECT_FLOAT_EQ(music->volume, 0.0f);
  EXPECT_TRUE(music->loop);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(DangerMusicTest, AnEnemyEnteringFadesTheMusicInOverTwoSecondsAndLeavingFadesItOutInOneAndStops) {
  Step();
  Put(*a, kInside);
  EXPECT_TRUE(music->isPlaying());
  StepSeconds(1.0f);
  // One second into a two-second fade gives 0.5; the tolerance covers the extra frame or so run by
  // Put.
  EXPECT_NEAR(music->volume, 0.5f, 0.03f);
  // Brings the total to just over 2 s, so the fade has ended and the volume rests at exactly 1.
  StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(music->volume, 1.0f);
  Put(*a, kOutside);
  EXPECT_TRUE(danger->enemiesInTrigger.empty());
  StepSeconds(0.5f);
  // Fading out takes one second, half the fade-in time, so 0.5 s again lands near 0.5. The source
  // must still be playing here, because the stop comes at the end of the fade.
  EXPECT_NEAR(music->volume, 0.5f, 0.04f);
  EXPECT_TRUE(music->isPlaying());
  StepSeconds(0.6f);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 0.0f);
}

TEST_F(DangerMusicTest, AnEnemyThatDiesOrIsSwitchedOffInsideIsPurgedWithinHalfASecondThenTheMusicFadesOut) {
  // Both passes share one music source. The second can start cleanly because the first ends with
  // the music stopped, and each pass makes its own enemy since the previous one is gone or
  // inactive.
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "switched off");
    SceneObject& e = Enemy(destroy ? "Dies" : "Sleeps");
    Step();
    Put(e, kInside);
    StepSeconds(2.2f);
    ASSERT_FLOAT_EQ(music->volume, 1.0f);
    // Neither way moves the enemy across the zone's edge, so the list still holds it a frame later
    // and the trigger has to find the stale entry by itself.
    if (destroy) scene().Destroy(&e);
    else e.SetActive(false);
    Step();
    EXPECT_EQ(danger->enemiesInTrigger.size(), 1u) << "no exit is sent";
    // Half a second is enough for the purge but not for the one-second fade that follows it, so
    // the list is empty while the music still plays at a reduced volume.
    StepSeconds(0.5f);
    EXPECT_TRUE(danger->enemiesInTrigger.empty());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_LT(music->volume, 1.0f);
    StepSeconds(1.05f);
    EXPECT_FALSE(music->isPlaying());
  }
}

TEST_F(DangerMusicTest, ReEntryDuringTheFadeOutFadesBackInFromTheCurrentVolumeAndIsNotStopped) {
  Step();
  Put(*a, kInside);
  StepSeconds(2.2f);
  Put(*a, kOutside);
  StepSeconds(0.5f);
  const float low = music->volume;
  // Guards the set-up: re-entry only means something if it happens midway through the fade-out, at
  // about 0.5.
  ASSERT_GT(low, 0.3f);
  ASSERT_LT(low, 0.7f);
  const int plays = Plays();
  Put(*a, kInside);
  // With low at 0.5, one frame adds 0.5 / 2 / 60, about 0.004, giving 0.504. A fade restarted from
  // silence would be off by about 0.5 and fail.
  EXPECT_NEAR(music->volume, low + (1.0f - low) / 2.0f / 60.0f, 0.02f) << "from where it was, over 2 s";
  EXPECT_EQ(Plays(), plays) << "it keeps playing rather than restarting";
  // The abandoned fade-out had about half a second left, so if it were still running, its stop
  // would fall inside this second.
  StepSeconds(1.0f);
  EXPECT_TRUE(music->isPlaying()) << "the replaced fade-out's stop never comes";
  EXPECT_GT(music->volume, low);
  StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(music->volume, 1.0f);
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(DangerMusicTest, ASecondEnemyAtFullVolumeChangesNothingAndTheMusicStaysWhileOneRemains) {
  Step();
  Put(*a, kInside);
  StepSeconds(2.2f);
  const int plays = Plays();
  Put(*b, kInside);
  EXPECT_EQ(danger->enemiesInTrigger.size(), 2u);
  EXPECT_FLOAT_EQ(music->volume, 1.0f);
  EXPECT_EQ(Plays(), plays);
  Put(*a, kOutside);
  // Twice the length of the fade-out, so a fade wrongly started by the first enemy's exit would
  // have finished and shown itself.
  StepSeconds(2.0f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 1.0f);
}

TEST_F(DangerMusicTest, ObjectsNotTaggedEnemyAndUnknownRemovalsAreIgnored) {
  Step();
  // Retagged before it enters, since the tag is what decides whether the zone counts an object.
  a->SetTag("Untagged");
  Put(*a, kInside);
  EXPECT_TRUE(danger->enemiesInTrigger.empty());
  EXPECT_FALSE(music->isPlaying());
  // This enemy never entered the zone; removing it must neither fail nor set off a fade or a play.
  danger->RemoveEnemy(*b);
  Step();
  EXPECT_FALSE(music->isPlaying());
}

// ---------------------------------------------------------------- siren

TEST(SirenTiming, LightsSwapEveryFifthOfASecondAndASirenSwitchedOffAndOnStandsStill) {
  Engine engine;
  Scene& scene = engine.scene();
  SceneObject& siren = scene.CreateObject("Siren");
  SceneObject& red = scene.CreateObject("Red", &siren.transform());
  SceneObject& blue = scene.CreateObject("Blue", &siren.transform());
  // The two lights start opposite, red on and blue off, and every mark below expects them to stay
  // opposite.
  blue.SetActive(false);
  Siren& s = siren.AddComponent<Siren>();
  s.redLight = &red;
  s.blueLight = &blue;
  // Frames are counted from the start of the run, so the loop steps only the difference: from mark
  // 5 to mark 15 it runs 10 frames.
  struct Mark {
    int frame;  // at 50 fps
    bool red;
  };
  // The routine starts on the first frame (0.02 s): swaps near frames 11, 21, 31, 41.
  const Mark marks[] = {{5, true}, {15, false}, {19, false}, {25, true}, {35, false}, {45, true}};
  int frame = 0;
  for (const Mark& m : marks) {
    engine.StepFrames(m.frame - frame, 0.02f);
    frame = m.frame;
    SCOPED_TRACE(m.frame);
    EXPECT_EQ(red.activeSelf(), m.red);
    EXPECT_EQ(blue.activeSelf(), !m.red);
  }
  siren.SetActive(false);
  siren.SetActive(true);
  const bool was = red.activeSelf();
  engine.StepFrames(50, 0.02f);
  EXPECT_EQ(red.activeSelf(), was);
  engine.Shutdown();
}

// ---------------------------------------------------------------- door

TEST(DoorUse, TheButtonComesAndGoesAndEachUseFlipsIsDoorStartingWithTrueWithItsClip) {
  Engine engine;
  Scene& scene = engine.scene();
  SceneObject& doorObj = scene.CreateObject("Door");
  SceneObject& button = scene.CreateObject("Button");
  button.SetActive(false);
  auto controller = std::make_shared<AnimatorController>("Door");
  // The parameter has to exist under exactly this name, as the checks below read it back from the
  // animator. One state is enough because only the bool is tested, not a transition.
  controller->AddParameter("IsDoor", AnimatorControllerParameterType::Bool);
  controller->AddState("Closed", 1.0f);
  Animator& anim = doorObj.AddComponent<Animator>();
  anim.runtimeAnimatorController = controller;
  AudioSource& sound = doorObj.AddComponent<AudioSource>();
  sound.playOnAwake = false;
  Door& door = doorObj.AddComponent<Door>();
  door._anim = &anim;
  door.sound = &sound;
  door.clipDoor = AudioClips::Click("DoorCreak");
  door.btnDoor = &button;
  engine.StepFrames(1);

  // The button calls go through the interface, while opening and closing is called on the door
  // itself.
  IInter& use = door;
  use.OpenButton();
  EXPECT_TRUE(button.activeSelf());
  use.ClickButton();
  EXPECT_FALSE(door.isDoor) << "the monitor's slot does nothing on a door";
  // isDoor starts false, so the first use gives true and later uses alternate. The animator's bool
  // must match the field after every use.
  for (bool expected : {true, false, true}) {
    door.DoorOpenAndClosed();
    EXPECT_EQ(anim.GetBool("IsDoor"), expected);
    EXPECT_EQ(door.isDoor, expected);
  }
  // Three uses, three plays: closing sounds the same clip as opening.
  EXPECT_EQ(AudioRecorder::Current().Count("DoorCreak"), 3);
  use.CloseButton();
  EXPECT_FALSE(button.activeSelf());
  engine.Shutdown();
}

// ---------------------------------------------------------------- the drag-turned prop

class DragPadTest : public EngineTest {
 protected:
  void SetUp() override {
    Scene::BuildScope scope(scene());
    SceneObject& canvas = Make("Canvas");
    RectTransform::GetOrAdd(canvas);
    canvas.AddComponent<Canvas>();
    SceneObject& pad = Make("Pad", &canvas);
    RectTransform& rt = pad.AddComponent<RectTransform>();
    // Anchoring to the canvas's lower left corner makes the pad's rectangle independent of the
    // canvas size, so the mouse positions below can be plain pixel numbers.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.sizeDelta = {200, 200};
    rt.anchoredPosition = {200, 200};  // x 100..300, y 100..300
    pad.AddComponent<Image>();
    wheel = &Make("Wheel");
    turn = &pad.AddComponent<RotateObject>();
    // The pad takes the pointer and the wheel turns; they are separate objects, so the pad's own
    // rectangle stays put during a drag.
    turn->obj = wheel;
  }
  // One call is one frame of input. A drag is therefore a row of calls, and a press is a call with
  // held true after one with held false.
  void Mouse(Vector2 p, bool held) {
    Input::SetMouse(p);
    Input::SetMouseButton(0, held);
    Step();
  }
  /// The wheel's turn about its own -y axis, in degrees (-180..180).
  float Turned() const { return Mathf::DeltaAngle(0.0f, -wheel->transform().localEulerAngles().y); }

  SceneObject* wheel = nullptr;
  RotateObject* turn = nullptr;
};

TEST_F(DragPadTest, DraggingTurnsTheWheelOneDegreeAPixelAndStopsOnRelease) {
  Mouse({150, 200}, false);
  Mouse({150, 200}, true);
  EXPECT_TRUE(turn->isDragging);
  Mouse({170, 200}, true);
  Mouse({160, 250}, true);
  // Horizontal movement adds up with its sign: +20 from 150 to 170, then -10 back to 160, leaves
  // 10 degrees. The 50 pixels moved upwards in the last step add nothing.
  EXPECT_NEAR(Turned(), 10.0f, 1e-3f);
  Mouse({160, 250}, false);
  EXPECT_FALSE(turn->isDragging);
  Mouse({260, 250}, false);
  EXPECT_NEAR(Turned(), 10.0f, 1e-3f) << "moving without a press turns nothing";
}

TEST_F(DragPadTest, DraggingOutAndBackInWithTheButtonHeldCountsTheMovementMadeOutside) {
  Mouse({150, 200}, false);
  Mouse({150, 200}, true);
  Mouse({200, 200}, true);
  EXPECT_NEAR(Turned(), 50.0f, 1e-3f);
  // The pad ends at x 300. The 200 pixels travelled in this frame are not applied, so the turn
  // stays at 50.
  Mouse({400, 200}, true);  // off the pad: the drag stops here
  EXPECT_FALSE(turn->isDragging);
  EXPECT_NEAR(Turned(), 50.0f, 1e-3f);
  Mouse({500, 200}, true);
  Mouse({250, 200}, true);  // back on, still held
  EXPECT_TRUE(turn->isDragging);
  // Coming back at 250 adds 250 - 200 = 50 to the earlier 50. The trips to 400 and 500 leave no
  // trace of their own, because the reference point stayed at 200.
  EXPECT_NEAR(Turned(), 100.0f, 1e-3f) << "from 200, where the pointer was last seen dragging";
  Mouse({250, 200}, false);
  Mouse({500, 200}, false);
  Mouse({200, 200}, false);  // back on without the button
  EXPECT_FALSE(turn->isDragging);
}

// ---------------------------------------------------------------- catch zone

TEST(CatchZone, LootFallingIntoItGoesBackToTheReturnPointKeepingRotationAndVelocity) {
  Engine engine;
  Scene& scene = engine.scene();
  SceneObject& zone = scene.CreateObject("CatchZone");
  zone.transform().SetPosition({0, -10, 0});
  // Two units high around y -10, so the zone's top is at y -9.
  zone.AddComponent<BoxCollider>(Vector3{100, 2, 100}).SetIsTrigger(true);
  SceneObject& point = scene.CreateObject("Camp");
  // Differs from the drop points in x and z as well as in height, so the position checks can tell
  // a return from a fall that merely missed the zone.
  point.transform().SetPosition({5, 20, 7});
  zone.AddComponent<TriggerObject>().pointSpawn = &point.transform();

  auto drop = [&](const char* name, const char* tag, float x) -> SceneObject& {
    SceneObject& o = scene.CreateObject(name);
    o.SetTag(tag);
    // The boxes start with their undersides at -7.65, which leaves 1.35 to fall before they touch
    // the zone. The 40 degree turn is there to be checked after the return.
    o.transform().SetPositionAndRotation({x, -7.5f, 1}, Quaternion::Euler(0, 40, 0));
    o.AddComponent<BoxCollider>(Vector3{0.3f, 0.3f, 0.3f});
    o.AddComponent<Rigidbody>();
    return o;
  };
  // Loot and crate are built alike and both reach the zone; what decides their fate is the tag.
  SceneObject& loot = drop("Loot", "Inter", 1);
  SceneObject& crate = drop("Crate", "Props", -3);
  engine.StepFrames(45);  // both fall into the zone
  EXPECT_GT(loot.transform().position().y, 10.0f) << "returned to the camp point and falling from there";
  EXPECT_NEAR(loot.transform().position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(loot.transform().position().z, 7.0f, 1e-3f);
  EXPECT_LT(loot.GetComponent<Rigidbody>()->velocity().y, -1.0f) << "still falling";
  EXPECT_NEAR(Quaternion::Angle(loot.transform().rotation(), Quaternion::Euler(0, 40, 0)), 0.0f, 0.5f);
  EXPECT_LT(crate.transform().position().y, -9.0f) << "only \"Inter\" loot comes back";
  engine.Shutdown();
}

}  // namespace
}  // namespace dl::test::line
