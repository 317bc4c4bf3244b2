// The vision cone: what the sight ray's hits decide, exits, the chase music's fades, the damage sound, and
// the trap spawner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "game/enemies/SpawnTrap.h"
#include "game/enemies/VisorAI.h"
#include "EncounterFixture.h"

namespace dl::test {
namespace {

// The eye at (0, 2, 0) looks down +z; the cone is a convex box trigger ahead of it; the player is a
// kinematic sphere tagged "Player" at (0, 2, 8), so the sight ray ends at its centre.
class VisorTest : public EncounterTest {
 protected:
  // Builds the scene without running a frame, so a test can still move the player or set the fade
  // before the cone first notices anything.
  void SetUp() override {
    EncounterTest::SetUp();
    SceneObject& enemyObj = Make("Enemy");
    enemy = &enemyObj.AddComponent<Enemy1>();
    enemy->SetEnabled(false);  // only its sighting flag matters here
    eye = &Make("Eye");
    eye->transform().SetPosition({0, 2, 0});
    SceneObject& cone = Make("Cone");
    // Keeps the cone itself off the layers of visorPlayer, so the sight ray can't hit it.
    cone.SetLayer(Layers::IgnoreRaycast);
    cone.transform().SetPosition({0, 2, 6});
    // Long enough to hold the player at z 8 but not at z 30, the two places the tests move it
    // between to cause an enter or an exit.
    cone.transform().SetLocalScale({6, 4, 10});
    coneShape = &cone.AddComponent<MeshCollider>(Mesh::Cube(), true);
    coneShape->SetIsTrigger(true);
    visor = &cone.AddComponent<VisorAI>();
    visor->tagTarget = "Player";
    visor->agent = eye;
    visor->Enemy1 = enemy;
    visor->col = coneShape;
    // Only these two layers can be hit by the sight ray. Tests put an object on Default to hide it
    // from the ray.
    visor->visorPlayer = Layers::Bit(Layers::Player) | Layers::Bit(Layers::Walls);
    music = &cone.AddComponent<AudioSource>();
    // The music has to start through a sighting, otherwise the isPlaying checks would prove
    // nothing.
    music->playOnAwake = false;
    music->loop = true;
    music->clip = AudioClips::Tone("Chase", 220, 4.0f);
    visor->sound = music;
    visor->clipDamage = AudioClips::Click("Hurt");
    target = &Make("Player");
    target->SetTag("Player");
    target->SetLayer(Layers::Player);
    target->transform().SetPosition({0, 2, 8});
    target->AddComponent<SphereCollider>(0.5f);
    // Kinematic, so the player stays where a test puts it, while its body still lets the trigger
    // report it.
    target->AddComponent<Rigidbody>().SetIsKinematic(true);
  }
  /// Enough frames for two physics steps.
  void Physics() { Step(3); }

