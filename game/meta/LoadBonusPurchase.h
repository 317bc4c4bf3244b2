// LoadBonusPurchase: the run start in the game scene, on its first frame and in this order: the horse and
// the katana switched on when unlocked, the portable turrets moved to layer 10 (carriable) when unlocked,
// the chosen train switched on ("TrainPlay" 1: the second, with the hub, the line dresser and the clock
// told about it; anything else: the first), and the tutorial started last.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Interactive;
class ObjectSpawner;
class SceneObject;
class TimeManager;
class Tutorial;

class LoadBonusPurchase : public Behaviour {
 public:
  Ref<SceneObject> horse;
  Ref<SceneObject> katana;
  std::vector<Ref<SceneObject>> objLayerTurrel;
  std::vector<Ref<SceneObject>> train;  // the two locomotives, in the tutorial's order
  Ref<Interactive> _Interactive;
  Ref<ObjectSpawner> _ObjectSpawner;
  Ref<TimeManager> _TimeManager;
  Ref<Tutorial> _Tutorial;
  int loadHorse = 0;
  int loadKatana = 0;
  int loadTurrels = 0;
  int loadTrain = 0;

  void OnStart() override;

 private:
  void SetTrain(size_t index, bool on);
};

}  // namespace dl
