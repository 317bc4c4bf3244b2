// The weapons as the real game scene holds them: the yard's items, the old pistol bound at the start, the
// dummies, the shared "Sound" object, the bandages, and no trigger on a layer the shots strike.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Content.h"
#include "content/WeaponsRig.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/camrig/VirtualCamera.h"
#include "engine/core/Settings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/line/BaseFire.h"
#include "game/line/ObjectSpawner.h"
#include "game/meta/PrefsKeys.h"
#include "game/player/Contracts.h"
#include "game/player/Interactive.h"
#include "game/weapons/Axe.h"
#include "game/weapons/Bandage.h"
#include "game/weapons/DinamiteStart.h"
#include "game/weapons/OldPistol.h"
#include "game/weapons/Revolver.h"
#include "game/weapons/Rifle.h"
#include "game/weapons/Shotgun.h"
#include "game/weapons/WeaponContracts.h"
#include "support/EngineFixture.h"

namespace dl {
namespace {

// Runs against the real game scene and checks that the weapons, dummies, fires and bandages in it
// are wired the way the game code needs. Before a test body, the fixture registers the scenes,
// opens a temporary preference store, loads the scene and finds the Interactive hub, in that
// order. Tests then reach objects by scene path, tag or component, and drive them through the hub,
// key input, button events or direct contract calls. Because game state moves on in frames,
// results are read after stepping the engine wherever physics, input or timed effects are
// involved.
class WeaponsRigTest : public test::EngineTest {
 protected:
  void SetUp() override {
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);
    // Opened before the load because the katana's state at the start of a run depends on a stored
    // key. With an empty store it starts switched off, as the yard test expects.
    Prefs::OpenTemporary();
    ASSERT_TRUE(engine.LoadSceneNow(content::kGameScene));
    Step(2);
    hub = scene().FindObjectOfType<Interactive>();
    ASSERT_NE(hub, nullptr);
  }
  // An empty name returns the Weapons parent itself, which lets a test walk its children.
  SceneObject* Yard(const std::string& name) {
    return scene().FindByPath("LineRoot1/SampleYard/Plots/Weapons" + (name.empty() ? "" : "/" + name));
  }
  SceneObject* Lane(const std::string& name) { return scene().FindByPath("LineRoot1/SampleYard/Plots/Targets/" + name); }
  /// Stands the player's feet at `feet` and turns the view until the hub's ray points at `target`.
  void LookAt(Vector3 feet, Vector3 target) {
    // A failed ASSERT in here leaves only this helper, so callers still have to check what the
    // hub's ray hit.
    SceneObject* player = scene().FindWithTag("Player");
    VirtualCamera* vcam = scene().FindObjectOfType<VirtualCamera>();
    ASSERT_TRUE(player && vcam);
    // Detached first, so that a moving parent cannot carry the player away from `feet` during the
    // steps.
    player->transform().SetParent(nullptr, true);
    for (int pass = 0; pass < 2; ++pass) {  // the eye moves a little as the view turns
      player->transform().SetPosition(feet);
      Step(2);
      // Measured from the hub, not from the feet, and again in the second pass, because the first
      // turn shifts the hub slightly.
      const Vector3 to = target - hub->transform().position();
      // Yaw is zero along +z and grows towards +x: an offset of (1, 0, 1) gives 45 degrees.
      vcam->SetHorizontalAngle(Mathf::Atan2(to.x, to.z) * Mathf::Rad2Deg);
      // Pitch is positive downwards, hence the negated y: a target 1 below and 1 away horizontally
      // gives 45 degrees.
      vcam->SetVerticalAngle(Mathf::Atan2(-to.y, Vector2(to.x, to.z).magnitude()) * Mathf::Rad2Deg);
      Step(2);
    }
  }
  // Holds the key for one step and releases it for another, so the key is up again before the next
  // call.
  void PressE() {
    Input::SetKeyState(KeyCode::E, true);
    Step();
    Input::SetKeyState(KeyCode::E, false);
    Step();
  }
  Interactive* hub = nullptr;
};

TEST_F(WeaponsRigTest, TheYardLaysOutEveryHandItemLooseWithTheKatanaOff) {
  struct Item {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing. It lets
    // one loop check a different component type per row.
    bool (*kind)(SceneObject&);
    bool active;
  };
  const Item items[] = {
      {"Revolver", [](SceneObject& o) { return o.GetComponent<Revolver>() != nullptr; }, true},
      {"Rifle", [](SceneObject& o) { return o.GetComponent<Rifle>() != nullptr; }, true},
      {"Shotgun", [](SceneObject& o) { return o.GetComponent<Shotgun>() != nullptr; }, true},
      {"Axe", [](SceneObject& o) { return o.GetComponent<Axe>() != nullptr; }, true},
      {"Torch", [](SceneObject& o) { return o.GetComponent<Axe>() != nullptr; }, true},
      {"Dynamite", [](SceneObject& o) { return o.GetComponent<DinamiteStart>() != nullptr; }, true},
      {"Katana", [](SceneObject& o) { return o.GetComponent<Axe>() != nullptr; }, false},
  };
  for (const Item& i : items) {
    SCOPED_TRACE(i.name);
    // The lookup has to find inactive objects too, as the Katana row expects an object that is
    // switched off.
    SceneObject* o = Yard(i.name);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(i.kind(*o));
    EXPECT_NE(o->GetComponent<IItem>(), nullptr);
    EXPECT_EQ(o->tag(), "Inter");
    EXPECT_EQ(o->layer(), Layers::Interactive);
    EXPECT_EQ(o->activeSelf(), i.active);
    EXPECT_EQ(o->GetComponent<Collider>()->enabled(), i.active) << "the katana's collider waits for the reward";
    EXPECT_FALSE(o->GetComponent<Rigidbody>()->isKinematic());
  }
  int sticks = 0;
  // Both sticks are found by component, because a lookup by name yields a single object. Only
  // direct children of the Weapons parent are counted.
  for (int i = 0; i < Yard("")->ChildCount(); ++i) sticks += Yard("")->Child(i)->GetComponent<DinamiteStart>() != nullptr;
  EXPECT_EQ(sticks, 2);
  EXPECT_EQ(hub->currentAmmoTotalRevolver, 24);
  EXPECT_EQ(hub->currentAmmoTotalShotgun, 12);
  EXPECT_EQ(hub->currentAmmoTotalRifle, 10);
  SceneObject* sound = scene().FindWithTag("Sound");
  ASSERT_NE(sound, nullptr);
  EXPECT_NE(sound->GetComponent<AudioSource>(), nullptr);
  // A revolver by the start, and the forts keep a rifle and dynamite in their yards.
  SceneObject* crate = scene().FindByPath("LineRoot1/StartCrate");
  ASSERT_NE(crate, nullptr);
  EXPECT_NE(crate->GetComponentInChildren<Revolver>(), nullptr);
  SceneObject* fort = scene().FindByPath("LineRoot1/Fort0");
  ASSERT_NE(fort, nullptr);
  EXPECT_NE(fort->GetComponentInChildren<Rifle>(true), nullptr);
  EXPECT_NE(fort->GetComponentInChildren<DinamiteStart>(true), nullptr);
}

TEST_F(WeaponsRigTest, EveryTownsBenchHoldsAShotgunAndAnAxeThatETakesIntoTheirSlots) {
  // A town as the line places one: from the city template, under the world root, facing back.
  ObjectSpawner& line = *scene().FindObjectOfType<ObjectSpawner>();
  ASSERT_TRUE(line.cityPrefabs && line.parrentGame);
  SceneObject* town = scene().Instantiate(line.cityPrefabs, {120, 0, 100}, Quaternion::Euler(0, 180, 0),
                                          line.parrentGame.get());
  ASSERT_NE(town, nullptr);
  // The weapons are not kinematic, so they need time to come to rest before their positions mean
  // anything.
  StepSeconds(1.0f);  // the weapons settle on the bench
  struct Case {
    const char* kind;
    SceneObject* weapon;
    int slot;
    Transform* point;
  };
  Shotgun* shotgun = town->GetComponentInChildren<Shotgun>();
  Axe* axe = town->GetComponentInChildren<Axe>();
  ASSERT_TRUE(shotgun && axe);
  // With exactly one of each, the pointers fetched above cannot refer to some other weapon in the
  // town.
  EXPECT_EQ(town->GetComponentsInChildren<Shotgun>().size(), 1u);
  EXPECT_EQ(town->GetComponentsInChildren<Axe>().size(), 1u);
  // The slot is the index into the hub's objHand, and the point is the transform the weapon must
  // hang from once taken. The slots differ, so the axe can be taken while the shotgun is still
  // held.
  const Case cases[] = {{"shotgun", &shotgun->gameObject(), 2, hub->pointItemShotgun.get()},
                        {"axe", &axe->gameObject(), 0, hub->pointItemMellee.get()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SceneObject& w = *c.weapon;
    EXPECT_EQ(w.tag(), "Inter");
    EXPECT_EQ(w.layer(), Layers::Interactive);
    EXPECT_NE(w.GetComponent<IItem>(), nullptr);
    EXPECT_FALSE(w.GetComponent<Rigidbody>()->isKinematic());
    // Still on the bench before the saloon, not fallen through or rolled off it.
    const Vector3 local = town->transform().InverseTransformPoint(w.transform().position());
    // Compared in the town's own space, so the figures hold wherever the town is placed and
    // however it is turned.
    EXPECT_NEAR(local.x, 3.0f, 0.5f);
    EXPECT_NEAR(local.z, 41.0f, 1.0f);
    EXPECT_GT(local.y, 0.75f);
    // The player stands in front of the bench on the street's side and looks at it: E takes it.
    const Vector3 target = w.GetComponent<Collider>()->bounds().center;
    // The feet go 1.6 units to the side of the bench's x of 3, level with the weapon in z.
    LookAt(town->transform().TransformPoint({1.4f, 0.05f, local.z}), target);
    // Checked before the key press, so a blocked view fails here and names the object in the way.
    ASSERT_EQ(hub->hitObject.get(), &w) << (hub->hitObject ? hub->hitObject->Path() : std::string("nothing"));
    EXPECT_TRUE(hub->IsButtonShown(Interactive::kBtnInteract));
    PressE();
    EXPECT_EQ(hub->objHand[static_cast<size_t>(c.slot)].get(), &w);
    EXPECT_EQ(w.transform().parent(), c.point);
    EXPECT_EQ(w.layer(), Layers::Hand);
    EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnInteract));
  }
}

