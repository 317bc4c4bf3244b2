// FireNight: a fire point. When the O key goes down it takes a free fire from the pool (BaseFire, found on
// its first frame), moves it to its own world position and lights it. Every fire point reacts to the same
// press, each taking its own fire while the pool lasts.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class BaseFire;
class SceneObject;

class FireNight : public Behaviour {
 public:
  Ref<BaseFire> baseFire;
  Ref<SceneObject> fireObject;  // the fire it lit last

  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace dl
