// The encounters in the real game scene: the compound's own nav mesh, the stalker's sight over the real
// floor and cover, the catch and the death that follows it, the snare, the portable turret's unlock and
// crates, and the finale start with the bridge.
#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "content/EncounterRig.h"
#include "content/LineRig.h"
#include "content/WeaponsRig.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/enemies/Enemy1.h"
#include "game/enemies/FinalBattle.h"
#include "game/enemies/TurrellPlayer.h"
#include "game/enemies/TurretController.h"
#include "game/enemies/VisorAI.h"
#include "game/line/ObjectSpawner.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

// Tests call Load themselves, because the start and the stored unlocks have to be in place before
// the scene is loaded. The helpers look objects up by path in the current scene, so references are
// fetched after Load.
class EncounterScene : public EngineTest {
 protected:
  // Settings and Screen are static state that outlives the test's scene; without this reset a
  // "finale" start would carry over into the next test.
  void TearDown() override {
    Settings::Set("game.start", "");
    Screen::Reset();
    EngineTest::TearDown();
  }
  // The fixed seed makes the scene's random draws repeat from run to run. The settings are written
  // before the scene loads, and three frames then let it start up. ASSERT_TRUE returns only from
  // this helper, so after a failed load the calling test still runs on.
  void Load(const std::string& start = "") {
    Random::InitState(7);
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);
    Settings::Set("game.start", start);
    ASSERT_TRUE(engine.LoadSceneNow(content::kGameScene));
    Step(3);
  }
  // A missing path records a failure and returns a newly made object, so the caller has a valid
  // reference and the test goes on to its other checks.
  SceneObject& Obj(const std::string& path) {
    SceneObject* o = scene().FindByPath(path);
    if (!o) ADD_FAILURE() << "no object at " << path;
    return o ? *o : Make("missing " + path);
  }
  // Works like Obj: a missing component is reported, then added so that the reference is valid. If
  // the object itself is missing, Obj runs a second time and reports it again.
  template <class T> T& Get(const std::string& path) {
    T* c = Obj(path).GetComponent<T>();
    if (!c) {
      ADD_FAILURE() << "no such component on " << path;
      return Obj(path).AddComponent<T>();
    }
    return *c;
  }
  // Needs a loaded scene with an object tagged Player; the lookup result is dereferenced without a
  // check.
  SceneObject& Player() { return *scene().FindWithTag("Player"); }
  Enemy1& Stalker() { return Get<Enemy1>("Compound/Stalker"); }
  // Counts top-level objects only, each name match adding 1; a child with the same name is not
  // counted.
  int Roots(const std::string& name) {
    int n = 0;
    for (SceneObject* o : scene().roots()) n += o->name() == name;
    return n;
  }
  static int Plays(const char* clip) { return AudioSystem::Current().recorder().Count(clip); }
  /// Holds the stalker still where it is put: no steps of its own, no agent.
  void Freeze(Vector3 at, float yaw) {
    // Both are switched off before the move, or they could carry the stalker away from the chosen
    // spot. The cone's VisorAI stays on, so sight can still be tested on a frozen stalker.
    Stalker().SetEnabled(false);
    Get<NavMeshAgent>("Compound/Stalker").SetEnabled(false);
    Transform& t = Stalker().transform();
    t.SetPosition(at);
    t.SetEulerAngles({0, yaw, 0});
  }
};

TEST_F(EncounterScene, TheCompoundsNavMeshCoversItsOwnFloorOnly) {
  Load();
  struct Case {
    const char* where;
    Vector3 at;
    bool onMesh;
  };
  const float gz = content::kCompoundGate.z;
  for (const Case c : {Case{"the middle", {30, 0, gz}, true}, Case{"by the east wall", {43.5f, 0, gz + 4.0f}, true},
                       Case{"outside the gate", {12.5f, 0, gz}, false}, Case{"the start", {0, 0, 0}, false},
                       Case{"the sample yard", {-45, 0, -4.4f}, false}}) {
    NavMeshHit hit;
    // SamplePosition accepts mesh up to 1 away, so the points expected to be off the mesh have to
    // lie farther than that from its edge.
    EXPECT_EQ(NavMesh::SamplePosition(c.at, hit, 1.0f, NavMesh::AllAreas), c.onMesh) << c.where;
  }
  // The sight ray tests the walls' layer and the player's, not the ground's.
  VisorAI& visor = Get<VisorAI>("Compound/Stalker/Cone");
  EXPECT_EQ(visor.visorPlayer & Layers::Bit(Layers::Default), 0u);
  EXPECT_NE(visor.visorPlayer & Layers::Bit(Layers::Walls), 0u);
  // Ties the mask to the scene: a wall can stop the sight ray only while it is on the Walls layer,
  // and the floor stays out of it on Default.
  EXPECT_EQ(Obj("Compound/WallE").layer(), Layers::Walls);
  EXPECT_EQ(Obj("Compound/Floor").layer(), Layers::Default);
  EXPECT_EQ(Stalker().points.size(), 3u);
}

