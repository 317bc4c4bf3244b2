// Hand slots, selecting, both drop paths, the carrier, fixing onto the train and the sack.
#include <gtest/gtest.h>

#include "HandsFixture.h"
#include "engine/scene/Transform.h"
#include "game/enemies/TurrellPlayer.h"
#include "game/weapons/Axe.h"
#include "game/weapons/DinamiteStart.h"
#include "game/weapons/Revolver.h"
#include "game/weapons/Rifle.h"
#include "game/weapons/Shotgun.h"

namespace dl::test::hands {
namespace {

// Compares each component on its own, so a failure names the axis that is off. Results that come
// out of the physics simulation pass a wider tolerance.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Stands in for the real turret and only counts how often it is switched on and off.
class Turret : public TurrellPlayer {
 public:
  int on = 0, off = 0;
  void TurrelOn() override { ++on; }
  void TurrelOff() override { ++off; }
};

using HandSlots = HandsTest;

TEST_F(HandSlots, SecondRevolverDropsTheFirstWithImpulseThreeAndIsInHandAtOnce) {
  SceneObject& first = Weapon<Revolver>("Revolver1");
  // Three numberings meet here. TakeWeapon takes the objHand index, SelectItem takes that index
  // plus 2, and currentSlot and pointHand use the index plus 1. The revolver is objHand[1],
  // selected with 3, and hangs under pointHand[2].
  hub->TakeWeapon(first, 1);
  hub->SelectItem(3);
  ASSERT_EQ(hub->objCurrentHand.get(), &first);

  SceneObject& second = Weapon<Revolver>("Revolver2");
  // The slot is taken and selected, so this one call has to drop the old weapon, hang up the new
  // one and make it the item in hand.
  hub->TakeWeapon(second, 1);

  // The first is loose loot at the drop point, not turned, pushed along the drop point's forward by 3.
  EXPECT_EQ(first.transform().parent(), nullptr);
  ExpectNear(first.transform().position(), {3, 1, 2});
  ExpectNear(first.transform().forward(), {0, 0, 1});
  // The drop point is turned 90 degrees about Y, so its forward is +X and the impulse of 3 shows
  // up as a velocity of 3 along X. The weapon itself still faces +Z: this path does not copy the
  // drop point's rotation, while ButtonDrop does.
  ExpectNear(RbOf(first).velocity(), {3, 0, 0});
  // Picking up made the body kinematic and switched the collider off. The drop must undo both, or
  // the impulse would not move the weapon and no ray could hit it again.
  EXPECT_FALSE(RbOf(first).isKinematic());
  EXPECT_TRUE(first.GetComponent<Collider>()->enabled());
  EXPECT_FALSE(first.GetComponent<Collider>()->isTrigger());
  EXPECT_EQ(first.tag(), "Inter");
  EXPECT_EQ(first.layer(), Layers::Interactive);
  EXPECT_EQ(ItemOf(first).deactivate, 1);

  // The second hangs on the pistol point and is the item in hand.
  EXPECT_EQ(second.transform().parent(), hub->pointItemPistol.get());
  ExpectNear(second.transform().localPosition(), {0, 0, 0});
  EXPECT_EQ(second.tag(), "Untagged");
  // The hub's ray mask holds only the Interactive layer, so a weapon on the Hand layer cannot be
  // aimed at while it is carried.
  EXPECT_EQ(second.layer(), Layers::Hand);
  EXPECT_EQ(hub->objHand[1].get(), &second);
  EXPECT_EQ(hub->objCurrentHand.get(), &second);
  // The item is both a Behaviour and an IItem, and the two bases have different addresses, so the
  // cast picks the one the hub stores.
  EXPECT_EQ(hub->currentItem.get(), static_cast<IItem*>(&ItemOf(second)));
  EXPECT_EQ(ItemOf(second).pickUps, 1);
  EXPECT_EQ(ItemOf(second).interactive, 1);
  EXPECT_EQ(Plays("drop"), 1);
  EXPECT_EQ(Plays("pickup"), 2);
  EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnInteract));
}

