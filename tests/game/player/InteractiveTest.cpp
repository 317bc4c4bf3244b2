/*
 * Runs the interaction hub through whole engine frames and checks what it shows, counts, plays and
 * logs. Most tests put one box in the ray, step a frame so the hub fills hitObject and shows the
 * matching buttons, then press E or set the latch isButtonClick and step again so the object's act
 * runs. The latch is shared by the key, the button and every act, so many tests end by checking
 * whether it was used up or kept. Entry points such as ButtonReload or LoadTrain take effect
 * inside the call and are checked without a frame.
 */
#include <gtest/gtest.h>

#include "HubFixture.h"
#include "engine/platform/Prefs.h"
#include "game/activities/BagMoney.h"
#include "game/activities/GunShop.h"
#include "game/enemies/FinalBattle.h"
#include "game/line/Horse.h"
#include "game/weapons/Revolver.h"

namespace dl {
namespace {

using test::HubTest;
using test::RecordingItem;
using test::RecordingSeat;
using Shown = std::set<int>;

// Counts the hub's TurnBridge calls in place of the battle's own turn, so a test can assign it to
// _FinalBattle and see whether the call came.
class RecordingBridge : public FinalBattle {
 public:
  int turns = 0;
  void TurnBridge() override { ++turns; }
};

// ---------------------------------------------------------------- set-up

TEST_F(HubTest, FirstFrameFillsHealthSlidersAndMoneyText) {
  // The fixture's hub already had its first frame in SetUp, so a second hub is built to watch one.
  SceneObject& view = Make("View2");
  view.transform().SetPosition({50, 0, 0});
  Interactive& h = AddHub(view);
  // Set after AddHub has activated the object but before its first Step. The expected 120 and
  // "250$" therefore show that the values are read in the first frame, not on activation.
  h.scoreMoney = 250;
  h.numLifeMax = 120;
  h.numAddHeal = 7;
  Step();
  EXPECT_FLOAT_EQ(h.numLife, 120);
  EXPECT_FLOAT_EQ(h.sliderHeal->maxValue(), 120);
  EXPECT_FLOAT_EQ(h.sliderHeal->value(), 120);
  EXPECT_FLOAT_EQ(h.sliderAddHeal->maxValue(), 1.5f);
  EXPECT_FLOAT_EQ(h.sliderAddHeal->value(), 1.5f);
  EXPECT_FLOAT_EQ(h.numAddHeal, 1.5f) << "the character's heal stat is overwritten";
  EXPECT_EQ(h.scoreTextMoney->text, "250$");
}

TEST_F(HubTest, ContextButtonsAreBoundWhileEnabled) {
  buttons[Interactive::kBtnInteract]->onClick.Invoke();
  EXPECT_TRUE(hub->isButtonClick);
  // Reset by hand, since no frame runs here that could use up the latch. Otherwise the check after
  // disabling would see the old press.
  hub->isButtonClick = false;
  hub->SetEnabled(false);
  buttons[Interactive::kBtnInteract]->onClick.Invoke();
  EXPECT_FALSE(hub->isButtonClick);
  for (auto* b : buttons) EXPECT_EQ(b->onClick.listenerCount(), 0);
  hub->SetEnabled(true);
  // Exactly one listener after a disable and enable cycle. A second one would run the handler
  // twice for a single click.
  for (auto* b : buttons) EXPECT_EQ(b->onClick.listenerCount(), 1);
}

TEST_F(HubTest, ShortButtonArrayIsReportedAndBadIndexesAreSkipped) {
  // Disabled while the array is damaged, so that the check made on enabling sees the damage. The
  // log is cleared so that the counts cover only this second enabling.
  hub->SetEnabled(false);
  // Leaves indexes 0 to 2 with a hole at 1. That gives one error for the length, one warning for
  // the hole, and one error when ShowButton asks for the dismount button at 6.
  hub->objInfoButton.resize(3);
  hub->objInfoButton[1] = nullptr;
  log.Clear();
  hub->SetEnabled(true);
  EXPECT_EQ(log.Count(LogLevel::Error, "objInfoButton holds 3"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "[1] is missing"), 1);
  hub->ShowButton(Interactive::kBtnDismount, true);
  EXPECT_EQ(log.Count(LogLevel::Error, "[6] is out of range"), 1);
  // A whole frame with a short array and something in the ray must not crash.
  Put("Inter");
  Step(2);
  EXPECT_TRUE(hub->hitObject);
}

// ---------------------------------------------------------------- the ray

TEST_F(HubTest, RayShowsTheButtonsOfWhatItRecognises) {
  struct Case {
    const char* tag;
    // Value for currentSlot before the ray hits. It matters because the same tag can show
    // different buttons for different selections.
    int slot;
    Shown shown;
  };
  // Inter, Props and Bot are tried with two selections each: [1] appears only with selection 0,
  // while [3] appears with both. Props with 0 gives {1, 3}, with 2 just {3}.
  const Case cases[] = {
      {"Inter", 0, {0, 1, 3}}, {"Inter", 100, {0, 3}}, {"Props", 0, {1, 3}}, {"Props", 2, {3}},
      {"Horse", 0, {0, 3}},    {"Car", 0, {0}},        {"Bot", 0, {1, 3}},   {"Bot", 100, {3}},
      {"Bandage", 0, {0}},     {"Aloe", 0, {0}},       {"Money", 0, {0}},    {"Bond", 0, {0}},
      {"Ammo1", 0, {0}},       {"Ammo2", 0, {0}},      {"Ammo3", 0, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << " with selection " << c.slot);
    hub->currentSlot = static_cast<int8_t>(c.slot);
    SceneObject& o = Put(c.tag);
    Step();
    EXPECT_EQ(hub->hitObject.get(), &o);
    EXPECT_EQ(ShownButtons(), c.shown);
    EXPECT_EQ(crosshair->color, hub->_visibleColor);
    // Steps through a frame with an empty ray, which is what hides the buttons. Without it the
    // buttons of this case would still be shown in the next one.
    Remove(o);
    EXPECT_FALSE(hub->hitObject);
    EXPECT_EQ(ShownButtons(), Shown{}) << "the empty sack hides [1] with empty hands";
    EXPECT_EQ(crosshair->color, hub->_hiddenColor);
  }
}

TEST_F(HubTest, UnrecognisedObjectGivesNoResult) {
  // The box is on the right layer and within reach, but neither its tag nor a component is one the
  // hub knows, so hitObject stays empty as if nothing were there.
  Put("Untagged");
  Step();
  EXPECT_FALSE(hub->hitObject);
  EXPECT_EQ(ShownButtons(), Shown{});
  EXPECT_NE(crosshair->color, hub->_visibleColor);
}

TEST_F(HubTest, DisplaysAreRecognisedByTheirComponent) {
  // No tag is set, so the GunShop component alone has to make the hub accept the box. The 10
  // passed to SetShopInfo comes back as amountSummTraid.
  SceneObject& d = Put("");
  d.AddComponent<GunShop>().SetShopInfo(10, 0);
  Step();
  EXPECT_EQ(hub->hitObject.get(), &d);
  EXPECT_EQ(ShownButtons(), Shown{0});
  EXPECT_EQ(hub->amountSummTraid, 10) << "the shop panel read the display";
}

TEST_F(HubTest, RayReachesTheBodyObjectOfAChildCollider) {
  SceneObject& crate = Make("Crate");
  crate.SetTag("Inter");
  crate.transform().SetPosition({0, 1.6f, 1.5f});
  // The collider sits on the untagged lid and the tag on the crate. The Rigidbody is what links
  // them: the hub must report the body's object, not the collider's.
  auto& body = crate.AddComponent<Rigidbody>();
  // Kinematic, so gravity does not pull the crate out of the ray during the step.
  body.SetIsKinematic(true);
  SceneObject& lid = Make("Lid", &crate);
  lid.SetLayer(Layers::Interactive);
  lid.AddComponent<BoxCollider>(Vector3{0.5f, 0.5f, 0.5f});
  Step();
  EXPECT_EQ(hub->hitObject.get(), &crate);
  // The selection is left at its starting value, for which [1] stays hidden, unlike the Inter case
  // with selection 0.
  EXPECT_EQ(ShownButtons(), (Shown{0, 3}));
}

TEST_F(HubTest, RayHitsTriggersButNotWhatContainsItsOrigin) {
  SceneObject& loose = Put("Bond", 1.5f, true);
  Step();
  EXPECT_EQ(hub->hitObject.get(), &loose) << "a trigger pick-up is seen";
  // A big "Bond" box around the view is not reported; the trigger behind it still is.
  SceneObject& around = Put("Bond", 0.0f);
  // Centred on the view with size 2, the box spans z from -1 to 1 and encloses the ray's origin.
  // The trigger moved to z = 2 has its near face at 1.8, still within reach.
  around.GetComponent<BoxCollider>()->SetSize({2, 2, 2});
  loose.transform().SetPosition({0, 1.6f, 2.0f});
  Step();
  EXPECT_EQ(hub->hitObject.get(), &loose);
}

TEST_F(HubTest, RayEndsAtItsLength) {
  // The box is 0.4 deep, so at z = 2.5 its near face is at 2.3 and out of reach.
  SceneObject& far = Put("Bond", 2.5f);
  Step();
  EXPECT_FALSE(hub->hitObject);
  far.transform().SetPosition({0, 1.6f, 2.2f});  // near face at 2.0
  Step();
  EXPECT_EQ(hub->hitObject.get(), &far);
}

TEST_F(HubTest, ButtonsOfTheFirstObjectStayWhenTheRayMovesStraightOntoAnother) {
  SceneObject& loot = Put("Inter");
  hub->currentSlot = 100;
  Step();
  // The loot leaves and the car arrives between two frames, so no frame has an empty ray and
  // nothing is hidden. The car adds [0] to what the loot showed, and [3] remains until Remove
  // empties the ray.
  loot.transform().SetPosition({5, 0, 0});
  SceneObject& cab = Put("Car");
  Step();
  EXPECT_EQ(hub->hitObject.get(), &cab);
  EXPECT_EQ(ShownButtons(), (Shown{0, 3})) << "[3] of the loot is still shown";
  Remove(cab);
  EXPECT_EQ(ShownButtons(), Shown{});
}

TEST_F(HubTest, HidingKeepsDragWhileCarryingAndSackWhileItHoldsSomething) {
  SceneObject& loot = Put("Inter");
  hub->currentSlot = 0;
  Step();
  hub->isPickUp = true;
  // A live object is needed along with the flag, because the hub drops isPickUp once the carried
  // object is gone.
  hub->objPickup = &Make("Carried");
  hub->currentNumSack = 2;
  Remove(loot);
  // [3] stays because something is carried and [1] because the sack count is 2. Only [0] goes with
  // the loot.
  EXPECT_EQ(ShownButtons(), (Shown{1, 3}));
}

TEST_F(HubTest, CarriedObjectThatWasDestroyedIsForgotten) {
  SceneObject& carried = Make("Carried");
  hub->isPickUp = true;
  hub->objPickup = &carried;
  Step();
  EXPECT_TRUE(hub->isPickUp);
  scene().Destroy(&carried);
  // Destruction takes effect at the end of the first frame, so the hub can notice the loss only in
  // the second.
  Step(2);
  EXPECT_FALSE(hub->isPickUp);
}

// ---------------------------------------------------------------- the act table and the latch

TEST_F(HubTest, KeyEWithNothingInTheRayClearsTheLatch) {
  hub->ButtonClick();
  // The latch was already set before the key press, and with an empty ray it must not wait for the
  // next object.
  PressE();
  EXPECT_FALSE(hub->isButtonClick);
}

TEST_F(HubTest, LatchSurvivesACrateAndFiresOnTheNextObjectWithAnAct) {
  SceneObject& crate = Put("Props");
  Step();
  hub->ButtonClick();
  Step(3);
  EXPECT_TRUE(hub->isButtonClick) << "a crate has no act";
  // Swapped for the bandage before the next step, so the ray is never empty between the two and
  // the pending latch meets an object that has an act.
  crate.transform().SetPosition({5, 0, 0});
  // A Ref becomes empty when its object is destroyed, so the test can still ask about the bandage
  // after the hub has taken it.
  Ref<SceneObject> bandage(Put("Bandage"));
  Step();
  EXPECT_EQ(hub->numBandage, 1);
  EXPECT_FALSE(hub->isButtonClick);
  EXPECT_FALSE(bandage) << "taken without a new press";
}

TEST_F(HubTest, BondRaisesTheStoredWalletByOne) {
  // Two separate counters: the stored wallet goes from 12 to 13, while the hub's own count goes
  // from 0 to 1.
  Prefs::SetInt("Bond", 12);
  hub->numBond = 0;
  Ref<SceneObject> bond(Put("Bond"));
  Step();
  PressE();
  EXPECT_EQ(Prefs::GetInt("Bond", 0), 13);
  EXPECT_EQ(hub->numBond, 1) << "the hub counts this run's bonds";
  EXPECT_EQ(hub->textNumBond->text, "1");
  EXPECT_EQ(Plays("bond"), 1);
  EXPECT_FALSE(bond) << "the bond is gone";
}

TEST_F(HubTest, BondWithoutStoredWalletStartsFromZero) {
  Prefs::DeleteKey("Bond");
  Put("Bond");
  Step();
  PressE();
  // The fallback of -1 tells a missing key from a stored number, so a result of 1 proves that the
  // hub wrote the key.
  EXPECT_EQ(Prefs::GetInt("Bond", -1), 1);
}

TEST_F(HubTest, BandageAndAloeAreCountedWithTheirIcon) {
  struct Case {
    const char* tag;
    int icon;
  };
  for (const Case c : {Case{"Bandage", 6}, Case{"Aloe", 7}}) {
    SCOPED_TRACE(c.tag);
    Put(c.tag);
    Step();
    EXPECT_EQ(ShownButtons(), Shown{0});
    PressE();
    // The fixture starts with every slot icon inactive, so an active one at 6 or 7 was switched on
    // by the hub.
    EXPECT_TRUE(hub->iconGunSlot[static_cast<size_t>(c.icon)]->activeSelf());
    EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnInteract));
    Step();
  }
  EXPECT_EQ(hub->numBandage, 1);
  EXPECT_EQ(hub->numAloe, 1);
  EXPECT_EQ(hub->textNumBandage->text, "1");
  EXPECT_EQ(hub->textNumAloe->text, "1");
  EXPECT_EQ(Plays("pickup"), 2);
}

