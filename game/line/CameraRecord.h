// CameraRecord: a panel-only camera switcher. Every switch turns all its cameras off at full distortion
// (10, 10) and the chosen one on; half a second of game time later the camera selected at that moment
// settles to (0.9, 1). The settle is a delayed call, so closing the panel in between cannot lose it. A
// camera number outside objCam is refused with a log line and changes nothing.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class BadTVEffect;
class SceneObject;

class CameraRecord : public Behaviour {
 public:
  static constexpr float kSettleDelay = 0.5f;
  static constexpr float kBurstDistort = 10.0f;
  static constexpr float kSettledThick = 0.9f;
  static constexpr float kSettledFine = 1.0f;

  Ref<SceneObject> objCanvas;            // its panel
  std::vector<Ref<SceneObject>> objCam;  // each with a BadTVEffect
  int numCam = 0;

  void OpenCanvasCamers();
  void CloseCanvasCamers();
  void ButtonCam(int num);

 private:
  void Settle();
  BadTVEffect* EffectOf(size_t index);
};

}  // namespace dl
