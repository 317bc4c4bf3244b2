/*
 * Runs the claim cycle on state kept in the prefs store: OnStart loads it and hooks up the claim
 * button, OnUpdate keeps the countdown current, and ClaimReward pays, moves the state on, saves it
 * and redraws. CanClaim is the one test behind both the button's look and the payment. The claim
 * time, the reward index and the end flag are stored together by SaveRewardData. The consent panel
 * and the document links do not depend on that cycle.
 */
#include "game/meta/BonusDays.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/meta/MenuPerson.h"
#include "game/meta/PrefsKeys.h"

namespace dl {

namespace {
const TimeSpan kCooldown = TimeSpan::FromHours(BonusDays::kCooldownHours);
}  // namespace

void BonusDays::OnStart() {
  isPolicy = Prefs::GetInt(PrefsKeys::Policy, 0);
  if (isPolicy == 1 && objPanelPolicy) objPanelPolicy->SetActive(false);

  // The consent panel is dealt with before this test, so it works without a claim button. The
  // early return leaves hasClaimButton_ false, which makes OnUpdate and ClaimReward return at
  // once.
  if (!claimButton) {
    Log::Error("Claim Button is not assigned in the inspector!");
    return;
  }
  hasClaimButton_ = true;
  LoadRewardData();

  if (isEndGift) {
    if (panel) panel->SetActive(false);
    if (panelPerson) panelPerson->SetActive(true);
    SetEnabled(false);
    return;
  }
  claimButton->onClick.AddListener([this] { ClaimReward(); }, this);
  UpdateUI();
}

void BonusDays::OnUpdate() {
  if (!hasClaimButton_ || isEndGift) return;
  if (CanClaim()) {
    // The redraw runs when the wait has ended but the button is still off, so the images are not
    // walked again on every later frame.
    if (claimButton && !claimButton->interactable) UpdateUI();
    if (timerText) timerText->text = "Reward available!";
  } else if (timerText) {
    // Days are not shown: a clock set back more than a day reads as the hours part only.
    if (const std::optional<DateTime> due = lastClaimTime.Add(kCooldown)) {
      // With a claim at 10:00:00 yesterday and the clock at 08:30:15 today, this reads 1h 29m 45s.
      const TimeSpan left = *due - LocalClock::Now();
      timerText->text = Format("Next reward in: {0}h {1}m {2}s", left.Hours(), left.Minutes(), left.Seconds());
    }
  }
}

bool BonusDays::CanClaim() const {
  if (isEndGift) return false;
  const std::optional<DateTime> due = lastClaimTime.Add(kCooldown);
  // An empty due time, from a sum outside the clock's range, counts as not claimable.
  return due && LocalClock::Now() >= *due;
}

void BonusDays::LoadRewardData() {
  if (!Prefs::HasKey(PrefsKeys::LastClaimTime)) {
    ResetClaimTime();
  } else {
    // A stored time must parse, lie inside the clock's range and leave room for the day's wait.
    const std::optional<DateTime> stored = DateTime::ParseTicks(Prefs::GetString(PrefsKeys::LastClaimTime));
    if (stored && stored->Add(kCooldown)) {
      lastClaimTime = *stored;
    } else {
      Log::Warning("Corrupted time data! Resetting...");
      ResetClaimTime();
    }
  }
  currentRewardIndex = Prefs::GetInt(PrefsKeys::CurrentRewardIndex, 0);
  // The index may equal kRewardCount: that is what the eighth claim stores, meaning no reward is
  // left.
  if (currentRewardIndex < 0 || currentRewardIndex > kRewardCount) {
    Log::Warning("BonusDays: stored CurrentRewardIndex " + std::to_string(currentRewardIndex) + " is outside 0.." +
                 std::to_string(kRewardCount) + "; clamped");
    currentRewardIndex = currentRewardIndex < 0 ? 0 : kRewardCount;
  }
  isEndGift = Prefs::GetInt(PrefsKeys::IsEndGift, 0) == 1;
}

void BonusDays::ResetClaimTime() {
  const DateTime now = LocalClock::Now();
  // Going back by the full wait makes the due time equal to now, so CanClaim passes at once. If
  // the subtraction leaves the clock's range, a default DateTime is used.
  lastClaimTime = now.Add(TimeSpan(-kCooldown.ticks)).value_or(DateTime());
  Prefs::SetString(PrefsKeys::LastClaimTime, lastClaimTime.ToTicksString());
}

void BonusDays::SaveRewardData() {
  Prefs::SetString(PrefsKeys::LastClaimTime, lastClaimTime.ToTicksString());
  Prefs::SetInt(PrefsKeys::CurrentRewardIndex, currentRewardIndex);
  Prefs::SetInt(PrefsKeys::IsEndGift, isEndGift ? 1 : 0);
  Prefs::Save();
}

void BonusDays::UpdateUI() {
  if (claimButton) claimButton->interactable = CanClaim();
  // The index also counts the rewards already taken: at 3, images 0, 1 and 2 are shown and the
  // rest hidden.
  for (size_t i = 0; i < rewardImages.size(); ++i)
    if (rewardImages[i]) rewardImages[i]->gameObject().SetActive(static_cast<int>(i) < currentRewardIndex);
}

void BonusDays::ClaimReward() {
  if (!hasClaimButton_ || !CanClaim()) return;
  // Payment uses the index before it moves on: the first claim pays case 0 and is logged as day 1.
  PayReward(currentRewardIndex);
  Log::Info(Format("Claimed reward for day {0}", currentRewardIndex + 1));
  lastClaimTime = LocalClock::Now();
  currentRewardIndex += 1;
  // The eighth claim takes the index from 7 to 8 and ends the series. The flag must be set before
  // the save below, or the next start would not know of it.
  if (currentRewardIndex >= kRewardCount) {
    isEndGift = true;
    SetEnabled(false);
  }
  SaveRewardData();
  // Drawn after the new claim time is set, so CanClaim is now false and the button goes off.
  UpdateUI();
  if (sound && sound->isActiveAndEnabled()) sound->PlayOneShot(clipBonus);
}

void BonusDays::PayReward(int index) {
  // Bonds go through the menu, because it holds the wallet in memory and would overwrite a direct
  // write to the store at its next save.
  auto bonds = [this](int n) {
    if (_MenuPerson) _MenuPerson->GetBonusBond(n);
    else Log::Error("BonusDays: _MenuPerson is not set; " + std::to_string(n) + " bonds are lost");
  };
  switch (index) {
    case 0: bonds(100); break;
    // Only the unlock flag is written here; ClaimReward's SaveRewardData saves the store
    // afterwards.
    case 1: Prefs::SetInt(PrefsKeys::BonusKatana, 1); break;
    case 2: bonds(150); break;
    case 3:
      if (_MenuPerson) _MenuPerson->GetBonusZombie();
      else Prefs::SetInt(PrefsKeys::BonusZombie, 1);  // the unlock itself still counts
      break;
    case 4: bonds(300); break;
    case 5: Prefs::SetInt(PrefsKeys::BonusTurrel, 1); break;
    case 6: bonds(350); break;
    case 7: Prefs::SetInt(PrefsKeys::Horse, 1); break;
    default: Log::Warning("BonusDays: no reward " + std::to_string(index)); break;
  }
}

void BonusDays::PolicyAggree() {
  isPolicy = 1;
  if (objPanelPolicy) objPanelPolicy->SetActive(false);
  Prefs::SetInt(PrefsKeys::Policy, 1);
}

void BonusDays::OpenDocument(const char* setting, const char* what) {
  const std::string url = Settings::GetString(setting);
  if (url.empty()) {
    Log::Warning(std::string("BonusDays: the ") + what + " address is not set (setting " + setting + "); nothing opened");
    return;
  }
  Application::OpenURL(url);
}

void BonusDays::Policy() { OpenDocument(kPolicyUrlSetting, "privacy-policy"); }
void BonusDays::Terms() { OpenDocument(kTermsUrlSetting, "terms-of-use"); }

void BonusDays::ButtonSoundTrain() {
  if (sound && sound->isActiveAndEnabled()) sound->PlayOneShot(clipButtonTrain);
}

// Wipes the whole store. The carousel keeps its wallet and unlocks in memory until the menu starts again.
void BonusDays::ResetAllData() {
  Prefs::DeleteAll();
  currentRewardIndex = 0;
  isEndGift = false;
  // DeleteAll has removed the stored time, so a claimable one is written anew.
  ResetClaimTime();
  SaveRewardData();
  if (panel) panel->SetActive(true);
  SetEnabled(true);
  UpdateUI();
}

}  // namespace dl
