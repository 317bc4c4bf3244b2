// The horse, the tutorial, the world props and the monitor as the real game scene holds them, reached the
// way a player reaches them: by walking into their zones and using the HUD's buttons.
#include <gtest/gtest.h>

#include <string>

#include "content/HorseRig.h"
#include "content/MonitorRig.h"
#include "content/PropsRig.h"
#include "content/TutorialRig.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/camrig/VirtualCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/line/Arrow.h"
#include "game/line/BadTVEffect.h"
#include "game/line/CameraRecord.h"
#include "game/line/CameraTV.h"
#include "game/line/FloatingPoint.h"
#include "game/line/Horse.h"
#include "game/line/Loco.h"
#include "game/line/ImageEffect.h"
#include "game/line/Sedlo.h"
#include "game/line/Siren.h"
#include "game/line/SoundTrigger.h"
#include "game/line/Tutorial.h"
#include "game/meta/PrefsKeys.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"
#include "tests/content/GameSceneFixture.h"

namespace dl::test {
namespace {

// Loads the game scene from a known set of stored preferences, then plays short stretches of it. A
// derived fixture sets its flag first, SetUp turns the flags into preferences, and only then is
// the scene loaded, so the horse and the tutorial are already in their final state when a test
// starts. Tests move the body with PutPlayer, which runs frames so that zones and the hub's target
// catch up, then act by key, mouse or Click and look at what is shown, where things stand and
// which camera is on.
class PropsScene : public GameSceneTest {
 protected:
  void SetUp() override {
    // Starting from nothing keeps one test's progress out of the next: the fort gate test, for
    // one, ends with Tutor stored as 1. The writes have to come before the base SetUp, which loads
    // the scene.
    Prefs::DeleteAll();
    if (horseUnlocked) Prefs::SetInt(PrefsKeys::Horse, 1);
    if (tutorialDone) Prefs::SetInt(PrefsKeys::Tutor, 1);
    GameSceneTest::SetUp();
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    Prefs::Close();
  }
  ThirdPersonController& Body() { return Only<ThirdPersonController>(); }
  /// Puts the player's feet at a world point, facing yaw, and lets the triggers see it.
  void PutPlayer(Vector3 feet, float yaw = 0.0f) {
    Body().transform().SetPosition(feet);
    // The yaw goes to the camera, not the body: 0 looks along +z, 180 back along -z and 270 along
    // -x. The vertical angle is reset as well, so a test that wants a tilted view sets it after
    // this call.
    Only<VirtualCamera>().SetHorizontalAngle(yaw);
    Only<VirtualCamera>().SetVerticalAngle(0);
    Step(3);
  }
  // An object under a switched-off parent counts as not shown. A path that does not exist is a
  // test failure through Obj, not a plain false, so objects that may be gone are looked up with
  // FindByPath instead.
  bool Shown(const std::string& path) { return Obj(path).activeInHierarchy(); }
  void Click(const std::string& path) {
    ASSERT_TRUE(EventSystem::Click(Obj(path))) << path;
    Step(2);
  }