TEST_F(HubTest, AmmunitionBoxesRaiseTheirReserveAndRefreshTheSelectedGun) {
  struct Case {
    const char* tag;
    int hand;       // objHand index of the gun
    int selection;  // currentSlot of that gun
    // Pointer to member, so one loop body can check three different reserve counters.
    int Interactive::*reserve;
  };
  const Case cases[] = {{"Ammo1", 1, 2, &Interactive::currentAmmoTotalRevolver},
                        {"Ammo2", 2, 3, &Interactive::currentAmmoTotalShotgun},
                        {"Ammo3", 3, 4, &Interactive::currentAmmoTotalRifle}};
  for (const auto& c : cases) {
    for (bool selected : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.tag << (selected ? " selected" : " not selected"));
      SceneObject& gunObj = Make("Gun");
      auto& gun = gunObj.AddComponent<RecordingItem>();
      hub->objHand[static_cast<size_t>(c.hand)] = &gunObj;
      hub->currentSlot = static_cast<int8_t>(selected ? c.selection : 100);
      // Read again on each pass, because the reserve keeps growing: the second pass over a tag
      // starts 48 higher than the first.
      const int before = hub->*c.reserve;
      for (int box = 0; box < 2; ++box) {
        Put(c.tag);
        Step();
        PressE();
      }
      // Two boxes of 24 rounds each. The reserve rises whether or not the gun is selected; only
      // the refresh of the ammo display depends on the selection.
      EXPECT_EQ(hub->*c.reserve, before + 48);
      EXPECT_EQ(gun.ammoUi, selected ? 2 : 0);
      hub->objHand[static_cast<size_t>(c.hand)] = nullptr;
      scene().Destroy(&gunObj);
      Step();
    }
  }
  // Three tags, two selections and two boxes each make 12 sounds.
  EXPECT_EQ(Plays("bulletbox"), 12);
}

