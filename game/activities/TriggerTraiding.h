// A goods display of the general store's shelves (the hub reads it with its txtObjsTraid names).
#pragma once

#include "game/activities/ShopDisplay.h"

namespace dl {

class TriggerTraiding final : public ShopDisplay {};

}  // namespace dl
