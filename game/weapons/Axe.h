// The axe, the melee hand item (slot 0).
// The interaction hub recognises the weapon by this component and drives it through the IItem on the same
// object; the weapon itself lands with the weapons.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class Axe : public Behaviour {};

}  // namespace dl
