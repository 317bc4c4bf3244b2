// TriggerTicket: the reward stand. A claim is offered once every 100 s: while the cooldown runs its text
// counts the remaining whole seconds down (rounded up: 100 first, 1 last); when it is over the text hides
// and the video object shows. A claim, by the stand's button or by E while the player is at the stand,
// hides the button and starts the next cooldown; during a cooldown it does nothing. The scene's proximity
// binding calls OpenButton and CloseButton; what a claim grants lies outside the stand.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/Contracts.h"

namespace dl {

class Text;

class TriggerTicket final : public Behaviour, public IInteract {
 public:
  static constexpr float kCooldown = 100.0f;

  float timerRemaining = kCooldown;
  bool timerRunning = true;
  float timerDuration = kCooldown;
  Ref<Text> timerText;
  Ref<SceneObject> objVideo;
  Ref<SceneObject> btnRewardFood;
  bool isReady = false;

  void OnUpdate() override;

  void OpenButton() override;
  void CloseButton() override;
  void ClickButton() override;
  void RewardFood();
};

}  // namespace dl