TEST_F(HandSlots, WeaponForAnotherSlotStaysHiddenUntilItsSlotIsSelected) {
  SceneObject& axe = Weapon<Axe>("Axe");
  hub->TakeWeapon(axe, 0);
  hub->SelectItem(2);
  SceneObject& rifle = Weapon<Rifle>("Rifle");
  // Set beforehand to show that taking a weapon clears the click flag.
  hub->isButtonClick = true;
  hub->TakeWeapon(rifle, 3);

  EXPECT_FALSE(hub->isButtonClick);
  EXPECT_TRUE(hub->iconGunSlot[4]->activeSelf());
  EXPECT_FALSE(hub->pointHand[4]->activeSelf());
  EXPECT_EQ(hub->objCurrentHand.get(), &axe);
  // Taking only stores the rifle and shows its icon; ObjectInteractive waits until the weapon is
  // really in hand.
  EXPECT_EQ(ItemOf(rifle).interactive, 0);

  const int gunTakes = Plays("guntake");
  hub->SelectItem(5);
  EXPECT_EQ(hub->currentSlot, 4);
  EXPECT_EQ(HandPointShown(), 4);
  EXPECT_EQ(Shown(), (std::set<int>{Interactive::kBtnReload, Interactive::kBtnDrop}));
  EXPECT_EQ(hub->objCurrentHand.get(), &rifle);
  EXPECT_EQ(ItemOf(rifle).interactive, 1);
  EXPECT_EQ(Plays("guntake"), gunTakes + 1);
}

TEST_F(HandSlots, SelectItemCoversEverySelectionWithAndWithoutItsNeed) {
  // The order is the objHand order, so weapons[i] is the one that SelectItem(i + 2) brings to
  // hand.
  SceneObject* weapons[5] = {&Weapon<Axe>("Axe"), &Weapon<Revolver>("Revolver"), &Weapon<Shotgun>("Shotgun"),
                             &Weapon<Rifle>("Rifle"), &Weapon<DinamiteStart>("Dynamite")};
  for (int i = 0; i < 5; ++i) hub->TakeWeapon(*weapons[i], i);

  struct Case {
    int arg;
    bool needMet;
    int slot;               // currentSlot afterwards
    std::set<int> buttons;  // shown afterwards, [6] aside
    int handPoint;          // the one hand point shown, -1 none
    int weapon;             // objHand index in hand, -1 none
    bool gunTake;
  };
  // Rows read as in {2, true, 1, {5, 7}, 1, 0, true}: selecting 2 with an axe stored gives slot 1,
  // buttons 5 and 7, hand point 1, objHand[0] in hand and the take sound. A selection whose weapon
  // or supply is missing ends at 100 with nothing shown, and so do numbers outside 1 to 8.
  // Dynamite shows only button 7 and plays no take sound.
  const Case cases[] = {
      {1, true, 0, {}, 0, -1, false},
      {2, true, 1, {5, 7}, 1, 0, true},
      {2, false, 100, {}, -1, -1, false},
      {3, true, 2, {2, 7}, 2, 1, true},
      {4, true, 3, {2, 7}, 3, 2, true},
      {4, false, 100, {}, -1, -1, false},
      {5, true, 4, {2, 7}, 4, 3, true},
      {6, true, 5, {7}, 5, 4, false},
      {6, false, 100, {}, -1, -1, false},
      {7, true, 6, {5}, 6, -1, false},
      {7, false, 100, {}, -1, -1, false},
      {8, true, 7, {5}, 7, -1, false},
      {8, false, 100, {}, -1, -1, false},
      {100, true, 100, {}, -1, -1, false},
      {-3, true, 100, {}, -1, -1, false},
      {9, true, 100, {}, -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("SelectItem(" + std::to_string(c.arg) + (c.needMet ? ")" : ") without its need"));
    // Each row starts from empty hands with every button forced on, so a button missing afterwards
    // was hidden by the selection under test.
    hub->SelectItem(1);
    for (int i = 0; i < Interactive::kButtonCount; ++i) hub->ShowButton(i, true);
    hub->numBandage = c.needMet ? 2 : 0;
    hub->numAloe = c.needMet ? 1 : 0;
    const int handSlot = c.arg - 2;
    // Only selections 2 to 6 map to a weapon slot, 0 to 4. For 7 and 8 the need is the bandage or
    // aloe count set above, so no slot is emptied.
    const bool emptySlot = !c.needMet && handSlot >= 0 && handSlot < 5;
    // Only the hub's reference is cleared. The weapon stays in the scene and is put back at the
    // end of the row for the rows that follow.
    if (emptySlot) hub->objHand[static_cast<size_t>(handSlot)].reset();
    const int gunTakes = Plays("guntake");

    hub->SelectItem(c.arg);

    EXPECT_EQ(hub->currentSlot, c.slot);
    std::set<int> expected = c.buttons;
    expected.insert(Interactive::kBtnDismount);  // the reset leaves the dismount button alone
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(HandPointShown(), c.handPoint);
    if (c.weapon >= 0) {
      EXPECT_EQ(hub->objCurrentHand.get(), weapons[c.weapon]);
      EXPECT_EQ(hub->currentItem.get(), static_cast<IItem*>(&ItemOf(*weapons[c.weapon])));
    } else {
      EXPECT_FALSE(hub->objCurrentHand);
      EXPECT_FALSE(hub->currentItem);
    }
    EXPECT_EQ(Plays("guntake"), gunTakes + (c.gunTake ? 1 : 0));
    EXPECT_EQ(hub->txtNumBullet->text, "");
    if (emptySlot) hub->objHand[static_cast<size_t>(handSlot)] = weapons[handSlot];
  }
}

TEST_F(HandSlots, EmptyHandsShowTheSackButtonOnlyWhileTheSackHoldsSomething) {
  hub->SelectItem(1);
  EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnSack));
  hub->hitObject = &Loose("Crate", "Props");
  hub->ButtonSack();
  // Whether the sack button shows is decided on selecting empty hands, so the same selection is
  // made again once the crate is stored.
  hub->SelectItem(1);
  EXPECT_TRUE(hub->IsButtonShown(Interactive::kBtnSack));
}