TEST_F(EncounterScene, TheStalkersLegsSwingInOppositionAsItWalks) {
  Load();
  Transform& legL = Obj("Compound/Stalker/LegL").transform();
  Transform& legR = Obj("Compound/Stalker/LegR").transform();
  float widest = 0.0f;
  bool opposed = true;
  for (int i = 0; i < 240; ++i) {
    Step();
    // Euler angles may come back as 0 to 360; DeltaAngle makes them signed, so 350 becomes -10 and
    // legs swung opposite ways get opposite signs.
    const float l = Mathf::DeltaAngle(0.0f, legL.localEulerAngles().x);
    const float r = Mathf::DeltaAngle(0.0f, legR.localEulerAngles().x);
    widest = Mathf::Max(widest, Mathf::Abs(l));
    // The product is positive only when both legs lean the same way. Angles up to 2 degrees are
    // passed over, since the legs are then near the middle of the swing.
    if (Mathf::Abs(l) > 2.0f && l * r > 0.0f) opposed = false;
  }
  // Legs that never moved would also count as opposed, so the swing has to be shown separately.
  EXPECT_GT(widest, 8.0f) << "the legs hardly move";
  EXPECT_TRUE(opposed);
}

TEST_F(EncounterScene, TheStalkerSeesThePlayerOnTheFloorButNotBehindCover) {
  Load();
  struct Case {
    const char* where;
    Vector3 player;
    bool seen;
  };
  const float z = content::kCompoundGate.z + 10.9f;  // CoverA's line, along the north wall
  for (const Case c : {Case{"in the open", {23.0f, 0.05f, z}, true}, Case{"behind a crate", {17.8f, 0.05f, z}, false}}) {
    SCOPED_TRACE(c.where);
    // From x = 29 the open spot at 23 is 6 ahead, in front of the crate; the covered spot at 17.8
    // is 11.2 ahead, beyond it.
    Freeze({29.0f, 0.0f, z}, -90.0f);  // looking west, CoverA 8 ahead
    // Starts from the opposite of the expected value, so the check passes only if the flag is
    // changed during the steps.
    Stalker().isVisible = !c.seen;
    Player().transform().SetPosition(c.player);
    Step(6);
    EXPECT_EQ(Stalker().isVisible, c.seen);
  }
}

TEST_F(EncounterScene, WalkingIntoItsViewTheStalkerChasesCatchesAndTheBodyDiesTwoSecondsLater) {
  Load();
  // It starts at the far end of its patrol looking towards the gate.
  Player().transform().SetPosition({30.0f, 0.05f, content::kCompoundGate.z + 7.0f});
  Step(10);
  EXPECT_TRUE(Stalker().isAngry);
  EXPECT_GE(Plays("ChaseDrone"), 1);
  ThirdPersonController& body = Get<ThirdPersonController>(Player().Path());
  // Caps the wait at 600 frames, so a stalker that never catches the player fails the test instead
  // of hanging it.
  int frames = 0;
  while (!Stalker().isAttack && frames++ < 600) Step();
  ASSERT_TRUE(Stalker().isAttack) << "no catch";
  EXPECT_FALSE(body.enabled());
  EXPECT_TRUE(Obj(Player().Path() + "/ViewPoint/CatchCamera").activeSelf());
  EXPECT_FALSE(Obj("PlayerFollowCamera").activeSelf());
  EXPECT_LE(Vector3::Distance(Player().transform().position(), Stalker().transform().position()), 3.0f);

  // The two waits bracket the two-second delay: nothing yet at 1.9 s after the catch, the ending
  // under way at 2.1 s.
  StepSeconds(1.9f);
  EXPECT_FALSE(body.isNotPlay);
  StepSeconds(0.2f);
  EXPECT_TRUE(body.isNotPlay) << "the death ending has begun";
  StepSeconds(3.1f);
  EXPECT_TRUE(Obj("HUD/DeadPanel").activeSelf());
}