TEST_F(HubTest, AmmunitionForASelectedGunWithShortSlotArrayIsLoggedNotCrashed) {
  // Selection 4 needs objHand[3], which no longer exists. The 24 rounds must still be added, with
  // only the display refresh given up and logged.
  hub->objHand.resize(1);
  hub->currentSlot = 4;
  Put("Ammo3");
  Step();
  PressE();
  EXPECT_EQ(hub->currentAmmoTotalRifle, 24);
  EXPECT_EQ(log.Count(LogLevel::Error, "objHand has no slot 3"), 1);
}

TEST_F(HubTest, DroppedWeaponTaggedInterGoesIntoItsSlot) {
  SceneObject& gun = Put("Inter");
  auto& item = gun.AddComponent<RecordingItem>();  // first, so the hub drives the recorder
  gun.AddComponent<Revolver>();
  // Without gravity the gun stays in the ray until E is pressed.
  gun.AddComponent<Rigidbody>().SetUseGravity(false);
  hub->currentSlot = 0;
  Step();
  EXPECT_EQ(ShownButtons(), (Shown{0, 1, 3}));
  PressE();
  EXPECT_EQ(hub->objHand[1].get(), &gun);
  EXPECT_EQ(item.pickUps, 1);
  EXPECT_EQ(item.hub, hub);
  EXPECT_FALSE(hub->isButtonClick);
  EXPECT_EQ(Plays("pickup"), 1) << "one pick-up sound for a weapon";
}

