// A money bag: taken with the hub's interact act, it adds its amount to the run's money and goes away.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Interactive;

class BagMoney : public Behaviour {
 public:
  int numMoney = 0;
  Ref<Interactive> _Interactive;  // found by type on the first frame when not set

  void OnStart() override;
  /// Adds numMoney through the hub's GetMoneyDisplay, then destroys the bag's object.
  void GetMoney();
};

}  // namespace dl