// The key must be in the store before the scene is loaded again, so this test repeats the
// fixture's load. The hub found in SetUp belongs to the earlier load and is not used here.
TEST_F(WeaponsRigTest, AnUnlockedKatanaIsOnWithItsColliderAtTheStartOfARun) {
  Prefs::OpenTemporary();
  Prefs::SetInt(PrefsKeys::BonusKatana, 1);
  ASSERT_TRUE(engine.LoadSceneNow(content::kGameScene));
  Step(2);
  SceneObject* katana = Yard("Katana");
  ASSERT_NE(katana, nullptr);
  EXPECT_TRUE(katana->activeSelf());
  EXPECT_TRUE(katana->GetComponent<Collider>()->enabled());
  EXPECT_NE(katana->GetComponent<Axe>(), nullptr);
}

TEST_F(WeaponsRigTest, TheTorchLightsItsFlameWhenSelectedAndTheFlameLightsDynamite) {
  SceneObject* torch = Yard("Torch");
  ASSERT_NE(torch, nullptr);
  SceneObject* flame = torch->transform().Find("Flame") ? &torch->transform().Find("Flame")->gameObject() : nullptr;
  ASSERT_NE(flame, nullptr);
  EXPECT_EQ(flame->tag(), "Torch");
  EXPECT_FALSE(flame->activeSelf());
  hub->TakeWeapon(*torch, 0);
  // SelectItem's number is the slot index plus two: slot 0 is selected with 2 and the pistol's
  // slot 1 with 3.
  hub->SelectItem(2);
  EXPECT_TRUE(flame->activeSelf());
  // The pool fires light dynamite too, through a "Torch" trigger of their own.
  BaseFire* fires = scene().FindObjectOfType<BaseFire>();
  ASSERT_NE(fires, nullptr);
  ASSERT_FALSE(fires->availableLights.empty());
  for (const Ref<SceneObject>& fire : fires->availableLights) {
    Transform* t = fire->transform().Find("Torch");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->gameObject().tag(), "Torch");
    EXPECT_TRUE(t->GetComponent<Collider>()->isTrigger());
  }
}