TEST_F(HubTest, MoneyBagAddsItsAmountAndGoesAway) {
  Ref<SceneObject> bag(Put("Money"));
  bag->AddComponent<BagMoney>().numMoney = 75;
  hub->scoreMoney = 100;
  Step();
  PressE();
  EXPECT_EQ(hub->scoreMoney, 175);
  EXPECT_EQ(hub->scoreTextMoney->text, "175$");
  EXPECT_FALSE(bag);
  EXPECT_EQ(Plays("money"), 1);
}

// ---------------------------------------------------------------- mounting

TEST_F(HubTest, MountingASeatAndStandingUp) {
  SceneObject& cab = Put("Car");
  auto& seat = cab.AddComponent<RecordingSeat>();
  Step();
  hub->ButtonClick();
  Step();
  EXPECT_EQ(seat.sat, 1);
  EXPECT_TRUE(hub->isCar);
  EXPECT_EQ(hub->objCar.get(), &cab);
  EXPECT_TRUE(hub->IsButtonShown(Interactive::kBtnDismount));
  EXPECT_FALSE(hub->isButtonClick);
  EXPECT_EQ(Plays("car"), 1);

  // Set by hand to show that standing up also clears a pending press, which could otherwise act on
  // the next object in the ray.
  hub->isButtonClick = true;
  buttons[Interactive::kBtnDismount]->onClick.Invoke();
  EXPECT_EQ(seat.stood, 1);
  EXPECT_FALSE(hub->isCar);
  EXPECT_FALSE(hub->objCar);
  EXPECT_FALSE(hub->isButtonClick);
  EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnDismount));
  hub->ButtonLocoStandUp();
  EXPECT_EQ(seat.stood, 1) << "standing up needs a seat";
}

