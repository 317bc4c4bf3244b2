// A gun as an item: binding at the first pick-up, selection, the order of the shot's tests, the fire
// interval across a switch-off, and unset references.
#include <functional>

#include "WeaponsFixture.h"

namespace dl::test::weapons {
namespace {

using GunTest = WeaponsTest;

// The intervals come from Prefs and are read when the gun starts, so each key is written or
// deleted before the gun is made and the frame runs.
TEST_F(GunTest, StartUpReadsTheStoredIntervalsTheDataAndFillsTheMagazine) {
  Prefs::SetFloat(PrefsKeys::SpeedShoot, 0.5f);
  Prefs::SetFloat(PrefsKeys::SpeedReload, 0.1f);
  Rifle& stored = LooseGun<Rifle>("Stored", 60);
  Frames(1);
  EXPECT_FLOAT_EQ(stored.speedShoot, 0.5f);
  EXPECT_FLOAT_EQ(stored.timeGunReload, 0.1f);
  EXPECT_EQ(stored.damage, 60);
  EXPECT_EQ(stored.currentAmmoInMagazine, 6);
  EXPECT_EQ(stored.clipShoot->name(), "shoot");

  // With the keys gone a gun falls back to 0.3 s between shots and 0.25 s per round. A second
  // rifle is needed because the first has already started with the stored values.
  Prefs::DeleteKey(PrefsKeys::SpeedShoot);
  Prefs::DeleteKey(PrefsKeys::SpeedReload);
  Rifle& missing = LooseGun<Rifle>("Missing");
  Frames(1);
  EXPECT_FLOAT_EQ(missing.speedShoot, 0.3f);
  EXPECT_FLOAT_EQ(missing.timeGunReload, 0.25f);
}

TEST_F(GunTest, TheFirstPickUpBindsForGoodAndEveryPickUpMakesTheGunNonPhysical) {
  Revolver& gun = GunInHand<Revolver>();
  SceneObject& o = gun.gameObject();
  // Remembered before the hub's holder is swapped below, so that a second binding would show up as
  // a changed pointer.
  Transform* firstHolder = hub->weapointRotPistol.get();
  EXPECT_EQ(gun._Interactive.get(), hub);
  EXPECT_EQ(gun.shootButton.get(), buttons[Interactive::kBtnAttack]);
  EXPECT_EQ(gun.reloadButton.get(), buttons[Interactive::kBtnReload]);
  EXPECT_EQ(gun._pooledObjects.size(), 4u);
  EXPECT_FALSE(o.GetComponent<Collider>()->enabled());
  EXPECT_TRUE(o.GetComponent<Rigidbody>()->isKinematic());
  Frames(1);
  hub->BulletAttack();
  // Waits past the 0.3 s fire interval. The one round fired takes the magazine from 6 to 5, a
  // value that a refill at the next pick-up would overwrite.
  Seconds(0.35f);

  hub->ButtonDrop();
  EXPECT_TRUE(o.GetComponent<Collider>()->enabled());
  EXPECT_FALSE(o.GetComponent<Rigidbody>()->isKinematic());
  // The hub now offers a different holder. The gun must go on using the first one, while its
  // collider and rigidbody are switched again at each pick-up.
  hub->weapointRotPistol = &Make("OtherHolder").transform();
  hub->TakeWeapon(o, 1);
  EXPECT_FALSE(o.GetComponent<Collider>()->enabled());
  EXPECT_TRUE(o.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(gun.weapointRotate.get(), firstHolder) << "the bindings of the first pick-up stay";
  EXPECT_EQ(gun.currentAmmoInMagazine, 5) << "the magazine stays too";
}

TEST_F(GunTest, SelectingShowsItsButtonsAmmoTextAndSight) {
  struct Case {
    // A callable, not a gun: the gun is made inside the loop, so each case begins only after the
    // gun before it has been dropped.
    std::function<Firearm&()> make;
    // The old pistol answers to the dismount button and the other three to the attack button, so
    // the expected button belongs to the case.
    int attackButton;
    const char* text;
  };
  const Case cases[] = {
      {[this]() -> Firearm& { return GunInHand<Revolver>(); }, Interactive::kBtnAttack, "6/24"},
      {[this]() -> Firearm& { return GunInHand<Shotgun>(); }, Interactive::kBtnAttack, "6/12"},
      {[this]() -> Firearm& { return GunInHand<Rifle>(); }, Interactive::kBtnAttack, "6/10"},
      {[this]() -> Firearm& { return GunInHand<OldPistol>(); }, Interactive::kBtnDismount, "6/24"},
  };
  for (const Case& c : cases) {
    Firearm& gun = c.make();
    SCOPED_TRACE(gun.TypeName());
    EXPECT_TRUE(hub->IsButtonShown(c.attackButton));
    EXPECT_TRUE(hub->IsButtonShown(Interactive::kBtnReload));
    EXPECT_EQ(hub->txtNumBullet->text, c.text);
    ASSERT_TRUE(hub->spHitCenter->sprite.has_value());
    EXPECT_EQ(hub->spHitCenter->sprite->name, "sight");
    // Dropping checks that both buttons are hidden again, and it also empties the hand for the
    // next case.
    hub->ButtonDrop();
    EXPECT_FALSE(hub->IsButtonShown(c.attackButton));
    EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnReload));
  }
}

TEST_F(GunTest, TheOldPistolLeavingTheHandClearsTheSightItSet) {
  OldPistol& pistol = GunInHand<OldPistol>();
  EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnAttack)) << "its attack button is [6]";
  Revolver& revolver = LooseGun<Revolver>("Revolver");
  Frames(1);
  // Uses DropItem on the object instead of the drop button, so the clearing of the sight is seen
  // on its own, before the revolver sets a new one.
  hub->DropItem(pistol.gameObject());  // pushed out of the slot, as taking the revolver does
  EXPECT_FALSE(hub->spHitCenter->sprite.has_value());
  hub->TakeWeapon(revolver.gameObject(), 1);
  EXPECT_EQ(hub->spHitCenter->sprite->name, "sight");
}

