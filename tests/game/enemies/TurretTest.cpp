// The two turrets: the shared target loop (search, pruning, shooting), the fixed turret's shots and
// switch-off, the portable turret's switches and crates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/ui/Text.h"
#include "game/enemies/BulletsTurrel.h"
#include "game/enemies/TurrellPlayer.h"
#include "game/enemies/TurretController.h"
#include "EncounterFixture.h"

namespace dl::test {
namespace {

// Gives both turret types the same rig, so one set of tests can drive either: an own text for the
// ammo count, an audio source and a click named TurretShot. Shots are then counted in the audio
// recorder, and hits on the CountingBot objects the tests place around the turret.
class TurretTest : public EncounterTest {
 protected:
  // The fields are filled once AddComponent has returned, and no frame runs in here, so a test can
  // still change them, such as clearing txtBullet, before its first Step.
  template <class T> T& MakeTurret(const std::string& name, Vector3 at = {}) {
    SceneObject& o = Make(name);
    o.transform().SetPosition(at);
    T& t = o.template AddComponent<T>();
    t.txtBullet = &Make(name + "Text").AddComponent<Text>();
    AudioSource& src = o.template AddComponent<AudioSource>();
    src.playOnAwake = false;
    t.audioSource = &src;
    t.shootSound = AudioClips::Click("TurretShot");
    return t;
  }
  // Counts by clip name, so the shots of two turrets in one scene would add up to one number.
  static int Shots() { return AudioSystem::Current().recorder().Count("TurretShot"); }
};

// ---------------------------------------------------------------- the target loop

TEST_F(TurretTest, OnlyEnemiesOnTransparentFxWithinTheRadiusAreTargeted) {
  TurretController& turret = MakeTurret<TurretController>("Turret");
  // The untagged bot and the one on another layer stand at distance 5, closer than this one at 6,
  // so their tag or layer must be what keeps them out. Only the bot at 11 is left out for its
  // distance.
  CountingBot& near = Bot("Near", {6, 0, 0});
  CountingBot& untagged = Bot("Untagged", {0, 0, 5}, "Untagged");
  CountingBot& otherLayer = Bot("OtherLayer", {0, 0, -5}, "Enemy", Layers::Default);
  CountingBot& far = Bot("Far", {11, 0, 0});
  Step();
  ASSERT_EQ(turret.targets.size(), 1u);
  EXPECT_EQ(turret.targets[0].get(), &near.transform());
  StepSeconds(20.0f);
  EXPECT_GT(near.turretDamage, 0);
  for (CountingBot* b : {&untagged, &otherLayer, &far}) EXPECT_EQ(b->turretDamage, 0) << b->gameObject().name();
  EXPECT_EQ(near.weaponDamage, 0) << "turrets hit through EventDamageTurel only";
}

TEST_F(TurretTest, ShotsOfTwentyFiveComeOnePointFiveSecondsApartFromTheFrameTheTargetIsFound) {
  TurretController& turret = MakeTurret<TurretController>("Turret");
  // Lets the turret search an empty scene for a while, so the shots below are timed from finding
  // the bot and not from the turret's own start.
  Step(30);
  CountingBot& bot = Bot("Bot", {3, 0, 0});
  StepSeconds(5.0f);
  // Shots at about 0, 1.5, 3 and 4.5 seconds fit into the five; asking for three leaves room for
  // the delay until the bot is found.
  ASSERT_GE(bot.turretHitTimes.size(), 3u);
  EXPECT_EQ(bot.turretDamage, 25 * static_cast<int>(bot.turretHitTimes.size()));
  // A shot can land only on a frame, so each gap may be off by one and a half frames at 60 a
  // second, 0.025 seconds.
  for (size_t i = 1; i < bot.turretHitTimes.size(); ++i)
    EXPECT_NEAR(bot.turretHitTimes[i] - bot.turretHitTimes[i - 1], turret.timeReload, 1.5f / 60.0f);
  // Every hit costs one round of the starting 100: four hits leave "96".
  EXPECT_EQ(turret.txtBullet->text, std::to_string(100 - static_cast<int>(bot.turretHitTimes.size())));
  EXPECT_EQ(Shots(), static_cast<int>(bot.turretHitTimes.size()));
}

TEST_F(TurretTest, BuffersOfThirtyAndTwentyReportThatManyOfTwentyFiveEnemies) {
  TurretController& fixed = MakeTurret<TurretController>("Fixed");
  TurrellPlayer& portable = MakeTurret<TurrellPlayer>("Portable", {0, 0, 0.5f});
  // The remainder gives x and the whole division gives z, each from -2 to 2: bot 0 stands at (-2,
  // -2) and bot 24 at (2, 2). This close to both turrets, the buffer size and not the reach
  // decides how many are reported.
  for (int i = 0; i < 25; ++i) Bot("Bot" + std::to_string(i), {static_cast<float>(i % 5) - 2, 0, static_cast<float>(i / 5) - 2});
  // The portable turret searches only after being switched on; the fixed one needs no call.
  portable.TurrelOn();
  Step();
  EXPECT_EQ(fixed.targets.size(), 25u);
  EXPECT_EQ(portable.targets.size(), 20u);
}

TEST_F(TurretTest, ATargetWalkingOutOfRangeIsStillShot) {
  MakeTurret<TurretController>("Turret");
  CountingBot& bot = Bot("Bot", {4, 0, 0});
  StepSeconds(0.5f);
  // Range matters when the search runs, not for an entry already in the list, so this bot keeps
  // being hit at distance 60.
  bot.transform().SetPosition({60, 0, 0});
  // The first shot may have landed already, so the damage is measured from here. Four seconds hold
  // at least two more shots, 2 * 25 = 50.
  const int before = bot.turretDamage;
  StepSeconds(4.0f);
  EXPECT_GE(bot.turretDamage - before, 50);
}

TEST_F(TurretTest, WhenTheFirstTargetDiesTheNextEntryIsShotWithoutANewSearch) {
  TurretController& turret = MakeTurret<TurretController>("Turret");
  CountingBot& first = Bot("First", {2, 0, 0});
  CountingBot& second = Bot("Second", {3, 0, 0});
  Step();
  ASSERT_EQ(turret.targets.size(), 2u);
  CountingBot& late = Bot("Late", {1, 0, 0});  // only a new search would find it
  StepSeconds(0.5f);
  scene().Destroy(&first.gameObject());
  StepSeconds(3.5f);
  EXPECT_GT(second.turretDamage, 0);
  EXPECT_EQ(late.turretDamage, 0);
  // Switching a bot off drops it from the list just as destroying it does. With both entries gone
  // the turret has to search, and that search finds Late.
  second.gameObject().SetActive(false);
  StepSeconds(3.5f);
  EXPECT_GT(late.turretDamage, 0) << "an empty list searches again";
}

TEST_F(TurretTest, AFirstTargetWithoutTheDamageContractHoldsTheTurretForFree) {
  TurretController& turret = MakeTurret<TurretController>("Turret");
  // Has the tag, layer and collider the search asks for, but no component that takes turret
  // damage.
  SceneObject& dummy = Make("Dummy");
  dummy.SetTag("Enemy");
  dummy.SetLayer(Layers::TransparentFX);
  dummy.AddComponent<SphereCollider>(0.5f);
  // The search runs before the bot exists, so the dummy is the sole entry. It stays valid and is
  // not pruned, hence no new search, no shot and no round spent.
  Step();
  CountingBot& bot = Bot("Bot", {2, 0, 0});
  StepSeconds(10.0f);
  EXPECT_EQ(bot.turretDamage, 0);
  EXPECT_EQ(turret.currentAmmo, 100);
  EXPECT_EQ(Shots(), 0);
}

TEST_F(TurretTest, AFirstTargetSwitchedOffSinceTheSearchIsNotShot) {
  TurretController& turret = MakeTurret<TurretController>("Turret");
  turret.SetEnabled(false);  // driven by hand here
  CountingBot& bot = Bot("Bot", {2, 0, 0});
  Step();
  turret.currentAmmo = 10;
  turret.DetectTargets();
  ASSERT_EQ(turret.targets.size(), 1u);
  // Falls between DetectTargets and Shoot on purpose: the entry is still listed when Shoot runs,
  // so Shoot itself has to check that the target is active.
  bot.gameObject().SetActive(false);
  turret.Shoot();
  EXPECT_EQ(bot.turretDamage, 0);
  EXPECT_EQ(turret.currentAmmo, 10);
  EXPECT_EQ(Shots(), 0);
}

TEST_F(TurretTest, ATurretWithoutItsTextLogsOnceAndShootsOn) {
  TurretController& turret = MakeTurret<TurretController>("Turret");
  turret.txtBullet = nullptr;
  CountingBot& bot = Bot("Bot", {2, 0, 0});
  StepSeconds(5.0f);
  EXPECT_GE(bot.turretDamage, 75);
  // At least three shots, 75 / 25, each had a count to show, yet the warning comes once.
  EXPECT_EQ(log.Count(LogLevel::Warning, "txtBullet is not set"), 1);
}

// ---------------------------------------------------------------- the fixed turret

TEST_F(TurretTest, TheFixedTurretFiresItsHundredthShotThenShowsZeroAndStopsForGood) {
  TurretController& turret = MakeTurret<TurretController>("Turret");
  Step();
  EXPECT_EQ(turret.txtBullet->text, "100");
  CountingBot& bot = Bot("Bot", {2, 0, 0});
  // A hundred shots have 99 gaps, so the last falls at about 148.5 seconds. The extra second
  // covers the start, and the longer frames keep the run short.
  StepSeconds(99 * 1.5f + 1.0f, 0.05f);
  EXPECT_EQ(bot.turretDamage, 100 * 25);
  EXPECT_EQ(turret.txtBullet->text, "0");
  EXPECT_FALSE(turret.enabled());
  EXPECT_FALSE(scene().IsRoutineRunning(turret._shootRoutine));
  EXPECT_FALSE(scene().IsRoutineRunning(turret._detectRoutine));
  // Long enough for six more shots if either loop had survived.
  StepSeconds(10.0f, 0.05f);
  EXPECT_EQ(bot.turretDamage, 100 * 25);
}

TEST_F(TurretTest, DisableScriptStopsTheFixedTurretForGood) {
  TurretController& turret = MakeTurret<TurretController>("Turret");
  CountingBot& bot = Bot("Bot", {2, 0, 0});
  StepSeconds(2.0f);
  turret.DisableScript();
  const int hits = bot.turretDamage;
  turret.SetEnabled(true);  // nothing starts the loops again
  StepSeconds(5.0f);
  EXPECT_EQ(bot.turretDamage, hits);
}

// ---------------------------------------------------------------- the portable turret

TEST_F(TurretTest, ThePortableTurretShootsOnlyWhileOnAndKeepsItsShotsAndTargetsWhenOff) {
  TurrellPlayer& turret = MakeTurret<TurrellPlayer>("Portable");
  CountingBot& bot = Bot("Bot", {2, 0, 0});
  turret.TurrelOff();  // the hub's first call, before the first pick-up: nothing to stop
  StepSeconds(3.0f);
  EXPECT_EQ(bot.turretDamage, 0);
  EXPECT_FALSE(turret.isActive);

  turret.TurrelOn();
  EXPECT_TRUE(turret.isActive);
  EXPECT_EQ(turret.txtBullet->text, "40");
  // Shots at about 0 and 1.5 seconds take the count from 40 to 38.
  StepSeconds(2.0f);
  EXPECT_EQ(turret.currentAmmo, 38);
  turret.TurrelOff();
  StepSeconds(5.0f);
  EXPECT_EQ(turret.currentAmmo, 38);
  EXPECT_EQ(turret.targets.size(), 1u);

  turret.TurrelOn();
  // Far shorter than the reload time, so this shot can't have waited for an interval or been held
  // back by the one before the switch-off.
  StepSeconds(0.1f);
  EXPECT_EQ(turret.currentAmmo, 37) << "on again, it shoots its kept target at once";
  EXPECT_EQ(turret.txtBullet->text, "37");
}

TEST_F(TurretTest, CratesRefillThePortableTurretByTwentyFiveUpToAHundredAndAreUsedUpEvenWhenItIsOff) {
  TurrellPlayer& turret = MakeTurret<TurrellPlayer>("Portable");
  turret.gameObject().AddComponent<BoxCollider>(Vector3{1, 1, 1});
  // The crates need something solid to strike, and a kinematic body is not pushed away by them.
  turret.gameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
  turret.clipReload = AudioClips::Click("Reload");
  Step();
  // From 40 the counts go to 65 and 90; the third crate would make 115 and is cut to 100, and the
  // fourth is used up though nothing is missing.
  for (const char* expected : {"65", "90", "100", "100"}) {
    SCOPED_TRACE(expected);
    SceneObject& crate = Make("Crate");
    crate.transform().SetPosition({0, 2, 0});
    crate.AddComponent<BoxCollider>(Vector3{0.4f, 0.4f, 0.4f});
    crate.AddComponent<Rigidbody>();
    crate.AddComponent<BulletsTurrel>();
    // Turns false once the crate is destroyed, which a plain reference could not show.
    Ref<SceneObject> ref(&crate);
    StepSeconds(1.5f);
    EXPECT_FALSE(ref) << "the crate is used up";
    EXPECT_EQ(turret.txtBullet->text, expected);
  }
  EXPECT_EQ(AudioSystem::Current().recorder().Count("Reload"), 4);
  EXPECT_FALSE(turret.isActive);

  SceneObject& rock = Make("Rock");  // anything else that strikes it stays
  rock.transform().SetPosition({0, 2, 0});
  rock.AddComponent<BoxCollider>(Vector3{0.4f, 0.4f, 0.4f});
  rock.AddComponent<Rigidbody>();
  Ref<SceneObject> rockRef(&rock);
  StepSeconds(1.5f);
  EXPECT_TRUE(rockRef);
  EXPECT_EQ(turret.currentAmmo, 100);
}

}  // namespace
}  // namespace dl::test