TEST_F(HubTest, SeatWithoutContractIsReportedAndNotTaken) {
  Put("Car");
  Step();
  PressE();
  EXPECT_FALSE(hub->isCar);
  // PressE runs two frames, so a single error also shows that the refused seat is not tried again
  // in the second.
  EXPECT_EQ(log.Count(LogLevel::Error, "carries no ICar"), 1);
}

TEST_F(HubTest, FreeHorseMountsTheSaddleOtherwiseTheFrameEndsWithTheLatchSet) {
  SceneObject& saddle = Make("Saddle");
  auto& seat = saddle.AddComponent<RecordingSeat>();
  // The seat is on the saddle, not on the horse in the ray, so objCar must end up as the saddle.
  hub->_Sedlo = &saddle;
  SceneObject& horseObj = Put("Horse");
  auto& horse = horseObj.AddComponent<Horse>();
  auto& body = horseObj.AddComponent<Rigidbody>();
  // Kinematic, so the horse stays in the ray even while the cases below turn gravity on.
  body.SetIsKinematic(true);
  Step();

  struct Case {
    const char* name;
    int8_t loco;
    bool gravity;
  };
  // Either condition alone blocks mounting: loco at 1 with gravity on, or loco at 0 with gravity
  // off. The latch stays set through two frames of each.
  for (const Case c : {Case{"on the train", 1, true}, Case{"carried or fixed", 0, false}}) {
    SCOPED_TRACE(c.name);
    horse.loco = c.loco;
    body.SetUseGravity(c.gravity);
    hub->ButtonClick();
    Step(2);
    EXPECT_EQ(seat.sat, 0);
    EXPECT_TRUE(hub->isButtonClick);
  }
  // Both conditions now hold, and the press left over from the loop mounts the saddle without
  // another click.
  horse.loco = 0;
  body.SetUseGravity(true);
  Step();
  EXPECT_EQ(seat.sat, 1);
  EXPECT_TRUE(hub->isCar);
  EXPECT_EQ(hub->objCar.get(), &saddle);
}

