/*
 * Runs a timed defence from one trigger. Entering sets isReady, and E or the hub's button then
 * leads to ClickButton, which latches isTurn and starts the bridge tween and the wave coroutines;
 * OnUpdate counts currentTime down from then on. The tween and the countdown both last totalTime,
 * and whichever ends first sets isFinal, the flag the wave loop reads. EndDefence, reached from
 * the countdown, settles the outcome.
 */
#include "game/enemies/FinalBattle.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/line/TimeManager.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"

namespace dl {

namespace {
enum Warn : int { kNoHub, kNoClock, kNoPlayer, kNoSound, kNoText, kDeadPoint };
}

void FinalBattle::WarnOnce(int which, const std::string& text) {
  const unsigned bit = 1u << which;
  if (warned_ & bit) return;
  warned_ |= bit;
  Log::Warning("FinalBattle '" + gameObject().name() + "': " + text);
}

// ---------------------------------------------------------------- readiness

void FinalBattle::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Head") || isTurn) return;
  OpenButton();
  if (_Interactive) _Interactive->isBridge = true;
}

void FinalBattle::OnTriggerExit(Collider& other) {
  // Unlike entering, leaving is handled after the start too, so the button and isBridge are
  // cleared whenever the player walks out.
  if (!other.gameObject().CompareTag("Head")) return;
  CloseButton();
  if (_Interactive) _Interactive->isBridge = false;
}

void FinalBattle::OpenButton() {
  isReady = true;
  if (_Interactive) _Interactive->ShowButton(Interactive::kBtnInteract, true);
  else WarnOnce(kNoHub, "_Interactive is not set; no interact button, and the hub's button cannot start it");
}

void FinalBattle::CloseButton() {
  isReady = false;
  if (_Interactive) _Interactive->ShowButton(Interactive::kBtnInteract, false);
  else WarnOnce(kNoHub, "_Interactive is not set; no interact button, and the hub's button cannot start it");
}

void FinalBattle::TurnBridge() {
  // ClickButton makes no check of its own, so this test and the one on the E key are what keep the
  // defence from starting twice.
  if (isReady && !isTurn) ClickButton();
}

// ---------------------------------------------------------------- the start

void FinalBattle::ClickButton() {
  isTurn = true;
  StartRoutine(SpawnBotStart());
  if (bridgeTurn)
    Tweens::LocalRotate(*bridgeTurn, {0, -180, 0}, kGateSwingTime, RotateMode::LocalAxisAdd).SetEase(Ease::OutBack);
  if (bridge) {
    // A relative quarter turn at constant speed: 90 degrees over 240 s is 0.375 degrees per
    // second.
    rotationTween = Tweens::Rotate(*bridge, {90, 0, 0}, totalTime)
                        .SetRelative(true)
                        .SetEase(Ease::Linear)
                        .OnComplete([ref = Ref<FinalBattle>(this)] {
                          // The callback holds a Ref and tests it, because the tween could
                          // complete after this object is gone.
                          if (ref) ref->isFinal = true;
                        });
  }
}

Routine FinalBattle::SpawnBotStart() {
  if (sound && sound->enabled()) sound->PlayOneShot(clipTurn);
  co_await WaitSeconds(kFirstWaveDelay);
  spawnCoroutine = StartRoutine(SpawnBotsRoutine());
}

Routine FinalBattle::SpawnBotsRoutine() {
  // Tested once per wait. Enemies come at about 10, 19, 28 s and so on up to 235 s, some 26 in a
  // full defence.
  while (!isFinal) {
    SpawnRandomBot();
    co_await WaitSeconds(spawnInterval);
  }
}

void FinalBattle::SpawnRandomBot() {
  if (botPrefabs.empty() || spawnPoints.empty()) {
    // Not limited to one report: with an empty list it is logged again at each wave, and the loop
    // goes on.
    Log::Warning(kNoWavesWarning);
    return;
  }
  // The template is drawn before the point.
  const int t = Random::Range(0, static_cast<int>(botPrefabs.size()));
  const int p = Random::Range(0, static_cast<int>(spawnPoints.size()));
  const Ref<Transform>& point = spawnPoints[static_cast<size_t>(p)];
  if (!point) {
    WarnOnce(kDeadPoint, "spawnPoints[" + std::to_string(p) + "] is empty; that enemy is not created");
    return;
  }
  scene().Instantiate(botPrefabs[static_cast<size_t>(t)], point->position(), point->rotation());
}

void FinalBattle::StopSpawning() {
  if (spawnCoroutine) StopRoutine(spawnCoroutine);
}

// ---------------------------------------------------------------- the countdown

void FinalBattle::OnStart() { currentTime = totalTime; }

void FinalBattle::OnUpdate() {
  if (isReady && !isTurn && Input::GetKeyDown(KeyCode::E)) ClickButton();

  // The frame of the start already counts, so the first text shown is 03:59.
  if (isTurn && currentTime > 0.0f) {
    currentTime -= Time::deltaTime();
    // EndDefence sets currentTime to exactly 0, so the display below shows 00:00 and the condition
    // above keeps this from running again.
    if (currentTime <= 0.0f) EndDefence();
    UpdateTimerDisplay();
  }
}

bool FinalBattle::PlayerHasDied() const {
  if (!player) return false;
  // A player object that is off, itself or through a parent, counts as dead.
  if (!player->activeInHierarchy()) return true;
  // The body's death sets isNotPlay at once; the pause sets it too, but a paused countdown cannot end.
  const ThirdPersonController* body = player->GetComponent<ThirdPersonController>();
  return body && body->isNotPlay;
}

void FinalBattle::EndDefence() {
  currentTime = 0.0f;
  isFinal = true;
  StopSpawning();
  // A death already on its way is not turned into a win: no panel, no final sound, and the body is left
  // to finish dying (switching it off would cut its dead panel short).
  const bool died = PlayerHasDied();
  if (!died) {
    if (_TimeManager) _TimeManager->OpenFinalPanel();
    else WarnOnce(kNoClock, "_TimeManager is not set; no win panel");
    // Comes after died has been stored: PlayerHasDied would now report true for the switched-off
    // player, so the final sound below relies on the stored value.
    if (player) player->SetActive(false);
    else WarnOnce(kNoPlayer, "player is not set; the player stays on");
  }
  if (sound) sound->gameObject().SetActive(false);
  else WarnOnce(kNoSound, "sound is not set; nothing to switch off");
  Cursor::SetLockState(CursorLockMode::None);
  Cursor::SetVisible(true);
  if (!died && soundFinal && soundFinal->enabled()) soundFinal->Play();
}

void FinalBattle::UpdateTimerDisplay() {
  if (!timerText) {
    WarnOnce(kNoText, "timerText is not set; the countdown is not shown");
    return;
  }
  // For 239.98 s the minutes are floor(3.9997) = 3 and the seconds floor(59.98) = 59, shown as
  // 03:59. Rounding down means 00:00 already shows during the last second.
  const float t = currentTime < 0.0f ? 0.0f : currentTime;
  const int minutes = static_cast<int>(std::floor(t / 60.0f));
  const int seconds = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
  timerText->text = Format("{0:00}:{1:00}", minutes, seconds);
}

void FinalBattle::OnDestroy() {
  // The turn dies uncompleted: its completion must not run for a defence that is gone.
  if (rotationTween.IsActive()) rotationTween.Kill();
}

}  // namespace dl