  bool horseUnlocked = false;
  bool tutorialDone = false;
};

// ---------------------------------------------------------------- the horse

class HorseScene : public PropsScene {
 protected:
  void SetUp() override {
    // Set before the base call, because that call reads the flag once, stores the preference and
    // loads the scene.
    horseUnlocked = true;
    PropsScene::SetUp();
  }
};

TEST_F(PropsScene, TheHorseStaysOffUnlessItIsUnlocked) {
  // The horse is still in the scene when locked, only switched off, so looking it up by path works
  // either way.
  EXPECT_FALSE(Obj("LineRoot1/Horse").activeSelf());
}

TEST_F(HorseScene, TheUnlockedHorseIsOnByTheCampWiredToTheHubTheBodyAndBothRoots) {
  SceneObject& horse = Obj("LineRoot1/Horse");
  EXPECT_TRUE(horse.activeSelf());
  EXPECT_TRUE(horse.CompareTag("Horse"));
  EXPECT_EQ(horse.layer(), Layers::HorseLoose);
  int solid = 0;
  for (Collider* c : horse.GetComponentsInChildren<Collider>())
    if (!c->isTrigger()) ++solid;
  EXPECT_EQ(solid, 1) << "one solid collider, on the root";
  ASSERT_NE(horse.GetComponent<BoxCollider>(), nullptr);
  SceneObject& saddle = Obj("LineRoot1/Horse/Saddle");
  EXPECT_TRUE(saddle.CompareTag("Sedlo"));
  ASSERT_NE(saddle.GetComponent<Sedlo>(), nullptr);
  EXPECT_EQ(Only<Interactive>()._Sedlo.get(), &saddle);
  EXPECT_EQ(Body()._Horse.get(), horse.GetComponent<Horse>());
  // With this pair of layers ignored, the body and the loose horse do not push each other when the
  // player walks up to it.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Player, Layers::HorseLoose));
  // The horse hangs under LineRoot1, yet it has to be in the plants list of both roots.
  for (const char* root : {"LineRoot1", "LineRoot2"}) {
    bool planted = false;
    for (const Ref<Transform>& t : Get<FloatingPoint>(root).plants) planted = planted || t.get() == &horse.transform();
    EXPECT_TRUE(planted) << root;
  }
  const Vector3 p = horse.transform().position();
  EXPECT_NEAR(p.x, content::kHorsePosition.x, 0.05f);
  EXPECT_NEAR(p.z, content::kHorsePosition.z, 0.05f);
  EXPECT_NEAR(p.y, 0.0f, 0.05f) << "standing on the ground";
}

TEST_F(HorseScene, PressingEAtTheHorseMountsItAndHoldingWRidesItAheadWithTheRider) {
  // 2.6 short of the horse on z with the default yaw of 0, so the view looks straight at it and
  // the hub can pick it as hitObject before E is pressed.
  PutPlayer({content::kHorsePosition.x, 0, content::kHorsePosition.z - 2.6f});
  Interactive& hub = Only<Interactive>();
  ASSERT_NE(hub.hitObject.get(), nullptr);
  EXPECT_EQ(hub.hitObject->name(), "Horse");
  Press(KeyCode::E);
  Horse& horse = Get<Horse>("LineRoot1/Horse");
  ASSERT_TRUE(horse.isHorse);
  EXPECT_TRUE(Body().isInter);
  EXPECT_EQ(Body().transform().parent(), &Obj("LineRoot1/Horse/Saddle").transform()) << "the body rides the saddle";

  const Vector3 start = horse.transform().position();
  Input::SetKeyState(KeyCode::W, true);
  StepSeconds(2.0f);
  Input::SetKeyState(KeyCode::W, false);
  const Vector3 moved = horse.transform().position() - start;
  // From rest, gaining 2 a second each second gives 0.5 * 2 * 2 * 2 = 4 units after two seconds;
  // the tolerance leaves room for summing frame by frame.
  EXPECT_NEAR(moved.z, 4.0f, 0.3f) << "2 a second more each second";
  EXPECT_NEAR(moved.x, 0.0f, 0.05f);
  EXPECT_NEAR(moved.y, 0.0f, 0.05f);
  const Vector3 seat = Obj("LineRoot1/Horse/SeatPoint").transform().position();
  EXPECT_LT(Vector3::Distance(Body().transform().position(), seat), 0.05f) << "the rider stays in the saddle";

  Click("HUD/Buttons/Dismount");
  EXPECT_FALSE(horse.isHorse);
  // Read after getting off. The ride ended at about 4, and thirty frames without a rider must not
  // change it.
  const float speed = horse.currentSpeed;
  EXPECT_GT(speed, 3.0f) << "the speed is kept for the next ride";
  Step(30);
  EXPECT_FLOAT_EQ(horse.currentSpeed, speed);
}

// ---------------------------------------------------------------- the tutorial

TEST_F(PropsScene, AFirstRunShowsTheTutorialOnTheActiveTrainAndTheBagStepPassesOnTakingTheBag) {
  Tutorial& tutorial = Get<Tutorial>("LineRoot1/Tutorial");
  EXPECT_TRUE(Shown("TutorialHUD/Panel"));
  EXPECT_TRUE(Shown("TutorialHUD/Panel/Step0"));
  EXPECT_FALSE(Shown("TutorialHUD/Panel/Step1"));
  EXPECT_EQ(tutorial._Loco.get(), Only<Interactive>().locos[0]->GetComponent<Loco>());
  EXPECT_EQ(tutorial.target[3].get(), &Obj("LineRoot1/Loco1/Firebox"));
  EXPECT_TRUE(Shown("LineRoot1/Tutorial/Markers/Cab1"));
  EXPECT_TRUE(Shown("LineRoot1/Tutorial/Arrow"));

  // At the bag, looking at it: E takes its 200.
  const Vector3 bag = content::kTutorialBag;
  // The player stands 1.4 beyond the bag on z, so the view has to turn to 180 to look back at it.
  PutPlayer({bag.x, 0, bag.z + 1.4f}, 180.0f);
  Only<VirtualCamera>().SetVerticalAngle(5);
  Step(2);
  Press(KeyCode::E);
  EXPECT_EQ(Only<Interactive>().scoreMoney, content::kTutorialBagMoney);
  // The money is there as soon as the key press is over; the tutorial's own step is checked one
  // frame later.
  Step();
  EXPECT_EQ(tutorial.numberTutor, 1);
  EXPECT_TRUE(Shown("TutorialHUD/Panel/Step1"));
  EXPECT_EQ(tutorial.Arrow->endObject.get(), &Obj("LineRoot1/Tutorial/Targets/Counter"));
}

TEST_F(PropsScene, WalkingIntoTheFirstFortsGateEndsTheTutorialForGood) {
  Step(10);  // the first fort is dressed
  // Copied before walking in, because the object that marks the gate is gone from the scene
  // afterwards.
  const Vector3 gate = Obj("LineRoot1/Tutorial").transform().position();
  PutPlayer({gate.x, 0, gate.z});
  EXPECT_EQ(scene().FindByPath("LineRoot1/Tutorial"), nullptr);
  EXPECT_FALSE(Shown("TutorialHUD/Panel"));
  // The stored 1 is what keeps the tutorial away on the next load, the case TutorialDoneScene
  // starts from.
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Tutor), 1);
  EXPECT_TRUE(Shown("LineRoot1/Fort0")) << "at the first fort";
}

