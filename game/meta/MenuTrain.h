// MenuTrain: the menu's train carousel. Next and Previous slide the row of train models (moverTrain) to one
// of two points over 0.5 s (out-quad); a step while a slide runs is refused. Play stores the shown train as
// "TrainPlay" and loads the game scene behind the loading panel with activation held until the load has
// reached 0.9, writing "{label} {N}%" (N clamped to 0..100) every frame. A second Play while the load is
// under way changes nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace dl {

class Button;
class SceneObject;
class Text;
class Transform;

class MenuTrain : public Behaviour {
 public:
  static constexpr int kGameScene = 1;
  static constexpr float kLoadedProgress = 0.9f;

  Ref<Transform> moverTrain;
  std::vector<Ref<SceneObject>> trains;  // only their number is used
  int currentIndex = 0;
  Ref<Transform> pointLeft;
  Ref<Transform> pointRight;
  float moveDuration = 0.5f;
  Ease moveEase = Ease::OutQuad;
  Tween currentTween;
  bool isAnimating = false;
  Ref<Button> nextButton, prevButton, btnPlay;
  Ref<SceneObject> panelLoad;
  Ref<Text> txtLoad;
  Ref<Text> txtbar;
  int bonusTrain = 0;

  void NextTrain();
  void PreviousTrain();
  void PlayGame();
  void GetBonusTrain();

  /// The held load of the game scene is under way.
  bool IsLoading() const;
  /// "{label} {N}%" with N = clamp(progress / 0.9, 0, 1) * 100 rounded to a whole number.
  static std::string LoadingText(std::string_view label, float progress);

  void OnStart() override;
  void OnDestroy() override;

 private:
  void UpdateButtons();
  void MoveTo(const Ref<Transform>& point);
  Routine LoadingSceneNew();

  RoutineHandle loading_;
};

}  // namespace dl
