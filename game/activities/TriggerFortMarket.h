// A fort's three traders, held together; nothing reads them.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/activities/CounterTrader.h"
#include "game/activities/GeneralSale.h"

namespace dl {

class TriggerFortMarket final : public Behaviour {
 public:
  Ref<Market> marketGun;
  Ref<Apteka> apteka;
  Ref<GeneralSale> generalSale;
};

}  // namespace dl