TEST_F(HandSlots, DropPutsTheItemInHandAtTheDropPointWithImpulseTwo) {
  SceneObject& axe = Weapon<Axe>("Axe");
  hub->TakeWeapon(axe, 0);
  hub->SelectItem(2);
  // Some text has to be there, or the check that dropping clears the ammo display would pass
  // without any clearing.
  hub->txtNumBullet->text = "6/24";

  hub->ButtonDrop();

  EXPECT_EQ(axe.transform().parent(), nullptr);
  ExpectNear(axe.transform().position(), {3, 1, 2});
  ExpectNear(axe.transform().forward(), {1, 0, 0});  // turned to the drop point too
  ExpectNear(RbOf(axe).velocity(), {2, 0, 0});
  EXPECT_EQ(axe.tag(), "Inter");
  EXPECT_EQ(axe.layer(), Layers::Interactive);
  EXPECT_EQ(ItemOf(axe).deactivate, 1);
  EXPECT_FALSE(hub->objHand[0]);
  EXPECT_FALSE(hub->iconGunSlot[1]->activeSelf());
  EXPECT_EQ(hub->currentSlot, Interactive::kSlotNothing);
  EXPECT_FALSE(hub->currentItem);
  EXPECT_EQ(hub->txtNumBullet->text, "");
  EXPECT_EQ(hub->spHitCenter->sprite, hub->spHitCenterDefault);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(hub->arms[0]->activeSelf());
  EXPECT_EQ(Plays("drop"), 1);

  // The first drop emptied the hand, so this press must neither play the sound nor deactivate the
  // axe again.
  hub->ButtonDrop();  // nothing in hand: nothing happens
  EXPECT_EQ(Plays("drop"), 1);
  EXPECT_EQ(ItemOf(axe).deactivate, 1);
}

TEST_F(HandSlots, DropWithASelectionThatIsNoHandSlotIsLoggedAndEmptiesNoSlot) {
  SceneObject& axe = Weapon<Axe>("Axe");
  hub->TakeWeapon(axe, 0);
  hub->SelectItem(2);
  hub->currentSlot = 7;  // the selection is only a number: it may disagree with the item in hand

  // The slot to empty is currentSlot - 1, here 6, which lies outside the five weapon slots. The
  // axe still leaves the hand as loose loot, but no objHand entry is touched.
  hub->ButtonDrop();

  EXPECT_EQ(log.Count(LogLevel::Error, "is no hand slot"), 1);
  EXPECT_EQ(hub->objHand[0].get(), &axe);
  EXPECT_EQ(hub->currentSlot, Interactive::kSlotNothing);
  EXPECT_EQ(axe.tag(), "Inter");
}