class TutorialDoneScene : public PropsScene {
 protected:
  void SetUp() override {
    tutorialDone = true;
    PropsScene::SetUp();
  }
};

TEST_F(TutorialDoneScene, ATutorialDoneBeforeIsGoneWithEverythingItShowsInTheWorld) {
  EXPECT_EQ(scene().FindByPath("LineRoot1/Tutorial"), nullptr);
  EXPECT_FALSE(Shown("TutorialHUD/Panel"));
}

// ---------------------------------------------------------------- props

TEST_F(PropsScene, DangerMusicSwellsWhileAnEnemyIsNearThePlayerAndStopsOnceItIsGone) {
  SoundTrigger& danger = Only<SoundTrigger>();
  AudioSource& music = *danger.dangerAudio;
  EXPECT_FALSE(music.isPlaying());
  SceneObject& enemy = Make("TestEnemy");
  enemy.SetTag("Enemy");
  enemy.AddComponent<BoxCollider>(Vector3{0.6f, 1.8f, 0.6f});
  // Kinematic, so gravity does not drop the enemy out of the zone while the seconds pass.
  enemy.AddComponent<Rigidbody>().SetIsKinematic(true);
  enemy.transform().SetPosition(Body().transform().position() + Vector3{0, 0.9f, content::kDangerRadius - 3.0f});
  Step(2);
  EXPECT_TRUE(music.isPlaying());
  StepSeconds(2.1f);
  EXPECT_FLOAT_EQ(music.volume, 1.0f);
  // The enemy is destroyed where it stands, without ever walking out of range, and the music must
  // still fade and stop.
  scene().Destroy(&enemy);
  StepSeconds(1.7f);
  EXPECT_FALSE(music.isPlaying());
  // Far away an enemy means nothing.
  SceneObject& far = Make("FarEnemy");
  far.SetTag("Enemy");
  far.AddComponent<BoxCollider>();
  far.AddComponent<Rigidbody>().SetIsKinematic(true);
  far.transform().SetPosition(Body().transform().position() + Vector3{0, 0, content::kDangerRadius + 5.0f});
  Step(5);
  EXPECT_FALSE(music.isPlaying());
}

TEST_F(PropsScene, TheSirenAtTheCampFlashesRedAndBlueInTurn) {
  SceneObject& red = Obj("LineRoot1/Siren/Red");
  SceneObject& blue = Obj("LineRoot1/Siren/Blue");
  int swaps = 0;
  bool was = red.activeSelf();
  // Exactly one lamp is lit on every frame. Sixty frames are one second, and a swap each 0.2 s
  // makes 1 / 0.2 = 5.
  for (int i = 0; i < 60; ++i) {
    Step();
    EXPECT_NE(red.activeSelf(), blue.activeSelf());
    if (red.activeSelf() != was) ++swaps;
    was = red.activeSelf();
  }
  EXPECT_EQ(swaps, 5) << "every 0.2 s";
}

