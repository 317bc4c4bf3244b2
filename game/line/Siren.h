// Siren: two lights that take turns, every waitTime seconds of game time, from the first frame on. The
// pose before the first swap is the scene's. Switching the siren's object off ends its routine for good:
// a siren switched back on stands still.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class SceneObject;

class Siren : public Behaviour {
 public:
  Ref<SceneObject> redLight;
  Ref<SceneObject> blueLight;
  float waitTime = 0.2f;

  void OnStart() override;

 private:
  Routine Flash();
  void Show(bool red);
};

}  // namespace dl
