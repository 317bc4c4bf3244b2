// A goods display kind. The hub's ray recognises it by this component and reads its price and item
// number through the IShop on the same object; the display itself lands with trade.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class AptekaShop : public Behaviour {};

}  // namespace dl