TEST_F(HandSlots, TakingIntoASlotOutsideTheFiveIsRefused) {
  SceneObject& axe = Weapon<Axe>("Axe");
  // Valid indices are 0 to 4. The refusal has to come before any change to the weapon, so its tag
  // stays and its pick-up is never called.
  hub->TakeWeapon(axe, 5);
  EXPECT_EQ(log.Count(LogLevel::Error, "objHand has no slot 5"), 1);
  EXPECT_EQ(axe.tag(), "Inter");
  EXPECT_EQ(ItemOf(axe).pickUps, 0);
}

// ---------------------------------------------------------------- carrying

using Carrying = HandsTest;

TEST_F(Carrying, LetGoCapsTheSpeedAtTenKeepingTheDirection) {
  struct Case {
    float speed;
    float expected;
  };
  // A unit vector, since 0.36 + 0.64 = 1, so the factor is the speed. At 25 the box moves at (15,
  // 0, 20) and is let go at (6, 0, 8); at 6 it is under the limit and keeps its velocity.
  const Vector3 dir{0.6f, 0, 0.8f};
  for (const Case& c : {Case{25, 10}, Case{6, 6}}) {
    SCOPED_TRACE(c.speed);
    SceneObject& box = Loose("Box", "Props");
    carrier->Pickup(box);
    RbOf(box).SetVelocity(dir * c.speed);
    carrier->Letgo();
    ExpectNear(RbOf(box).velocity(), dir * c.expected);
    EXPECT_EQ(box.layer(), Layers::Loose);
    EXPECT_TRUE(RbOf(box).useGravity());
    EXPECT_FALSE(carrier->currentlyHoldingItem());
    // Letting go starts the pick-up delay. Moving the time stamp back by a full delay lets the
    // next pass pick up its box at once.
    carrier->pickupTime = -carrier->pickupDelay;
  }
}

TEST_F(Carrying, HorseIsLetGoOntoItsOwnLayer) {
  SceneObject& horse = Loose("Horse", "Horse");
  horse.SetLayer(3);
  // The spin is there to show that picking up stops it.
  RbOf(horse).SetAngularVelocity({0, 4, 0});
  carrier->PickupHorse(horse);
  EXPECT_EQ(horse.layer(), 3);  // carrying leaves the horse's layer alone
  ExpectNear(RbOf(horse).angularVelocity(), {0, 0, 0});
  EXPECT_EQ(carrier->isHorse, 1);
  // Boxes and horses share this call. The horse flag picks the layer and is cleared afterwards, so
  // the next object is treated as an ordinary one.
  carrier->Letgo();
  EXPECT_EQ(horse.layer(), Layers::HorseLoose);
  EXPECT_EQ(carrier->isHorse, 0);
}

TEST_F(Carrying, PickUpWithinOneSecondOfALetGoIsRefusedButTheHubCountsItCarried) {
  SceneObject& first = Loose("First", "Props");
  SceneObject& second = Loose("Second", "Props", {-5, 1, 5});
  hub->hitObject = &first;
  hub->ButtonDrag();
  // The drag button is a toggle: the hub is already carrying, so the second press lets go.
  hub->ButtonDrag();  // let go
  ASSERT_FALSE(carrier->currentlyHoldingItem());

  // Just short of the one-second delay, so the carrier must still refuse.
  StepSeconds(0.9f);
  hub->hitObject = &second;
  hub->ButtonDrag();
  EXPECT_FALSE(carrier->currentlyHoldingItem());
  EXPECT_EQ(second.layer(), Layers::Interactive);
  EXPECT_FALSE(RbOf(second).useGravity());  // untouched: the fixture made it without gravity
  EXPECT_TRUE(hub->isPickUp);
  EXPECT_EQ(hub->objPickup.get(), &second);
  EXPECT_TRUE(hub->IsButtonShown(Interactive::kBtnFix));

  // The next press lets go: the let-go physics reach the body held last, the first one.
  RbOf(first).SetUseGravity(false);
  // The press follows the hub's own isPickUp flag, not the carrier's state. Gravity was switched
  // off on the first body just above, so finding it on again proves that the let-go reached that
  // body.
  hub->ButtonDrag();
  EXPECT_TRUE(RbOf(first).useGravity());
  EXPECT_FALSE(hub->isPickUp);

  // The last let-go started the delay again, and 1.1 seconds takes it past its end.
  StepSeconds(1.1f);
  carrier->Pickup(second);
  EXPECT_TRUE(carrier->currentlyHoldingItem());
  EXPECT_EQ(second.layer(), 0);
}

