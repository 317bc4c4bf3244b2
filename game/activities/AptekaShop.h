// A goods display of the pharmacy counter (the hub reads it with its txtObjsApteka names).
#pragma once

#include "game/activities/ShopDisplay.h"

namespace dl {

class AptekaShop final : public ShopDisplay {};

}  // namespace dl