TEST_F(PropsScene, AtTheHutTheDoorButtonComesUpAndEachUseSwingsTheLeafOpenOrShut) {
  EXPECT_FALSE(Shown("HUD/UseDoor"));
  PutPlayer(content::kHutDoorway + Vector3{1.5f, 0, 0}, 270.0f);
  ASSERT_TRUE(Shown("HUD/UseDoor"));
  Transform& hinge = Obj("LineRoot1/MonitorHut/Door/Hinge").transform();
  Click("HUD/UseDoor");
  EXPECT_TRUE(Get<Animator>("LineRoot1/MonitorHut/Door").GetBool("IsDoor"));
  StepSeconds(1.0f);
  // DeltaAngle gives the signed shortest turn, so a shut door that reads 359.9 degrees counts as
  // -0.1 and not as nearly a full turn.
  EXPECT_NEAR(Mathf::DeltaAngle(0, hinge.localEulerAngles().y), content::kDoorSwing, 1.0f);
  Click("HUD/UseDoor");
  StepSeconds(1.0f);
  EXPECT_NEAR(Mathf::DeltaAngle(0, hinge.localEulerAngles().y), 0.0f, 1.0f);
  PutPlayer(content::kHutDoorway + Vector3{8, 0, 0});
  EXPECT_FALSE(Shown("HUD/UseDoor"));
}

TEST_F(PropsScene, NearTheValveItsDragPadShowsAndDraggingAcrossItTurnsTheWheel) {
  EXPECT_FALSE(Shown("HUD/ValvePad"));
  // Subtracting the wheel's own height brings the feet down to y = 0 while x and z stay beside the
  // wheel.
  PutPlayer(content::kValveWheel + Vector3{1.6f, -content::kValveWheel.y, 0}, 270.0f);
  ASSERT_TRUE(Shown("HUD/ValvePad"));
  Transform& wheel = Obj("LineRoot1/WaterTank/Valve/Wheel").transform();
  const Rect pad = Get<RectTransform>("HUD/ValvePad").screenRect();
  const Vector2 c = pad.center();
  auto mouse = [&](Vector2 p, bool held) {
    Input::SetMouse(p);
    Input::SetMouseButton(0, held);
    Step();
  };
  // The pointer rests on the pad for a frame before the button goes down, so the only movement
  // while held is the 30 to the right.
  mouse(c, false);
  mouse(c, true);
  mouse(c + Vector2{30, 0}, true);
  mouse(c + Vector2{30, 0}, false);
  // A drag of 30 turns the wheel by -30 degrees about y. Its angle may read 330; negated, that is
  // -330, which DeltaAngle brings back to 30.
  EXPECT_NEAR(Mathf::DeltaAngle(0, -wheel.localEulerAngles().y), 30.0f, 0.5f);
}

TEST_F(PropsScene, LootThatFallsBelowTheGroundComesBackToTheCamp) {
  SceneObject& loot = Make("LostLoot", &Obj("LineRoot1"));
  loot.SetTag("Inter");
  loot.AddComponent<BoxCollider>(Vector3{0.3f, 0.3f, 0.3f});
  loot.AddComponent<Rigidbody>();
  loot.transform().SetPosition({30, content::kCatchZoneY + 3.0f, -200});
  StepSeconds(1.0f);
  const Vector3 back = Obj("LineRoot1/LootReturn").transform().position();
  const Vector3 p = loot.transform().position();
  // Only x and z are held to the return point, since the loot is free to drop to the ground once
  // it is back.
  EXPECT_NEAR(p.x, back.x, 0.2f);
  EXPECT_NEAR(p.z, back.z, 0.2f);
  EXPECT_GT(p.y, -0.5f) << "above the ground again";
}

// ---------------------------------------------------------------- the monitor

