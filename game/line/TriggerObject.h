// TriggerObject: a catch zone. Loose loot (colliders tagged "Inter") entering it is put back at pointSpawn,
// keeping its rotation and velocity; the scene lays it under the ground, so loot that fell through comes
// back to the camp.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Transform;

class TriggerObject : public Behaviour {
 public:
  Ref<Transform> pointSpawn;

  void OnTriggerEnter(Collider& other) override;

 private:
  bool warned_ = false;
};

}  // namespace dl
