// The hub's health, healing, money, the shop panel and hold-to-buy.
#include <cmath>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"

namespace dl {

namespace {
constexpr float kRegenerationInterval = 3.0f;
constexpr float kBandageHeal = 35.0f;
constexpr int kAloePasses = 60;
constexpr float kAloePassHeal = 2.0f;
constexpr float kAloePassInterval = 1.0f;

void ShowOnSlider(const Ref<Slider>& slider, float value) {
  if (Slider* s = slider.get()) s->SetValue(value);
}
void SetFill(const Ref<Image>& image, float amount) {
  if (Image* i = image.get()) i->fillAmount = amount;
}

// One frame of a heal hold: while the hold time is not up and the button is held, move the progress from
// its start value towards the full value. False once the loop is over.
bool HoldStep(Interactive& hub, float start, float& elapsed) {
  if (!(elapsed < hub.targetScore && hub.isIncreasing)) return false;
  elapsed += Time::deltaTime();
  const float f = hub.targetScore > 0 ? Mathf::Clamp01(elapsed / hub.targetScore) : 1.0f;
  hub.scoreAddHeal = start + (hub.targetScore - start) * f;
  ShowOnSlider(hub.sliderAddHeal, hub.scoreAddHeal);
  return true;
}

// The hold ran its full time with the button still held: the item is used.
bool HoldCompleted(Interactive& hub, float elapsed) {
  if (!(elapsed >= hub.targetScore && hub.isIncreasing)) return false;
  hub.scoreAddHeal = hub.targetScore;
  ShowOnSlider(hub.sliderAddHeal, hub.targetScore);
  return true;
}

// After a use or a release. The selection stays as it is, even when the last item is gone.
void ResetHeal(Interactive& hub, int selection) {
  const int count = selection == Interactive::kSlotBandage ? hub.numBandage : hub.numAloe;
  if (count <= 0) {
    Interactive::SetEntryActive(hub.pointHand, selection, false, "pointHand");
    Interactive::SetEntryActive(hub.iconGunSlot, selection, false, "iconGunSlot");
    hub.ShowButton(Interactive::kBtnAttack, false);
  }
  hub.scoreAddHeal = 0;
  ShowOnSlider(hub.sliderAddHeal, 0);
  if (hub.objSlider) hub.objSlider->SetActive(false);
}
}  // namespace

// ---------------------------------------------------------------- health

void Interactive::DisplayHeal(float num, float numDamage) {
  if (!std::isfinite(num) || !std::isfinite(numDamage)) {
    Log::Error("Interactive.DisplayHeal: a non-finite health change was ignored");
    return;
  }
  numLife = numLife + num - numDamage;
  ShowOnSlider(sliderHeal, numLife);
  if (numLife > numLifeMax) {
    numLife = numLifeMax;
  } else if (numLife <= 0) {
    // Every later change that leaves health at zero or below kills again; the body copes with that.
    if (Player) Player->Dead();
    else Log::Error("Interactive: health reached zero but there is no body (Player) to kill");
  }
}

void Interactive::RegenerationControl() {
  const bool running = IsRunning(regenerationCoroutine);
  if (numLife < numLifeMax && !running) {
    regenerationCoroutine = StartRoutine(RegenerationHeal());
  } else if (numLife >= numLifeMax && running) {
    StopRoutine(regenerationCoroutine);
    regenerationCoroutine = {};
  }
}

Routine Interactive::RegenerationHeal() {
  for (;;) {
    if (!(numLife < numLifeMax)) {
      regenerationCoroutine = {};
      co_return;
    }
    numLife = Mathf::Min(numLifeMax, numLife + numAmountRegeneration);
    ShowOnSlider(sliderHeal, numLife);
    co_await WaitSeconds(kRegenerationInterval);
  }
}

// ---------------------------------------------------------------- the heal hold

void Interactive::OnBandageButtonDown() {
  if (currentSlot == kSlotBandage) {
    if (isPause || numBandage <= 0 || isIncreasing) return;
    isIncreasing = true;
    if (scoreCoroutine) StopRoutine(scoreCoroutine);
    if (objSlider) objSlider->SetActive(true);
    scoreCoroutine = StartRoutine(ChangeScoreBandage());
  } else if (currentSlot == kSlotAloe) {
    if (isPause || numAloe <= 0 || isIncreasing) return;
    isIncreasing = true;
    if (scoreCoroutine) StopRoutine(scoreCoroutine);
    if (objSlider) objSlider->SetActive(true);
    scoreCoroutine = StartRoutine(ChangeScoreAloe());
  }
}

void Interactive::OnBandageButtonUp() {
  // Only a release under the bandage or aloe selection cancels a hold: changing the selection mid-hold
  // lets the item be used when the time is up.
  if (currentSlot == kSlotBandage && isIncreasing) {
    isIncreasing = false;
    StopRoutine(scoreCoroutine);
    ResetHeal(*this, kSlotBandage);
  } else if (currentSlot == kSlotAloe && isIncreasing) {
    isIncreasing = false;
    StopRoutine(scoreCoroutine);
    ResetHeal(*this, kSlotAloe);
  }
}

Routine Interactive::ChangeScoreBandage() {
  const float start = scoreAddHeal;
  float elapsed = 0;
  while (HoldStep(*this, start, elapsed)) co_await NextFrame();
  // isIncreasing stays set after the use, so one hold uses at most one bandage.
  if (HoldCompleted(*this, elapsed)) {
    numLife = Mathf::Min(numLifeMax, numLife + kBandageHeal);
    --numBandage;
    SetText(textNumBandage, std::to_string(numBandage));
    ShowOnSlider(sliderHeal, numLife);
    ResetHeal(*this, kSlotBandage);
  }
}

Routine Interactive::ChangeScoreAloe() {
  const float start = scoreAddHeal;
  float elapsed = 0;
  while (HoldStep(*this, start, elapsed)) co_await NextFrame();
  if (HoldCompleted(*this, elapsed)) {
    --numAloe;
    SetText(textNumAloe, std::to_string(numAloe));
    ResetHeal(*this, kSlotAloe);
    // A new leaf restarts the 60 passes.
    if (healCoroutine) StopRoutine(healCoroutine);
    healCoroutine = StartRoutine(IncreaseScoreAloeOverTime());
  }
}

Routine Interactive::IncreaseScoreAloeOverTime() {
  for (int pass = 0; pass < kAloePasses; ++pass) {
    numLife = Mathf::Min(numLifeMax, numLife + kAloePassHeal);
    ShowOnSlider(sliderHeal, numLife);
    co_await WaitSeconds(kAloePassInterval);
  }
}


// ---------------------------------------------------------------- money

void Interactive::GetMoneyDisplay(int num) {
  scoreMoney += num;
  SetText(scoreTextMoney, std::to_string(scoreMoney) + "$");
}

// ---------------------------------------------------------------- the shop panel

SceneObject* Interactive::HandleShopInteraction(Transform& hitTransform, int /*numTraid*/,
                                                const std::vector<Ref<Text>>& itemNames, int money) {
  SceneObject& display = hitTransform.gameObject();
  SetText(txtNameObjShop, "");
  SetText(txtSummBuy, "");
  isNotTraid = false;
  SetTextShown(txtNotMoney, false);

  IShop* shop = display.GetComponent<IShop>();
  if (!shop) {
    Log::Error("Object doesn't implement IShop interface!");
    return &display;
  }
  amountSummTraid = shop->amountCashTraid();
  _numTraid = shop->numTraidObject();
  SetText(txtSummBuy, Format("{0} $", amountSummTraid));

  const int length = static_cast<int>(itemNames.size());
  if (_numTraid < 0 || _numTraid >= length) {
    Log::Error(Format("Index {0} is out of range for itemNames array (length: {1})", _numTraid, length));
    SetText(txtNameObjShop, "Unknown Item");
  } else if (const Text* name = itemNames[static_cast<size_t>(_numTraid)].get()) {
    SetText(txtNameObjShop, name->text);
  } else {
    Log::Warning(Format("Interactive: itemNames[{0}] is missing; no name shown", _numTraid));
  }

  if (money < amountSummTraid) {
    SetTextShown(txtNotMoney, true);
    isNotTraid = true;
  }
  return &display;
}

// ---------------------------------------------------------------- hold-to-buy

void Interactive::ButtonTraidDown() {
  SceneObject* obj = hitObject.get();
  IShop* shop = obj ? obj->GetComponent<IShop>() : nullptr;
  // A good the player cannot afford cannot be bought.
  if (!shop || isNotTraid) return;
  isNear = true;
  _numTraid = shop->GetShopBuyInfo();
  isButtonClick = false;
}

void Interactive::ButtonTraidUp() {
  isNear = false;
  isButtonClick = false;
}

void Interactive::ActiveTraid() {
  if (isNear && !isActive) {
    if (fillCoroutine) StopRoutine(fillCoroutine);
    fillCoroutine = StartRoutine(FillIndicator(1.0f));
    isActive = true;
  } else if (!isNear && isActive) {
    if (fillCoroutine) StopRoutine(fillCoroutine);
    fillCoroutine = StartRoutine(FillIndicator(0.0f));
    isActive = false;
  }
}

Routine Interactive::FillIndicator(float targetFillAmount) {
  const double startTime = Time::timeAsDouble();
  const float start = fillImage ? fillImage->fillAmount : 0.0f;
  for (;;) {
    const float passed = static_cast<float>(Time::timeAsDouble() - startTime);
    if (!(passed < fillDuration)) break;
    const float f = Mathf::Clamp01(passed / fillDuration);
    SetFill(fillImage, start + (targetFillAmount - start) * f);
    co_await NextFrame();
  }
  SetFill(fillImage, targetFillAmount);

  if (targetFillAmount == 1.0f) {
    // No trader recorded: nothing is bought, and the full indicator waits for the release.
    if (ITraid* market = _Market.get()) {
      // The ray may have moved onto a dearer display during the fill: buy only what the money still
      // covers, so a purchase never takes the money below zero.
      // A trader that created nothing (a bad item number) takes no money and plays nothing.
      if (scoreMoney - amountSummTraid >= 0) {
        if (!market->SpawnTraid(_numTraid)) {
          fillCoroutine = {};
          co_return;
        }
        SetFill(fillImage, 0.0f);
        GetMoneyDisplay(-amountSummTraid);
        PlayOneShot(clipTraid);
        isButtonClick = false;
      } else {
        SetTextShown(txtNotMoney, true);
        isNotTraid = true;
      }
    }
  } else {
    isActive = false;
  }
  fillCoroutine = {};
}

}  // namespace dl
