// GetBonusDay: on the katana pick-up. The pick-up's collider is switched on at the first frame when the
// katana is unlocked ("BonusKatana" 1), so it can only be taken then.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Collider;

class GetBonusDay : public Behaviour {
 public:
  Ref<Collider> colKatana;
  int bonusKatana = 0;

  void OnStart() override;
};

}  // namespace dl
