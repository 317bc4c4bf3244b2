// TriggerDeactive: a fort's entry trigger. When the player's body trigger ("Head") comes in, the fort
// opens: objFortOff is destroyed, the fort's light group becomes the clock's switchLight, objSwichOFF goes
// off and the fort's bots trigger on. When the head leaves, the bots trigger goes off and the entry switches
// its own object off, so the entry happens once.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class SceneObject;
class TimeManager;

class TriggerDeactive : public Behaviour {
 public:
  Ref<SceneObject> objFortOff;
  Ref<SceneObject> objSwichL;
  Ref<SceneObject> objSwichOFF;
  Ref<SceneObject> triggerBots;
  Ref<TimeManager> _TimeManager;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace dl
