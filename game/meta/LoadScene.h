// LoadScene: a loading screen for any scene. Each of its three routines starts an asynchronous load of
// its build index (activation not held), shows the loading panel and, every frame until the load is done,
// fills the bar to progress / 0.9 and writes "{label} {N}%". The value is not clamped: the bar's own
// drawing clamps it. The collect-the-money round starts LoadingScene() directly; start it on this
// component (`loader.StartRoutine(loader.LoadingScene())`) so it ends with the loading screen.
// A load already under way makes every further start do nothing, so a second press cannot queue a
// second load. Missing panel, bar or texts are logged once per load and skipped.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class AsyncOperation;
class Image;
class SceneObject;
class Text;

class LoadScene : public Behaviour {
 public:
  /// Progress at which an asynchronous load has finished loading and waits to activate.
  static constexpr float kLoadedProgress = 0.9f;

  int sceneID = 0;
  int sceneNextID = 0;
  int sceneNewID = 1;  // fixed, not a scene setting
  Ref<SceneObject> panelLoad;
  Ref<Image> loadBar;
  Ref<Text> txtLoad;
  Ref<Text> txtbar;
  std::shared_ptr<AsyncOperation> asyncOperation;

  void ButtonLoadScene();
  void ButtonLoadNewGame();
  void ButtonLoadNextGame();

  Routine LoadingScene();
  Routine LoadingSceneNew();
  Routine LoadingSceneNext();

  /// A load started here is still under way.
  bool IsLoading() const;
  /// "{label} {N}%" with N = progress / 0.9 * 100 rounded to a whole number, unclamped.
  static std::string ProgressText(std::string_view label, float progress);

 private:
  Routine Loading(int buildIndex);
};

}  // namespace dl