TEST_F(GunTest, TheDryClickIgnoresTheIntervalAndNothingAnswersDuringAReload) {
  Revolver& gun = LooseGun<Revolver>("Gun");
  // Set before the first frame because start-up fills the magazine from this maximum. One round is
  // then enough to reach the empty state with a single press.
  gun.maxAmmoInMagazine = 1;
  Frames(1);
  hub->TakeWeapon(gun.gameObject(), 1);
  hub->SelectItem(3);
  // Three presses without a frame between them: the first fires the only round, the other two
  // click. That gives one "shoot", two "clear" and the text 0/24, the reserve being untouched.
  hub->BulletAttack();
  hub->BulletAttack();  // inside the interval, magazine empty: the click all the same
  hub->BulletAttack();
  EXPECT_EQ(Plays("shoot"), 1);
  EXPECT_EQ(Plays("clear"), 2);
  EXPECT_EQ(hub->txtNumBullet->text, "0/24");

  hub->ButtonReload();
  // Two frames in, the holder is still being lowered and the magazine is still empty, so this
  // press would click if the reload did not block it.
  Frames(2);
  hub->BulletAttack();
  EXPECT_EQ(Plays("clear"), 2) << "no click during a reload";
  EXPECT_EQ(Plays("shoot"), 1);
}

TEST_F(GunTest, AShotInsideTheIntervalDoesNothingAndTheIntervalRunsOutAfterASwitchOff) {
  Revolver& gun = GunInHand<Revolver>();
  Frames(1);
  hub->BulletAttack();
  // Same frame as the first shot, with five rounds left: neither a shot nor a dry click may
  // follow, and the magazine stays at 5.
  hub->BulletAttack();
  EXPECT_EQ(Plays("shoot"), 1);
  EXPECT_EQ(gun.currentAmmoInMagazine, 5);
  // Slot 1 is the empty hands, so the gun is switched off while its interval is still running. The
  // 0.35 s wait outlasts the 0.3 s interval, and the shot after reselecting slot 3 shows that the
  // gun was released meanwhile.
  hub->SelectItem(1);
  Seconds(0.35f);
  hub->SelectItem(3);
  hub->BulletAttack();
  EXPECT_EQ(Plays("shoot"), 2) << "the delayed TimeOutShot survived the switch-off";
}

// Missing gun data or a missing camera is an error and stops the shot. A missing holder, text or
// trail only costs its own effect: a warning is logged and the shot still sounds.
TEST_F(GunTest, UnsetReferencesAreLoggedAndSkipped) {
  struct Case {
    const char* what;
    std::function<void(Firearm&)> unset;  // before the gun starts
    LogLevel level;
    const char* logged;
    int shots;  // shot sounds after one press
  };
  const Case cases[] = {
      {"gunData", [](Firearm& g) { g.gunData.reset(); }, LogLevel::Error, "gunData is not set", 0},
      {"camera", [this](Firearm&) { hub->cam.reset(); }, LogLevel::Error, "no camera", 0},
      {"holder", [this](Firearm&) { hub->weapointRotPistol.reset(); }, LogLevel::Warning, "no weapon holder", 1},
      {"text", [this](Firearm&) { hub->txtNumBullet.reset(); }, LogLevel::Warning, "no ammunition text", 1},
      {"trail", [](Firearm& g) { g.bulletTrail.reset(); }, LogLevel::Warning, "bulletTrail is not set", 1},
  };
  // Three of the cases clear references on the hub that the whole loop shares. They are put back
  // after each case, or one missing reference would spoil the cases that follow.
  struct {
    Ref<Camera> cam;
    Ref<Transform> weapointRotPistol;
    Ref<Text> txtNumBullet;
  } saved{hub->cam, hub->weapointRotPistol, hub->txtNumBullet};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new gun for each case, since bindings are made once at the first pick-up. The reference
    // has to be unset before that.
    Revolver& gun = LooseGun<Revolver>(std::string("Gun_") + c.what);
    c.unset(gun);
    // The recorder keeps counting across cases, so the shots of this case are the difference from
    // this value.
    const int before = Plays("shoot");
    log.Clear();
    Frames(1);
    hub->TakeWeapon(gun.gameObject(), 1);
    hub->SelectItem(3);
    hub->BulletAttack();
    Seconds(0.4f);
    // At least one, not exactly one: the same message may be logged at more than one step between
    // start-up and the shot.
    EXPECT_GE(log.Count(c.level, c.logged), 1);
    EXPECT_EQ(Plays("shoot") - before, c.shots);
    hub->cam = saved.cam;
    hub->weapointRotPistol = saved.weapointRotPistol;
    hub->txtNumBullet = saved.txtNumBullet;
  }
}

// The gun starts and fills its magazine but is never taken, so it has no hub. Shooting, reloading
// and interacting each log one warning, three in all, and leave the six rounds and the scene as
// they were.
TEST_F(GunTest, AGunReachedBeforeAnyHubTookItWarnsAndDoesNothing) {
  Revolver& gun = LooseGun<Revolver>("Unbound");
  Frames(1);
  gun.Shooting();
  gun.ReloadGun();
  gun.ObjectInteractive();
  EXPECT_EQ(log.Count(LogLevel::Warning, "before any hub took it"), 3);
  EXPECT_EQ(gun.currentAmmoInMagazine, 6);
  EXPECT_EQ(LastTrail(), nullptr);
}

}  // namespace
}  // namespace dl::test::weapons