TEST_F(EncounterScene, TheSnareKnocksTheStalkerDownAndANewOneIsBackThreeSecondsLater) {
  Load();
  ASSERT_EQ(Roots("Snare"), 1);
  const Vector3 snare = Obj("Compound/SnareSpawner").transform().position();
  // Warp moves the agent together with the body; setting only the transform could leave the agent
  // steering from its old place.
  Get<NavMeshAgent>("Compound/Stalker").Warp(snare);
  Step(3);
  EXPECT_FALSE(Stalker().enabled()) << "down as a ragdoll";
  EXPECT_FALSE(Obj("Compound/Stalker/Head").GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(Plays("StalkerShriek"), 1);
  EXPECT_EQ(Roots("Snare"), 0);
  StepSeconds(3.1f);
  EXPECT_EQ(Roots("Snare"), 1);
  // With the 3.1 s already stepped, this comes to 0.1 s past kRagdollTime plus kGetUpTime, just
  // after the stalker should be up.
  StepSeconds(Enemy1::kRagdollTime + Enemy1::kGetUpTime - 3.0f);
  EXPECT_TRUE(Stalker().enabled()) << "up again";
  // The sight collider has to come back as well, or the stalker would be up but unable to notice
  // anyone.
  EXPECT_TRUE(Get<VisorAI>("Compound/Stalker/Cone").col->enabled());
}

TEST_F(EncounterScene, ThePortableTurretIsCarriableOnlyWithTheTurretUnlock) {
  for (int unlocked : {0, 1}) {
    SCOPED_TRACE(unlocked);
    // Written before Load, because the turret's layer is checked right after the scene starts; the
    // second pass loads the scene afresh with the unlock set.
    Prefs::SetInt("BonusTurrel", unlocked);
    Load();
    EXPECT_EQ(Obj("LineRoot1/Loco1/PortableTurret").layer(), unlocked ? Layers::Loose : Layers::Default);
  }
}

TEST_F(EncounterScene, CratesDroppedOnThePortableTurretRefillItWhileItIsOff) {
  Load();
  TurrellPlayer& turret = Get<TurrellPlayer>("LineRoot1/Loco1/PortableTurret");
  ASSERT_EQ(turret.txtBullet->text, "40");
  // Each crate adds 25 shots: 40 becomes 65, then 90.
  for (const char* expected : {"65", "90"}) {
    // Takes the first of the three crates still found at its path, so one that has left the train
    // is passed over in the second round.
    SceneObject* crate = nullptr;
    for (const char* name : {"Crate0", "Crate1", "Crate2"})
      if (SceneObject* c = scene().FindByPath(std::string("LineRoot1/Loco1/") + name); c && !crate) crate = c;
    ASSERT_NE(crate, nullptr);
    // Let go 2 above the turret, with 1.5 s to fall and be taken in.
    crate->transform().SetPosition(turret.transform().position() + Vector3{0, 2.0f, 0.1f});
    StepSeconds(1.5f);
    EXPECT_EQ(turret.txtBullet->text, expected);
  }
  EXPECT_FALSE(turret.isActive);
  EXPECT_EQ(Plays("TurretReload"), 2);
}

TEST_F(EncounterScene, TheFixedTurretsStartWithAHundredShots) {
  Load();
  EXPECT_EQ(Get<TurretController>("LineRoot1/SampleYard/YardTurret").txtBullet->text, "100");
  EXPECT_FALSE(Obj("LineRoot2/FinalFort").activeSelf()) << "the bridge shows with the finale";
}

TEST_F(EncounterScene, TheFinaleStartLaysTheLineOutAsAfterTheEighthTriggerWithTheBridgeReady) {
  Load("finale");
  // The first two roots have gone back four world shifts and the third only one, so the roots are
  // checked separately.
  EXPECT_FLOAT_EQ(Obj("LineRoot1").transform().position().z, -4 * ObjectSpawner::kWorldShift);
  EXPECT_FLOAT_EQ(Obj("LineRoot2").transform().position().z, -4 * ObjectSpawner::kWorldShift);
  EXPECT_FLOAT_EQ(Obj("LineRoot3").transform().position().z, -ObjectSpawner::kWorldShift);
  EXPECT_TRUE(Obj("LineRoot2/FinalFort").activeSelf());
  EXPECT_FALSE(Obj("LineGround/Ground").activeSelf());
  EXPECT_TRUE(Obj("LineGround/GroundFinal").activeSelf());
  const float stopZ = Obj("LineRoot2/BufferStop").transform().position().z;
  EXPECT_NEAR(Obj("LineRoot2/Loco1").transform().position().z, stopZ - 8.0f, 0.5f) << "the train at the stop";
  // The player hangs on the line root here, not on a train as in an ordinary start.
  EXPECT_EQ(Player().transform().parent(), &Obj("LineRoot2").transform());
  EXPECT_LT(Vector3::Distance(Player().transform().position(), content::kBridgeStart), 0.2f);
  EXPECT_EQ(log.Count(LogLevel::Info, "Граф успешно загружен"), 1) << "the bots' graph still loads";

  FinalBattle& bridge = Get<FinalBattle>("LineRoot2/FinalFort/Bridge/BridgeTrigger");
  Interactive& hub = *scene().FindObjectOfType<Interactive>();
  EXPECT_EQ(hub._FinalBattle.get(), &bridge);
  // Nothing advances the line any more.
  const int stretches = scene().FindObjectOfType<ObjectSpawner>(true)->posPoint;
  // Beside and below the trigger's centre, and still inside its volume; the steps let the overlap
  // be noticed.
  Player().transform().SetPosition(bridge.transform().position() + Vector3{1.5f, -2.0f, 0});
  Step(3);
  EXPECT_TRUE(hub.isBridge);
  EXPECT_TRUE(hub.objInfoButton[Interactive::kBtnInteract]->IsShown());
  Input::SetKeyState(KeyCode::E, true);
  Step();
  Input::SetKeyState(KeyCode::E, false);
  EXPECT_TRUE(bridge.isTurn);
  // Read after the single frame that saw the key, so the clock must be written in the same frame
  // the defence starts.
  EXPECT_EQ(Obj("LineHUD/BridgeTimer").GetComponent<Text>()->text, "03:59");
  EXPECT_EQ(Plays("BridgeHorn"), 1);
  // Passing true also finds an inactive spawner; an unchanged posPoint shows that starting the
  // defence did not advance the line.
  EXPECT_EQ(scene().FindObjectOfType<ObjectSpawner>(true)->posPoint, stretches);
}

TEST_F(EncounterScene, AtTheBridgeTheRayLosingWhatItRestedOnHidesTheButtonButEStillStartsTheDefence) {
  Load("finale");
  FinalBattle& bridge = Get<FinalBattle>("LineRoot2/FinalFort/Bridge/BridgeTrigger");
  Interactive& hub = *scene().FindObjectOfType<Interactive>();
  ASSERT_TRUE(hub.enabled());
  Player().transform().SetPosition(bridge.transform().position() + Vector3{1.5f, -2.0f, 0});
  Step(3);
  ASSERT_TRUE(bridge.isReady);
  ASSERT_TRUE(hub.IsButtonShown(Interactive::kBtnInteract));

  // A revolver lying in the view: the ray rests on it, then it is gone from the ray.
  SceneObject& gun = content::PlaceWeapon(scene(), nullptr, content::WeaponKind::Revolver,
                                          hub.transform().position() + hub.transform().forward() * 1.2f);
  Step();
  ASSERT_EQ(hub.hitObject.get(), &gun);
  // The revolver is moved away, not destroyed, so the empty hitObject below comes from the ray
  // losing it and not from a dead reference.
  gun.transform().SetPosition(hub.transform().position() + Vector3{0, 0, -30});
  Step();
  EXPECT_EQ(hub.hitObject.get(), nullptr);
  EXPECT_FALSE(hub.IsButtonShown(Interactive::kBtnInteract)) << "the ray hides it, trigger or not";
  EXPECT_TRUE(hub.isBridge);
  // Readiness is kept apart from the button's visibility; if E depended on the button, the defence
  // could not start below.
  EXPECT_TRUE(bridge.isReady);
  EXPECT_FALSE(bridge.isTurn);

  Input::SetKeyState(KeyCode::E, true);
  Step();
  Input::SetKeyState(KeyCode::E, false);
  Step();
  EXPECT_TRUE(bridge.isTurn);
  EXPECT_EQ(Plays("BridgeHorn"), 1);
  // Compares the object itself, so an empty slot or another gun in it also passes.
  EXPECT_NE(hub.objHand[1].get(), &gun) << "E with nothing in the ray takes nothing";
}

TEST_F(EncounterScene, AnUnknownStartIsLoggedAndTheRunStartsAtTheStart) {
  Load("somewhere");
  EXPECT_EQ(log.Count(LogLevel::Warning, "game.start: \"somewhere\" is not a start"), 1);
  EXPECT_FLOAT_EQ(Obj("LineRoot1").transform().position().z, 0.0f);
  // Parented to the first train, unlike the finale start, which shows that the unknown name fell
  // back to the ordinary start.
  EXPECT_EQ(Player().transform().parent(), &Obj("LineRoot1/Loco1").transform());
}

}  // namespace
}  // namespace dl::test