TEST_F(HubTest, HorseFrameSkipsTheBuyIndicatorStep) {
  SceneObject& horseObj = Put("Horse");
  horseObj.AddComponent<Horse>().loco = 1;
  Step();
  hub->isNear = true;  // the buy button is held
  hub->ButtonClick();
  Step();
  EXPECT_FALSE(hub->isActive) << "no buy-indicator step on a frame ended at the horse";
  // Releasing the latch means the frame no longer ends at the horse, so the step that sets
  // isActive is reached again.
  hub->ButtonClickFalse();
  Step();
  EXPECT_TRUE(hub->isActive);
}

// ---------------------------------------------------------------- entry points

TEST_F(HubTest, InteractButtonTurnsTheBridgeOnlyAtTheBridge) {
  auto& bridge = Make("Bridge").AddComponent<RecordingBridge>();
  hub->_FinalBattle = &bridge;
  hub->ButtonClick();
  EXPECT_EQ(bridge.turns, 0);
  hub->isBridge = true;
  // The turn happens inside ButtonClick, with no frame needed, and the latch is set as well.
  hub->ButtonClick();
  EXPECT_EQ(bridge.turns, 1);
  EXPECT_TRUE(hub->isButtonClick);
}

TEST_F(HubTest, ReloadAndAttackGoToTheItemInHand) {
  hub->ButtonReload();
  hub->BulletAttack();  // nothing in hand: nothing happens
  auto& item = Make("Gun").AddComponent<RecordingItem>();
  hub->currentItem = &item;
  buttons[Interactive::kBtnReload]->onClick.Invoke();
  buttons[Interactive::kBtnAttack]->onClick.Invoke();
  EXPECT_EQ(item.reloads, 1);
  EXPECT_EQ(item.shots, 1);
}

TEST_F(HubTest, LoadTrainTakesTheTrainByIndexAndRejectsABadOne) {
  SceneObject& first = Make("Loco1");
  SceneObject& second = Make("Loco2");
  hub->locos = {&first, &second};
  hub->LoadTrain(1);
  EXPECT_EQ(hub->loco.get(), &second);
  // 2 is one past the last index and -1 lies below the first. Both must leave the earlier choice
  // in place and log one error each.
  for (int bad : {2, -1}) {
    hub->LoadTrain(bad);
    EXPECT_EQ(hub->loco.get(), &second);
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "out of range"), 2);
}

TEST_F(HubTest, OpenBankSoundPlaysTheBankClip) {
  hub->OpenBankSound();
  EXPECT_EQ(Plays("bank"), 1);
}

}  // namespace
}  // namespace dl
