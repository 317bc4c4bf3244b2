// PingInternet: the connectivity guard. It asks the device whether the internet is reachable (no host is
// contacted) on its first frame, then every 20 s of real time (so also while paused) and on Retry, and
// acts only when the answer changes: offline shows the no-internet panel and opens the pause; back online
// hides the panel only (the pause stays until closed). The checks are set up once: after the component is
// switched off they stop for good.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class Button;
class SceneObject;
class TimerAndPause;

class PingInternet : public Behaviour {
 public:
  static constexpr float kCheckSeconds = 20.0f;

  Ref<dl::TimerAndPause> TimerAndPause;
  Ref<SceneObject> panelStopInternet;
  Ref<Button> retryButton;
  bool isConnected = true;

  void CheckInternetInstantly();

  void OnStart() override;
  void OnDisable() override;

 private:
  Routine CheckLoop();
  RoutineHandle check_;
};

}  // namespace dl
