// DeaciveBots: a clean-up trigger. It destroys the object of every collider that enters it tagged "Enemy"
// (an enemy's root) or "Exter", and every object on layer 10: corpses (their hips), but also whatever was
// let go or fixed onto the train there.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class DeaciveBots : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace dl
