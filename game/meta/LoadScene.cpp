/*
 * Routes three buttons into one shared routine, Loading, which differs only in the build index it
 * is given. The routine keeps its operation in asyncOperation, which IsLoading reads to turn away
 * a second start, and redraws the bar and the text once a frame.
 */
#include "game/meta/LoadScene.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace dl {

void LoadScene::ButtonLoadScene() { StartRoutine(LoadingScene()); }
void LoadScene::ButtonLoadNewGame() { StartRoutine(LoadingSceneNew()); }
void LoadScene::ButtonLoadNextGame() { StartRoutine(LoadingSceneNext()); }

Routine LoadScene::LoadingScene() { return Loading(sceneID); }
Routine LoadScene::LoadingSceneNew() { return Loading(sceneNewID); }
Routine LoadScene::LoadingSceneNext() { return Loading(sceneNextID); }

bool LoadScene::IsLoading() const { return asyncOperation && !asyncOperation->isDone(); }

std::string LoadScene::ProgressText(std::string_view label, float progress) {
  // A progress of 0.45 gives 0.5 and so the text 50%.
  const float x = progress / kLoadedProgress;
  return std::string(label) + " " + Format("{0:0}%", x * 100.0f);
}

Routine LoadScene::Loading(int buildIndex) {
  if (IsLoading()) co_return;  // one load at a time: a second press changes nothing
  asyncOperation = SceneManager::LoadSceneAsync(buildIndex);
  // The local copy ties the loop to this load's own operation, whatever the member holds later.
  std::shared_ptr<AsyncOperation> op = asyncOperation;
  if (panelLoad) panelLoad->SetActive(true);
  else Log::Warning("LoadScene: panelLoad is not set; loading without the panel");
  if (!loadBar) Log::Warning("LoadScene: loadBar is not set; the bar is skipped");
  if (!txtLoad) Log::Warning("LoadScene: txtLoad is not set; the percentage is not shown");
  while (!op->isDone()) {
    const float x = op->progress() / kLoadedProgress;
    if (loadBar) loadBar->fillAmount = x;
    if (txtLoad) txtLoad->text = ProgressText(txtbar ? std::string_view(txtbar->text) : std::string_view(), op->progress());
    // Gives the frame back; without it the loop would spin inside a single frame.
    co_await NextFrame();
  }
}

}  // namespace dl
