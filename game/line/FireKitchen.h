// FireKitchen: a fire-out zone on a trigger collider. A collider tagged "Fire" that enters has its object
// switched off, which returns it to the fire pool.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class FireKitchen : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace dl
