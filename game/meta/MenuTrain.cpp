/*
 * Turns button clicks into slides of the train row and, on Play, into a scene load. A step changes
 * currentIndex, then starts the tween, then sets the buttons from the new index; isAnimating
 * blocks further steps until the tween completes. Play stores the index before it starts the
 * loading routine, and that routine's handle doubles as the guard against a second load.
 */
#include "game/meta/MenuTrain.h"

#include <algorithm>
#include <memory>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/meta/PrefsKeys.h"

namespace dl {

void MenuTrain::OnStart() {
  bonusTrain = Prefs::GetInt(PrefsKeys::BonusTrain, 0);
  if (nextButton) nextButton->onClick.AddListener([this] { NextTrain(); }, this);
  if (prevButton) prevButton->onClick.AddListener([this] { PreviousTrain(); }, this);
  UpdateButtons();
}

// The completion callback captures this, so a slide still running is killed before the component
// goes away.
void MenuTrain::OnDestroy() {
  if (currentTween.IsActive()) currentTween.Kill();
}

void MenuTrain::UpdateButtons() {
  auto set = [](const Ref<Button>& b, bool on) {
    if (b) b->interactable = on;
  };
  if (currentIndex == 0) {
    set(btnPlay, true);
    set(nextButton, true);
    set(prevButton, false);
  } else if (currentIndex == 1) {
    set(btnPlay, true);
    set(prevButton, true);
    set(nextButton, false);
  }
}

void MenuTrain::NextTrain() {
  if (isAnimating || trains.empty()) return;
  const int n = static_cast<int>(trains.size());
  currentIndex = (currentIndex + 1) % n;
  MoveTo(pointLeft);
  UpdateButtons();
}

void MenuTrain::PreviousTrain() {
  if (isAnimating || trains.empty()) return;
  const int n = static_cast<int>(trains.size());
  // Adding n before the modulo keeps the result from going negative: with n = 2 and index 0, (0 +
  // 2 - 1) % 2 = 1.
  currentIndex = (currentIndex + n - 1) % n;
  MoveTo(pointRight);
  UpdateButtons();
}

void MenuTrain::MoveTo(const Ref<Transform>& point) {
  // Returning here leaves isAnimating false, so later steps are not blocked by a slide that never
  // began.
  if (!moverTrain || !point) {
    Log::Error("MenuTrain: moverTrain or its target point is not set; the trains do not slide");
    return;
  }
  if (currentTween.IsActive()) currentTween.Kill();
  isAnimating = true;
  currentTween = Tweens::Move(*moverTrain, point->position(), moveDuration).SetEase(moveEase).OnComplete([this] {
    currentTween = Tween();
    isAnimating = false;
  });
}

void MenuTrain::GetBonusTrain() {
  bonusTrain = 1;
  Prefs::SetInt(PrefsKeys::BonusTrain, 1);
  UpdateButtons();
}

bool MenuTrain::IsLoading() const { return loading_ && IsRunning(loading_); }

std::string MenuTrain::LoadingText(std::string_view label, float progress) {
  // A progress of 0.45 gives 0.45 / 0.9 = 0.5 and reads 50%; anything from 0.9 up reads 100%.
  const float shown = std::min(std::max(progress / kLoadedProgress, 0.0f), 1.0f) * 100.0f;
  return Format("{0} {1:0}%", label, shown);
}

void MenuTrain::PlayGame() {
  if (IsLoading()) return;  // the game scene is already on its way
  Prefs::SetInt(PrefsKeys::TrainPlay, currentIndex);
  loading_ = StartRoutine(LoadingSceneNew());
}

Routine MenuTrain::LoadingSceneNew() {
  if (panelLoad) panelLoad->SetActive(true);
  std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(kGameScene);
  // Set before the first wait, so the scene cannot switch in until the loop has seen the load
  // reach kLoadedProgress.
  op->allowSceneActivation = false;
  while (!op->isDone()) {
    const float p = op->progress();
    if (txtLoad) txtLoad->text = LoadingText(txtbar ? std::string_view(txtbar->text) : std::string_view(), p);
    if (p >= kLoadedProgress) op->allowSceneActivation = true;
    co_await NextFrame();
  }
}

}  // namespace dl