TEST_F(WeaponsRigTest, TheOldPistolRidesInTheRevolverSlotAndTheDismountButtonFiresItOnlyInHand) {
  ASSERT_GE(hub->objHand.size(), 2u);
  SceneObject* held = hub->objHand[1].get();
  ASSERT_NE(held, nullptr);
  OldPistol* pistol = held->GetComponent<OldPistol>();
  ASSERT_NE(pistol, nullptr);
  EXPECT_EQ(held->layer(), Layers::Hand);
  EXPECT_EQ(held->transform().parent(), hub->pointItemPistol.get());
  EXPECT_TRUE(hub->iconGunSlot[2]->activeSelf());
  Button* dismount = hub->objInfoButton[Interactive::kBtnDismount].get();
  // Counts recorded shots afresh at each call, so the expected values below are running totals: 0,
  // then 1, then still 1.
  const auto shots = [] { return AudioRecorder::Current().Count("OldPistolShot"); };

  // Invoking the event bypasses the button's visibility, so the pistol itself must refuse to fire
  // while it is not in hand.
  dismount->onClick.Invoke();
  EXPECT_EQ(shots(), 0) << "put away, it does not fire";
  hub->SelectItem(3);
  EXPECT_EQ(hub->currentItem.get(), static_cast<IItem*>(pistol));
  EXPECT_TRUE(hub->IsButtonShown(Interactive::kBtnDismount));
  EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnAttack));
  dismount->onClick.Invoke();
  EXPECT_EQ(shots(), 1);
  EXPECT_EQ(pistol->currentAmmoInMagazine, 5);
  // Magazine first, then the revolver reserve, which the shot leaves at its starting 24.
  EXPECT_EQ(hub->txtNumBullet->text, "5/24");
  Step(30);
  hub->SelectItem(1);
  dismount->onClick.Invoke();
  EXPECT_EQ(shots(), 1);
}

