// The range's destroy zone: a target ("Tir") coming into it, or lying in it when the zone is switched on,
// is destroyed. The range switches it on at the end of every round to clear the lanes.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace dl {

class TriggerDestroy final : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override {
    if (other.gameObject().CompareTag("Tir")) scene().Destroy(&other.gameObject());
  }
};

}  // namespace dl