TEST_F(Carrying, CarriedObjectFollowsTheViewOnThePhysicsStep) {
  SceneObject& box = Loose("Box", "Props", {2, 0.5f, 3});
  hub->hitObject = &box;
  hub->ButtonDrag();
  // The box starts at (2, 0.5, 3) and needs physics steps to get there: the view stands at (0,
  // 1.6, 0) and looks along +Z, so the hold point is (0, 1.6, 1).
  StepSeconds(1.0f);
  // Held distanceInFront (1) ahead of the camera.
  ExpectNear(box.transform().position(), {0, 1.6f, 1}, 0.02f);
  EXPECT_FALSE(RbOf(box).useGravity());
}

TEST_F(Carrying, SelectingASlotLetsTheCarriedObjectGo) {
  SceneObject& box = Loose("Box", "Props");
  hub->hitObject = &box;
  hub->ButtonDrag();
  ASSERT_TRUE(carrier->currentlyHoldingItem());
  // Selecting empty hands is enough to let go. The hub must clear its flag and its reference as
  // well as tell the carrier, or the next drag press would act on an object no longer held.
  hub->SelectItem(1);
  EXPECT_FALSE(hub->isPickUp);
  EXPECT_FALSE(hub->objPickup);
  EXPECT_FALSE(carrier->currentlyHoldingItem());
  EXPECT_EQ(box.layer(), Layers::Loose);
}

TEST_F(Carrying, TurretIsSwitchedOffWhenCarriedAndOnWhenFixedOntoTheTrain) {
  SceneObject& loco = Make("Loco");
  loco.SetTag("Loco");
  SceneObject& turretObject = Loose("Turret", "Props");
  auto& turret = turretObject.AddComponent<Turret>();
  hub->hitObject = &turretObject;
  hub->ButtonDrag();
  EXPECT_EQ(turret.off, 1);

  // Away from the train the fix button does nothing and the object stays carried.
  hub->ButtonFixed();
  EXPECT_TRUE(hub->isPickUp);
  EXPECT_FALSE(RbOf(turretObject).isKinematic());
  EXPECT_EQ(turret.on, 0);
  EXPECT_EQ(Plays("fix"), 0);

  // The locomotive's trigger makes riders its children; then it can be fixed.
  turretObject.transform().SetParent(&loco.transform(), true);
  // Fixing needs the locomotive above the object in the hierarchy. The parent was set by hand
  // here, and with that the same button that did nothing before now works.
  hub->ButtonFixed();
  EXPECT_EQ(turret.on, 1);
  EXPECT_FALSE(hub->isPickUp);
  EXPECT_EQ(hub->objPickup.get(), &turretObject);  // a fix keeps the object
  // A kinematic body is not moved by forces, so the turret keeps its place under the locomotive
  // instead of falling or being pushed off.
  EXPECT_TRUE(RbOf(turretObject).isKinematic());
  EXPECT_FALSE(RbOf(turretObject).useGravity());
  EXPECT_EQ(turretObject.layer(), Layers::Loose);
  EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnFix));
  EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnDrag));
  EXPECT_EQ(Plays("fix"), 1);
  EXPECT_FALSE(carrier->currentlyHoldingItem());

  // A fixed object may be carried again at once: a fix does not start the pick-up delay.
  hub->ButtonDrag();
  EXPECT_TRUE(carrier->currentlyHoldingItem());
}

// ---------------------------------------------------------------- the sack

using Sack = HandsTest;