  Enemy1* enemy = nullptr;
  SceneObject* eye = nullptr;
  MeshCollider* coneShape = nullptr;
  VisorAI* visor = nullptr;
  AudioSource* music = nullptr;
  SceneObject* target = nullptr;
};

// Several cases share a scene and differ only in the flag set beforehand. Such a pair tells a rule
// that keeps the old value from one that writes a fixed value.
TEST_F(VisorTest, TheSightRaysHitsDecideInOrderWallFirstThenTheLastHit) {
  struct Blocker {
    float z;
    const char* tag;
  };
  struct Case {
    const char* name;
    std::vector<Blocker> between;
    bool targetOnMask;
    bool before;
    bool after;
  };
  // An "Untagged" box on the Walls layer counts as a wall, a "Props" box does not. The player's
  // sphere starts at z 7.5 and the ray ends at 8, so a box at 4 is hit before the target and one
  // at 7.8 after it, which makes the box the last hit.
  const std::vector<Case> cases = {
      {"a wall before the target blocks", {{4, "Untagged"}}, true, true, false},
      {"a wall among other hits blocks", {{3, "Props"}, {4, "Untagged"}}, true, true, false},
      {"the target last sees", {{4, "Props"}}, true, false, true},
      {"the target not last keeps a sighting", {{7.8f, "Props"}}, true, true, true},
      {"the target not last keeps no sighting", {{7.8f, "Props"}}, true, false, false},
      {"neither wall nor target keeps a sighting", {{4, "Props"}}, false, true, true},
      {"neither wall nor target keeps no sighting", {{4, "Props"}}, false, false, false},
      {"no hit at all decides by the target's own tag", {}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // On Default the ray misses the player, but the cone still notices it, since the trigger goes
    // by tag.
    target->SetLayer(c.targetOnMask ? Layers::Player : Layers::Default);
    std::vector<SceneObject*> made;
    for (const Blocker& b : c.between) made.push_back(&StaticBox("Blocker", {0, 2, b.z}, {2, 2, 0.1f}, Layers::Walls, b.tag));
    enemy->isVisible = c.before;
    Physics();
    EXPECT_EQ(enemy->isVisible, c.after);
    // The target is remembered even when the view to it is blocked.
    EXPECT_EQ(visor->target.get(), target);
    // The extra frame lets the boxes go before the next case casts its ray.
    for (SceneObject* o : made) scene().Destroy(o);
    Step();
  }
}

// The box stands where the wall of the first case above blocks the view; its layer alone makes the
// difference.
TEST_F(VisorTest, ALayerOutsideTheMaskNeverBlocks) {
  StaticBox("Ground", {0, 2, 4}, {2, 2, 0.1f}, Layers::Default);  // untagged, but not on visorPlayer
  Physics();
  EXPECT_TRUE(enemy->isVisible);
}

TEST_F(VisorTest, AnyExitClearsTheSightingUntilTheNextStayInSight) {
  Physics();
  ASSERT_TRUE(enemy->isVisible);
  SceneObject& other = Make("Crate");
  other.SetTag("Props");
  BoxCollider& crate = other.AddComponent<BoxCollider>();
  // The crate never was in the cone and is not the target, yet its exit clears the flag. The
  // player is still inside, so the next physics steps set it again.
  visor->OnTriggerExit(crate);
  EXPECT_FALSE(enemy->isVisible);
  Physics();
  EXPECT_TRUE(enemy->isVisible);

  target->transform().SetPosition({0, 2, 30});  // the player leaves the cone
  Physics();
  EXPECT_FALSE(enemy->isVisible);
  // A second round shows that no late stay event brings the sighting back.
  Physics();
  EXPECT_FALSE(enemy->isVisible);
}

TEST_F(VisorTest, TheChaseMusicFadesInOverTwoSecondsAndOutFromFullVolumeWhateverItWas) {
  // Starts the player outside, so the enter event and the fade begin at a known moment.
  target->transform().SetPosition({0, 2, 30});
  Physics();
  target->transform().SetPosition({0, 2, 8});
  Physics();
  ASSERT_TRUE(music->isPlaying());
  StepSeconds(1.0f);
  // Half of the two seconds gives half the volume; the margin covers the frames already spent in
  // Physics.
  EXPECT_NEAR(music->volume, 0.5f, 0.06f);
  target->transform().SetPosition({0, 2, 30});
  Physics();
  // The volume was about 0.5 a moment ago, so a value above 0.9 means the fade out jumped to 1
  // before falling.
  EXPECT_GT(music->volume, 0.9f) << "the fade out starts from full volume";
  StepSeconds(1.0f);
  EXPECT_NEAR(music->volume, 0.5f, 0.06f);
  // Together with the second before it this passes the two seconds, and the source is stopped as
  // well as silent.
  StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(music->volume, 0.0f);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(VisorTest, AFadeOfNoLengthJumpsToItsEnd) {
  // Neither length leaves any time to fade, so the end volume must be there within the three
  // frames of Physics. Each pass ends with the player outside, which lets the next one begin with
  // a fresh enter.
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    visor->fadeDuration = duration;
    target->transform().SetPosition({0, 2, 8});
    Physics();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, 1.0f);
    target->transform().SetPosition({0, 2, 30});
    Physics();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
  }
}

TEST_F(VisorTest, TheDamageSoundSilencesAndBlindsTheConeOnlyWhileItsSourceIsEnabled) {
  Physics();
  ASSERT_TRUE(music->isPlaying());
  // With its source off, DamageSound must change nothing: no sound, no cleared sighting, and a
  // cone that still works.
  music->SetEnabled(false);
  visor->DamageSound();
  EXPECT_TRUE(enemy->isVisible);
  EXPECT_TRUE(coneShape->enabled());
  EXPECT_EQ(AudioSystem::Current().recorder().Count("Hurt"), 0);

  music->SetEnabled(true);
  // Runs the music again first, so that its silence below is the work of DamageSound and not of
  // the switch-off above.
  music->Play();
  visor->DamageSound();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FALSE(enemy->isVisible);
  EXPECT_FALSE(coneShape->enabled());
  EXPECT_EQ(AudioSystem::Current().recorder().Count("Hurt"), 1);
  // The player still stands in the cone, but the disabled collider reports no stay that could set
  // the flag again.
  Physics();
  EXPECT_FALSE(enemy->isVisible) << "a blind cone sees nothing";
}

// ---------------------------------------------------------------- the trap spawner

TEST_F(EncounterTest, EveryTrapResetMakesOneCopyThreeSecondsLaterAtTheSpawnersPoseAtTheTop) {
  SceneObject& holder = Make("Holder");
  holder.transform().SetPosition({5, 0, 0});
  SceneObject& spawnerObj = Make("TrapSpawner", &holder);
  // Under a holder at (5, 0, 0) this is (6, 0, 2) in the world, so a copy placed by the local
  // position would show up as wrong.
  spawnerObj.transform().SetLocalPosition({1, 0, 2});
  spawnerObj.transform().SetLocalEulerAngles({0, 90, 0});
  SpawnTrap& spawner = spawnerObj.AddComponent<SpawnTrap>();
  spawner.trap = MakeTemplate("Snare", [](SceneObject&) {});
  // Looks at root objects only, so a copy hung under the holder would not be counted.
  auto copies = [&] {
    int n = 0;
    for (SceneObject* o : scene().roots()) n += o->name() == "Snare";
    return n;
  };
  // The two resets come one second apart and fall due at 3 and 4 seconds. The checks at 2.9, 3.1
  // and 4.1 seconds expect 0, 1 and 2 copies, so the second call neither replaces nor delays the
  // first.
  spawner.ResetTrap();
  StepSeconds(1.0f);
  spawner.ResetTrap();
  StepSeconds(1.9f);
  EXPECT_EQ(copies(), 0);
  StepSeconds(0.2f);
  EXPECT_EQ(copies(), 1);
  StepSeconds(1.0f);
  EXPECT_EQ(copies(), 2);
  for (SceneObject* o : scene().roots()) {
    if (o->name() != "Snare") continue;
    EXPECT_EQ(o->transform().parent(), nullptr);
    EXPECT_LT(Vector3::Distance(o->transform().position(), {6, 0, 2}), 1e-4f);
    EXPECT_NEAR(o->transform().eulerAngles().y, 90.0f, 0.01f);
  }
}

}  // namespace
}  // namespace dl::test
