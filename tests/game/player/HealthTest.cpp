// Health, regeneration, the bandage and aloe holds, money, the shop panel and hold-to-buy.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "HandsFixture.h"
#include "game/activities/AptekaShop.h"
#include "game/activities/TriggerTraiding.h"
#include "engine/scene/Transform.h"

namespace dl::test::hands {
namespace {

using Health = HandsTest;

// Drives the player's hub through health changes, healing items, the shop panel and purchases,
// then checks its fields, its UI and the recorded deaths, sounds and trader requests. Health cases
// call DisplayHeal directly, while healing and buying press a button, step time and release it,
// because both take effect partway through a hold. Shop cases place a display in front of the view
// and step once so that the hub picks it up before the button is pressed. Money and item counts
// are written straight into the hub to set up each case.
TEST_F(Health, DisplayHealClampsAtTheMaximumAndKillsAtZeroEveryTime) {
  struct Case {
    float life, num, damage;
    float expected;
    int deaths;
  };
  // The result is life + num - damage, capped above but not below: 95 + 20 gives 100, while 5 - 10
  // stays at -5.
  const Case cases[] = {
      {100, 0, 10, 90, 0},  // a bullet at full health
      {95, 20, 0, 100, 0},  // never above the maximum
      {10, 0, 10, 0, 1},    // exactly zero is dead
      {5, 0, 10, -5, 1},
      {-5, 0, 10, -15, 1},  // each further hit kills again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.life);
    hub->numLife = c.life;
    // The death counter runs on across the cases, so each one compares the difference.
    const int before = body->deaths;
    hub->DisplayHeal(c.num, c.damage);
    EXPECT_FLOAT_EQ(hub->numLife, c.expected);
    EXPECT_EQ(body->deaths - before, c.deaths);
    // The slider stops at 0 although numLife goes negative: -5 - 10 leaves the health at -15 and
    // the slider at 0.
    EXPECT_FLOAT_EQ(hub->sliderHeal->value(), Mathf::Clamp(c.life + c.num - c.damage, 0.0f, 100.0f));
  }
}

TEST_F(Health, NonFiniteHealthChangeIsLoggedAndIgnored) {
  hub->numLife = 50;
  // Comparisons with NaN are false, so once stored it would slip past both the cap and the death
  // check; the old value has to survive.
  hub->DisplayHeal(0, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(hub->numLife, 50);
  EXPECT_EQ(log.Count(LogLevel::Error, "non-finite"), 1);
  EXPECT_EQ(body->deaths, 0);
}

TEST_F(Health, RegenerationAddsAtOnceThenEveryThreeSecondsUpToTheMaximum) {
  hub->numAmountRegeneration = 6;
  EXPECT_FLOAT_EQ(hub->numLife, 100);
  hub->DisplayHeal(0, 10);
  EXPECT_FLOAT_EQ(hub->numLife, 90);
  Step();  // the next frame starts it; its first pass runs at once
  EXPECT_FLOAT_EQ(hub->numLife, 96);
  // Three seconds are 180 frames. This stops short of the second pass, and the 20 frames after it
  // cross the mark, where 96 + 6 is capped to 100 and the routine ends.
  Step(170);
  EXPECT_FLOAT_EQ(hub->numLife, 96);
  Step(20);
  EXPECT_FLOAT_EQ(hub->numLife, 100);  // 102 capped
  EXPECT_FLOAT_EQ(hub->sliderHeal->value(), 100);
  EXPECT_FALSE(hub->IsRunning(hub->regenerationCoroutine));
  Step(400);
  EXPECT_FLOAT_EQ(hub->numLife, 100);
}

TEST_F(Health, RegenerationStopsWhenSomethingElseFillsTheHealth) {
  hub->numAmountRegeneration = 1;
  hub->DisplayHeal(0, 30);
  Step();
  ASSERT_TRUE(hub->IsRunning(hub->regenerationCoroutine));
  // 70 plus the first pass is 71, and 50 more reaches the cap. The routine must notice on the next
  // frame, not at the end of its three-second wait.
  hub->DisplayHeal(50, 0);
  Step();
  EXPECT_FALSE(hub->IsRunning(hub->regenerationCoroutine));
  EXPECT_FLOAT_EQ(hub->numLife, 100);
}

// ---------------------------------------------------------------- the heal hold

class HealHold : public HandsTest {
 protected:
  // Puts the bandage in hand. Item numbers start at 1 and the icon array at 0, so item 7 belongs
  // to icon 6. A failed ASSERT here leaves just this helper, and the calling test goes on.
  void Bandages(int n) {
    hub->numBandage = n;
    hub->iconGunSlot[6]->SetActive(true);
    hub->SelectItem(7);
    ASSERT_EQ(hub->currentSlot, Interactive::kSlotBandage);
  }
};

TEST_F(HealHold, ThreeSecondHoldUsesOneBandageAndHealsToTheMaximum) {
  Bandages(2);
  hub->numLife = 80;
  hub->OnBandageButtonDown();
  EXPECT_TRUE(hub->objSlider->activeSelf());
  // The slider value follows the held time in seconds; the item is used at 1.5, halfway through
  // this three-second hold.
  StepSeconds(0.75f);
  EXPECT_NEAR(hub->sliderAddHeal->value(), 0.75f, 0.05f);
  StepSeconds(2.25f);
  // A bandage gives 35: 80 + 35 = 115, capped to 100.
  EXPECT_FLOAT_EQ(hub->numLife, 100);  // 115 capped
  EXPECT_EQ(hub->numBandage, 1);
  EXPECT_EQ(hub->textNumBandage->text, "1");
  EXPECT_FLOAT_EQ(hub->scoreAddHeal, 0);
  EXPECT_FALSE(hub->objSlider->activeSelf());
  // Still held: another press does nothing until the release.
  hub->OnBandageButtonDown();
  // Two more seconds would be enough for another use, so the count staying at 1 shows that the
  // hold is locked until release.
  StepSeconds(2.0f);
  EXPECT_EQ(hub->numBandage, 1);
  hub->OnBandageButtonUp();
  EXPECT_FALSE(hub->isIncreasing);
  EXPECT_TRUE(hub->pointHand[6]->activeSelf());  // one left: the bandage stays in hand
}

TEST_F(HealHold, ReleaseBeforeOneAndAHalfSecondsUsesNothing) {
  Bandages(2);
  hub->numLife = 50;
  hub->OnBandageButtonDown();
  // Just under the 1.5 s threshold. The extra second after the release shows that the hold doesn't
  // finish by itself.
  StepSeconds(1.4f);
  hub->OnBandageButtonUp();
  StepSeconds(1.0f);
  EXPECT_EQ(hub->numBandage, 2);
  EXPECT_FLOAT_EQ(hub->numLife, 50);
  EXPECT_FLOAT_EQ(hub->scoreAddHeal, 0);
  EXPECT_FLOAT_EQ(hub->sliderAddHeal->value(), 0);
  EXPECT_FALSE(hub->objSlider->activeSelf());
}

TEST_F(HealHold, LastBandageHidesItsHandPointIconAndUseButtonButKeepsTheSelection) {
  Bandages(1);
  ASSERT_TRUE(hub->IsButtonShown(Interactive::kBtnAttack));
  hub->OnBandageButtonDown();
  StepSeconds(1.6f);
  EXPECT_EQ(hub->numBandage, 0);
  EXPECT_FALSE(hub->pointHand[6]->activeSelf());
  EXPECT_FALSE(hub->iconGunSlot[6]->activeSelf());
  EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnAttack));
  // The slot stays on the bandage with nothing left to use, so code that reads currentSlot can't
  // take it as proof that an item is there.
  EXPECT_EQ(hub->currentSlot, Interactive::kSlotBandage);
}

TEST_F(HealHold, ChangingTheSelectionMidHoldDoesNotCancelIt) {
  Bandages(2);
  hub->numLife = 40;
  hub->OnBandageButtonDown();
  StepSeconds(0.5f);
  hub->SelectItem(1);
  hub->OnBandageButtonUp();  // under empty hands the release cancels nothing
  EXPECT_TRUE(hub->isIncreasing);
  // 0.5 s + 1.2 s passes the 1.5 s threshold, so the bandage is used although the hands are empty
  // by then: 40 + 35 = 75.
  StepSeconds(1.2f);
  EXPECT_EQ(hub->numBandage, 1);
  EXPECT_FLOAT_EQ(hub->numLife, 75);
}

// Three guards are tried in turn: the pause, the item count and the selected slot. Before each
// press the other two conditions are met, so a failure points to one guard.
TEST_F(HealHold, NoHoldStartsWithoutTheItemOrWhilePaused) {
  Bandages(1);
  hub->isPause = true;
  hub->OnBandageButtonDown();
  EXPECT_FALSE(hub->isIncreasing);
  hub->isPause = false;
  hub->numBandage = 0;
  hub->OnBandageButtonDown();
  EXPECT_FALSE(hub->isIncreasing);
  hub->SelectItem(1);
  hub->numBandage = 3;
  hub->OnBandageButtonDown();  // empty hands: no hold
  EXPECT_FALSE(hub->isIncreasing);
}

TEST_F(HealHold, AloeHealsTwoASecondAndASecondLeafRestartsTheSixtyPasses) {
  hub->numLifeMax = 1000;  // room for every pass
  hub->numLife = 100;
  hub->numAloe = 2;
  hub->SelectItem(8);
  ASSERT_EQ(hub->currentSlot, Interactive::kSlotAloe);
  hub->OnBandageButtonDown();
  // Slightly more than the 1.5 s hold: long enough for the leaf to be used and its first pass to
  // run, too short for the second pass a second later.
  StepSeconds(1.55f);
  EXPECT_EQ(hub->numAloe, 1);
  EXPECT_EQ(hub->textNumAloe->text, "1");
  EXPECT_FLOAT_EQ(hub->numLife, 102);  // the first pass at once
  hub->OnBandageButtonUp();
  StepSeconds(10.0f);
  // Ten further passes of 2 on top of 102.
  EXPECT_FLOAT_EQ(hub->numLife, 122);

  hub->OnBandageButtonDown();
  StepSeconds(1.55f);
  ASSERT_EQ(hub->numAloe, 0);
  hub->OnBandageButtonUp();
  const float atSecondLeaf = hub->numLife;
  // Longer than the 59 s the remaining passes need. If the first leaf's heal were still running,
  // the gain would exceed 2 * 59 = 118.
  StepSeconds(70.0f);
  // The old heal stopped; the new one ran its 60 passes, the first of them already counted.
  EXPECT_FLOAT_EQ(hub->numLife, atSecondLeaf + 2 * 59);
}

// ---------------------------------------------------------------- money and the shop

using Shop = HandsTest;

TEST_F(Shop, MoneyDisplayHasNoSpaceBeforeTheSign) {
  hub->scoreMoney = 250;
  // The argument is added to the balance, not shown in its place: 250 + 1000 = 1250.
  hub->GetMoneyDisplay(1000);
  EXPECT_EQ(hub->scoreMoney, 1250);
  EXPECT_EQ(hub->scoreTextMoney->text, "1250$");
}

TEST_F(Shop, PanelShowsNamePriceAndRefusesAGoodThePlayerCannotAfford) {
  hub->scoreMoney = 100;
  PutDisplay(150, 2);
  Step();
  EXPECT_EQ(hub->txtSummBuy->text, "150 $");
  EXPECT_EQ(hub->txtNameObjShop->text, "Lamp");
  EXPECT_TRUE(hub->txtNotMoney->enabled());
  EXPECT_TRUE(hub->isNotTraid);
  hub->ButtonTraidDown();
  EXPECT_FALSE(hub->isNear);

  // Money equal to the price is enough; the refusal applies below it.
  hub->scoreMoney = 150;
  Step();
  EXPECT_FALSE(hub->txtNotMoney->enabled());
  hub->isButtonClick = true;
  hub->ButtonTraidDown();
  EXPECT_TRUE(hub->isNear);
  EXPECT_FALSE(hub->isButtonClick);
}

TEST_F(Shop, ItemNumberOutsideTheNameTableIsLoggedAndShownAsUnknown) {
  // One number on each side of the five-entry table, whose valid indexes are 0 to 4. The price is
  // still shown, since it doesn't depend on the name.
  for (int item : {7, -1}) {
    SCOPED_TRACE(item);
    log.Clear();
    GunShop& d = PutDisplay(10, item);
    Step();
    EXPECT_GE(log.Count(LogLevel::Error, "Index " + std::to_string(item) +
                                             " is out of range for itemNames array (length: 5)"),
              1);
    EXPECT_EQ(hub->txtNameObjShop->text, "Unknown Item");
    EXPECT_EQ(hub->txtSummBuy->text, "10 $");
    // The display has to be gone before the next turn, or two of them would stand in the same spot
    // in front of the view.
    scene().Destroy(&d.gameObject());
    Step();
  }
}

// Every display kind now carries the shop contract by its class, so "no IShop" cannot happen with them;
// what remains to hold is that each kind reads its own name table.
TEST_F(Shop, EachDisplayKindReadsItsOwnNameTable) {
  for (const char* name : {"Coal", "Feed"}) hub->txtObjsTraid.push_back(&MakeUi<Text>(name));
  hub->txtObjsTraid[1]->text = "Feed";
  hub->txtObjsApteka.push_back(&MakeUi<Text>("Bandage"));
  hub->txtObjsApteka.push_back(&MakeUi<Text>("Aloe"));
  hub->txtObjsApteka[1]->text = "Aloe";
  struct Case {
    const char* kind;
    std::string name;
  };
  // Each kind is given the same item number, 1, and expects a different name, so reading another
  // kind's table would show at once.
  const Case cases[] = {{"TriggerTraiding", "Feed"}, {"GunShop", "Boots"}, {"AptekaShop", "Aloe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SceneObject& o = Make(c.kind);
    o.SetLayer(Layers::Interactive);
    // At eye height and 1.5 ahead of the view, where the hub finds the display it is looking at.
    o.transform().SetPosition({0, 1.6f, 1.5f});
    o.AddComponent<BoxCollider>(Vector3{0.4f, 0.4f, 0.4f});
    ShopDisplay* d = nullptr;
    if (std::string(c.kind) == "TriggerTraiding") d = &o.AddComponent<TriggerTraiding>();
    else if (std::string(c.kind) == "GunShop") d = &o.AddComponent<GunShop>();
    else d = &o.AddComponent<AptekaShop>();
    d->SetShopInfo(40, 1);
    Step();
    EXPECT_EQ(hub->txtNameObjShop->text, c.name);
    EXPECT_EQ(hub->txtSummBuy->text, "40 $");
    scene().Destroy(&o);
    Step();
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// ---------------------------------------------------------------- hold-to-buy

class Buying : public HandsTest {
 protected:
  void SetUp() override {
    HandsTest::SetUp();
    trader = &Make("Trader").AddComponent<Trader>();
    // Sets the trader directly, which in play is done by entering a trade zone.
    hub->_Market = Ref<ITraid>(trader);
  }
  Trader* trader = nullptr;
};

TEST_F(Buying, HoldBuysOnceWithExactMoneyAndAgainOnTheNextPress) {
  hub->scoreMoney = 300;
  PutDisplay(150, 3);
  Step();
  hub->ButtonTraidDown();
  StepSeconds(0.5f);
  EXPECT_NEAR(hub->fillImage->fillAmount, 0.5f, 0.05f);
  // The indicator fills in about a second, so three seconds would cover several purchases; one
  // press must still buy once and take 300 - 150.
  StepSeconds(2.5f);  // held 3 s in all
  EXPECT_EQ(trader->spawned, (std::vector<int>{3}));
  EXPECT_EQ(hub->scoreMoney, 150);
  EXPECT_EQ(hub->scoreTextMoney->text, "150$");
  EXPECT_FLOAT_EQ(hub->fillImage->fillAmount, 0);
  EXPECT_EQ(Plays("traid"), 1);

  hub->ButtonTraidUp();
  // Lets the indicator settle after the release, so the second purchase starts from a fresh press
  // and takes the balance from 150 to exactly 0.
  StepSeconds(1.2f);
  hub->ButtonTraidDown();
  StepSeconds(1.2f);
  hub->ButtonTraidUp();
  EXPECT_EQ(trader->spawned, (std::vector<int>{3, 3}));
  EXPECT_EQ(hub->scoreMoney, 0);
}

TEST_F(Buying, EarlyReleaseEmptiesTheIndicatorAndBuysNothing) {
  hub->scoreMoney = 500;
  PutDisplay(150, 1);
  Step();
  hub->ButtonTraidDown();
  StepSeconds(0.6f);
  hub->ButtonTraidUp();
  Step();
  // Taken after the release, so the checks below compare the draining with its own start. The
  // indicator sinks gradually: still above zero after half a second, empty after 1.1 s.
  const float from = hub->fillImage->fillAmount;
  EXPECT_GT(from, 0.4f);
  StepSeconds(0.5f);
  EXPECT_LT(hub->fillImage->fillAmount, from);
  EXPECT_GT(hub->fillImage->fillAmount, 0);
  StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(hub->fillImage->fillAmount, 0);
  EXPECT_FALSE(hub->isActive);
  EXPECT_TRUE(trader->spawned.empty());
  EXPECT_EQ(hub->scoreMoney, 500);
}

TEST_F(Buying, WithoutATraderTheFullIndicatorWaitsForTheRelease) {
  hub->_Market.reset();
  hub->scoreMoney = 500;
  PutDisplay(150, 1);
  Step();
  hub->ButtonTraidDown();
  StepSeconds(1.5f);
  // With nobody to sell, the indicator stays full instead of resetting, and neither money nor
  // sound follows.
  EXPECT_FLOAT_EQ(hub->fillImage->fillAmount, 1);
  EXPECT_EQ(hub->scoreMoney, 500);
  EXPECT_EQ(Plays("traid"), 0);
}

TEST_F(Buying, ATraderThatCreatesNothingTakesNoMoney) {
  trader->creates = false;
  hub->scoreMoney = 500;
  PutDisplay(150, 9);
  Step();
  // Remembered rather than written out, because scoreMoney was set directly and the text need not
  // match it yet.
  const std::string shown = hub->scoreTextMoney->text;
  hub->ButtonTraidDown();
  StepSeconds(1.5f);
  // The trader was asked for item 9 but made nothing. Payment depends on the result of the
  // request, not on the request itself.
  EXPECT_EQ(trader->spawned, (std::vector<int>{9}));
  EXPECT_EQ(hub->scoreMoney, 500);
  EXPECT_EQ(hub->scoreTextMoney->text, shown);
  EXPECT_EQ(Plays("traid"), 0);
  // Asked once per hold: the full indicator waits for the release, as with no trader.
  StepSeconds(1.0f);
  EXPECT_EQ(trader->spawned.size(), 1u);
  EXPECT_FLOAT_EQ(hub->fillImage->fillAmount, 1);
}

TEST_F(Buying, TurningToADearerDisplayDuringTheFillBuysNothingAndKeepsTheMoney) {
  hub->scoreMoney = 150;
  GunShop& cheap = PutDisplay(100, 1);
  Step();
  hub->ButtonTraidDown();
  ASSERT_TRUE(hub->isNear);
  StepSeconds(0.4f);
  cheap.transform().SetPosition({20, 0, 0});
  PutDisplay(500, 4);
  // The fill completes while the 500 display is in view. The price has to be checked again at that
  // moment, since the press was accepted for 100 and the player holds 150.
  StepSeconds(1.0f);
  EXPECT_TRUE(trader->spawned.empty());
  EXPECT_EQ(hub->scoreMoney, 150);
  EXPECT_TRUE(hub->txtNotMoney->enabled());
  EXPECT_EQ(Plays("traid"), 0);

  // Back on the affordable display, a new hold buys it.
  hub->ButtonTraidUp();
  // hitObject is by now the dearer display the hub is looking at; removing it clears the spot for
  // the cheap one.
  scene().Destroy(hub->hitObject.get());
  cheap.transform().SetPosition({0, 1.6f, 1.5f});
  StepSeconds(1.2f);
  hub->ButtonTraidDown();
  StepSeconds(1.2f);
  EXPECT_EQ(trader->spawned, (std::vector<int>{1}));
  // 150 - 100: the interrupted hold cost nothing, and the new one charges the price of the display
  // now in view.
  EXPECT_EQ(hub->scoreMoney, 50);
}

}  // namespace
}  // namespace dl::test::hands
