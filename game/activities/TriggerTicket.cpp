/*
 * Runs a countdown that gates a claim, with timerRunning as the gate and isReady telling whether E
 * counts. OnUpdate ends the countdown; RewardFood starts it again.
 */
#include "game/activities/TriggerTicket.h"

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

namespace dl {

namespace {
void SetShown(const Ref<SceneObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}
}  // namespace

void TriggerTicket::OnUpdate() {
  if (timerRunning) {
    timerRemaining -= Time::deltaTime();
    if (timerText) timerText->text = CeilToIntText(timerRemaining);
    if (timerRemaining <= 0) {
      timerRunning = false;
      if (timerText) timerText->gameObject().SetActive(false);
      SetShown(objVideo, true);
    }
  }
  // Read after the countdown, so E pressed on the frame the cooldown ends is accepted.
  if (isReady && Input::GetKeyDown(KeyCode::E)) ClickButton();
}

void TriggerTicket::OpenButton() {
  SetShown(btnRewardFood, true);
  isReady = true;
}

void TriggerTicket::CloseButton() {
  SetShown(btnRewardFood, false);
  isReady = false;
}

void TriggerTicket::ClickButton() {
  // Returning before isReady is cleared keeps the offer open for when the cooldown ends.
  if (timerRunning) return;
  RewardFood();
  SetShown(btnRewardFood, false);
  isReady = false;
}

// Makes no cooldown check itself: calling it directly restarts the full countdown.
void TriggerTicket::RewardFood() {
  timerRemaining = timerDuration;
  timerRunning = true;
  SetShown(objVideo, false);
  if (timerText) timerText->gameObject().SetActive(true);
}

}  // namespace dl