TEST_F(WeaponsRigTest, ADummyLogsItsDamageFlashesRedAndTopplesOnDeath) {
  SceneObject* dummy = Lane("Dummy2");
  ASSERT_NE(dummy, nullptr);
  // This layer is one of the three in the shot mask checked in the trigger test, so shots can
  // strike the dummy.
  EXPECT_EQ(dummy->layer(), Layers::TransparentFX);
  SceneObject* head = &dummy->transform().Find("Head")->gameObject();
  EXPECT_EQ(head->tag(), "EnemyHead");
  EXPECT_NE(head->GetComponent<Collider>(), nullptr);
  EXPECT_EQ(head->GetComponent<IBot>(), nullptr) << "the head's contract is its parent's";
  IBot* bot = dummy->GetComponent<IBot>();
  IDead* dead = dummy->GetComponent<IDead>();
  ASSERT_NE(bot, nullptr);
  ASSERT_NE(dead, nullptr);
  MeshRenderer* torso = dummy->transform().Find("Torso")->GetComponent<MeshRenderer>();
  // Kept as a copy, to prove that the flash gives back the exact starting colour.
  const Color before = torso->material()->color();

  bot->EventDamage(25);
  EXPECT_EQ(log.Count(LogLevel::Info, "Dummy2: EventDamage 25"), 1);
  EXPECT_GT(torso->material()->color().r, 0.85f);
  EXPECT_LT(torso->material()->color().g, 0.3f);
  Step(20);
  EXPECT_EQ(torso->material()->color(), before);

  // Saved before the fall as the reference for the tilt measured below.
  const Vector3 up = dummy->transform().up();
  dead->Dead();
  EXPECT_EQ(log.Count(LogLevel::Info, "Dummy2: Dead"), 1);
  Step(60);
  // The dot product of two unit vectors is the cosine of the angle between them, so below 0.2
  // means tilted by more than about 78 degrees.
  EXPECT_LT(Vector3::Dot(dummy->transform().up(), up), 0.2f) << "lying down";
}

TEST_F(WeaponsRigTest, NoTriggerInTheGameSceneStopsAShot) {
  Step(20);  // the first stretch is dressed 0.1 s after the start
  const Firearm* gun = Yard("Revolver")->GetComponent<Revolver>();
  ASSERT_NE(gun, nullptr);
  const LayerMask shots = gun->layBullet;
  // An exact match: adding a layer to the mask fails here, and the loop below then tests triggers
  // against the new mask as well.
  EXPECT_EQ(shots, Layers::Bit(Layers::Default) | Layers::Bit(Layers::TransparentFX) | Layers::Bit(Layers::Loose));
  int triggers = 0;
  for (const auto& o : scene().objects())
    for (Collider* c : o->GetComponents<Collider>()) {
      if (!c->isTrigger()) continue;
      ++triggers;
      // The mask and the object's layer bit must share nothing. A trigger on Default, for example,
      // would leave a non-zero result and fail with its path.
      EXPECT_EQ(shots & Layers::Bit(o->layer()), 0u) << o->Path() << " on layer " << o->layer();
    }
  // Guards against an empty pass: with no triggers found, the loop would have checked nothing.
  EXPECT_GT(triggers, 10);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Hand, Layers::Player));
}

TEST_F(WeaponsRigTest, BandagesCarryTheConsumableContract) {
  int bandages = 0;
  // Starts from the tag and then requires the components, so an object tagged as a bandage but
  // lacking the behaviour is caught.
  for (SceneObject* b : scene().FindGameObjectsWithTag("Bandage")) {
    ++bandages;
    EXPECT_NE(b->GetComponent<Bandage>(), nullptr) << b->Path();
    EXPECT_NE(b->GetComponent<IConcum>(), nullptr);
  }
  EXPECT_GE(bandages, 2);
}

}  // namespace
}  // namespace dl