TEST_F(PropsScene, TheMonitorShowsTheMastsCamerasInsteadOfThePlayersViewAndClosesBack) {
  CameraTV& tv = Get<CameraTV>("LineRoot1/MonitorHut/TV");
  EXPECT_EQ(Body().objCheck.get(), &tv.transform());
  EXPECT_FALSE(Shown("HUD/UseMonitor"));
  PutPlayer(content::kMonitorHut + Vector3{-0.6f, 0, 0}, 270.0f);
  ASSERT_TRUE(Shown("HUD/UseMonitor"));
  Click("HUD/UseMonitor");
  EXPECT_TRUE(Body().isInter);
  ASSERT_TRUE(Body().objPlayerCam);
  EXPECT_EQ(Body().objPlayerCam->name(), "View");
  EXPECT_FALSE(Body().objPlayerCam->activeSelf());
  EXPECT_TRUE(Obj("LineRoot1/CameraMast/Head/View0").activeSelf());
  EXPECT_FALSE(Get<Canvas>("HUD").enabled());
  EXPECT_TRUE(Shown("MonitorHUD/Panel"));
  Camera* main = Camera::main();
  EXPECT_EQ(main, nullptr) << "no player view while watching";
  // One camera in all, and it is the mast's, so nothing else draws over the picture.
  ASSERT_EQ(Camera::allCameras().size(), 1u);
  EXPECT_EQ(&Camera::allCameras()[0]->gameObject(), &Obj("LineRoot1/CameraMast/Head/View0"));

  Interactive& hub = Only<Interactive>();
  EXPECT_TRUE(hub.isActiveAndEnabled()) << "the hub keeps running";

  Click("MonitorHUD/Panel/Cam3");
  EXPECT_TRUE(Obj("LineRoot1/CameraMast/Head/View3").activeSelf());
  EXPECT_FALSE(Obj("LineRoot1/CameraMast/Head/View0").activeSelf());
  for (int i = 1; i < 6; ++i) {
    // The look is read on views that are switched off too; only View3 is active at this point.
    ImageEffect* look = Obj("LineRoot1/CameraMast/Head/View" + std::to_string(i)).GetComponent<ImageEffect>();
    ASSERT_NE(look, nullptr) << i;
    EXPECT_TRUE(look->on) << i;
  }
  EXPECT_EQ(Obj("LineRoot1/CameraMast/Head/View0").GetComponent<ImageEffect>(), nullptr) << "camera 0 is plain";

  // The recorder opens over it; its cameras come with it and settle after their burst.
  Click("MonitorHUD/Panel/Recorder");
  EXPECT_TRUE(Shown("LineRoot1/Recorder/Cameras/Rec0"));
  // The recorder's buttons count from 1 and its cameras from 0, so Cam2 brings up Rec1. The
  // monitor's own buttons match their views: Cam3 is View3.
  Click("LineRoot1/Recorder/Panel/Cam2");
  EXPECT_TRUE(Shown("LineRoot1/Recorder/Cameras/Rec1"));
  // Checked right after the click, while the burst is still at its full 10; 0.6 s later it must
  // have settled to 0.9.
  EXPECT_FLOAT_EQ(Get<BadTVEffect>("LineRoot1/Recorder/Cameras/Rec1").thickDistort, 10.0f);
  StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(Get<BadTVEffect>("LineRoot1/Recorder/Cameras/Rec1").thickDistort, 0.9f);
  EXPECT_EQ(Get<Camera>("LineRoot1/Recorder/Cameras/Rec1").rect.height, content::kRecorderViewport.height);

  Click("MonitorHUD/Panel/Close");
  EXPECT_FALSE(Body().isInter);
  EXPECT_TRUE(Get<Canvas>("HUD").enabled());
  EXPECT_FALSE(Shown("MonitorHUD/Panel"));
  EXPECT_FALSE(Shown("LineRoot1/Recorder/Cameras/Rec1")) << "the recorder closes with it";
  EXPECT_NE(Camera::main(), nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(Obj("LineRoot1/CameraMast/Head/View" + std::to_string(i)).activeSelf());
}

TEST_F(PropsScene, ARunEndingWhileWatchingClosesTheMonitor) {
  PutPlayer(content::kMonitorHut + Vector3{-0.6f, 0, 0}, 270.0f);
  Click("HUD/UseMonitor");
  ASSERT_TRUE(Shown("MonitorHUD/Panel"));
  // Close is never clicked here: the ending itself has to shut the panel and give the HUD canvas
  // back.
  Body().GameOverScene();
  Step();
  EXPECT_FALSE(Shown("MonitorHUD/Panel"));
  EXPECT_TRUE(Get<Canvas>("HUD").enabled());
}

}  // namespace
}  // namespace dl::test
