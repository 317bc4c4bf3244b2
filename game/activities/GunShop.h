// A goods display of the gun counter (the hub reads it with its txtObjsMarket names).
#pragma once

#include "game/activities/ShopDisplay.h"

namespace dl {

class GunShop final : public ShopDisplay {};

}  // namespace dl