TEST_F(Sack, HoldsTenAndGivesThemBackLastInFirstOut) {
  SceneObject& shelf = Make("Shelf");
  std::vector<SceneObject*> loot;
  for (int i = 0; i < 11; ++i) {
    // The tags alternate so that both kinds are stored, and each object has its own position, so a
    // move to the sack point can be told from staying put.
    loot.push_back(&Loose("Loot" + std::to_string(i), i % 2 ? "Inter" : "Bot", {5, 1, 5.0f + i}));
    // With a parent to begin with, the test can see that the sack button detaches an object even
    // when it then finds no room for it.
    loot.back()->transform().SetParent(&shelf.transform(), true);
  }
  for (int i = 0; i < 10; ++i) {
    hub->hitObject = loot[static_cast<size_t>(i)];
    hub->ButtonSack();
  }
  EXPECT_EQ(hub->currentNumSack, 10);
  EXPECT_EQ(hub->txtNumItem->text, "10/10");
  EXPECT_FALSE(loot[3]->activeSelf());
  // A stored object is moved to the sack point and switched off, not destroyed, so the same object
  // can come out again.
  ExpectNear(loot[3]->transform().position(), {-3, 1, 2});
  EXPECT_EQ(Plays("sack"), 20);  // a stored object plays twice

  // The eleventh stays in the world, already unparented.
  hub->hitObject = loot[10];
  // Detaching and the first sound come before the check for room, so a full sack still plays once,
  // 20 + 1 = 21, and leaves the object active where it was.
  hub->ButtonSack();
  EXPECT_EQ(hub->currentNumSack, 10);
  EXPECT_TRUE(loot[10]->activeSelf());
  EXPECT_EQ(loot[10]->transform().parent(), nullptr);
  ExpectNear(loot[10]->transform().position(), {5, 1, 15});
  EXPECT_EQ(Plays("sack"), 21);

  // With nothing under the ray the top comes out first.
  hub->hitObject.reset();
  // The index doubles as the count left: taking out loot 9 leaves 9, and taking out loot 0 leaves
  // none.
  for (int i = 9; i >= 0; --i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(hub->IsButtonShown(Interactive::kBtnSack));
    hub->ButtonSack();
    SceneObject& out = *loot[static_cast<size_t>(i)];
    EXPECT_TRUE(out.activeSelf());
    ExpectNear(out.transform().position(), {-3, 1, 2});
    ExpectNear(RbOf(out).velocity(), {0, 0, 2});
    // The boxes were made without gravity, so coming out of the sack must have switched it on.
    EXPECT_TRUE(RbOf(out).useGravity());
    EXPECT_EQ(hub->currentNumSack, i);
  }
  EXPECT_EQ(hub->txtNumItem->text, "0/10");
  EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnSack));
  hub->ButtonSack();  // empty: nothing
  // Ten stored at two sounds each, one refusal and ten taken out at one sound each make 31. The
  // press on the empty sack adds nothing.
  EXPECT_EQ(Plays("sack"), 31);
}

TEST_F(Sack, OnlyLooseObjectsGoIn) {
  // It has the same layer, collider and body as the other loot, so only its tag can be the reason
  // for the refusal.
  SceneObject& bond = Loose("Bond", "Bond");
  hub->hitObject = &bond;
  hub->ButtonSack();
  EXPECT_EQ(hub->currentNumSack, 0);
  EXPECT_TRUE(bond.activeSelf());
  EXPECT_EQ(Plays("sack"), 0);
}

TEST_F(Sack, ObjectDestroyedInTheSackComesOutAsNothing) {
  SceneObject& crate = Loose("Crate", "Props");
  hub->hitObject = &crate;
  hub->ButtonSack();
  // The sack still holds a reference to the crate when it is destroyed. The frame that follows
  // lets the destruction finish before the button is pressed.
  scene().Destroy(&crate);
  Step();
  hub->hitObject.reset();
  hub->ButtonSack();
  // The dead entry is still removed, so the count goes down and the press brings out nothing but a
  // warning.
  EXPECT_EQ(hub->currentNumSack, 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "in the sack was destroyed"), 1);
}

}  // namespace
}  // namespace dl::test::hands
