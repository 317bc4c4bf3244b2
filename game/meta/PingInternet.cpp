/*
 * Feeds a timed loop and the retry button into one check that compares the device's answer with
 * isConnected.
 */
#include "game/meta/PingInternet.h"

#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/meta/TimerAndPause.h"

namespace dl {

void PingInternet::OnStart() {
  if (retryButton) retryButton->onClick.AddListener([this] { CheckInternetInstantly(); }, this);
  check_ = StartRoutine(CheckLoop());
}

void PingInternet::OnDisable() {
  if (check_) StopRoutine(check_);
  check_ = {};
  if (retryButton) retryButton->onClick.RemoveListeners(this);
}

Routine PingInternet::CheckLoop() {
  for (;;) {
    CheckInternetInstantly();
    // OpenPanel sets the time scale to 0, so a wait in game time would not end during the pause.
    co_await WaitRealSeconds(kCheckSeconds);
  }
}

void PingInternet::CheckInternetInstantly() {
  const bool connected = Application::internetReachability() != NetworkReachability::NotReachable;
  // isConnected starts true, so a first check that finds a connection does nothing.
  if (connected == isConnected) return;
  isConnected = connected;
  if (panelStopInternet) panelStopInternet->SetActive(!connected);
  if (!connected && TimerAndPause) TimerAndPause->OpenPanel();
}

}  // namespace dl
