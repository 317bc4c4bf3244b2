// The dynamite (hand slot 4).
// The interaction hub recognises the weapon by this component and drives it through the IItem on the same
// object; the weapon itself lands with the weapons.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class DinamiteStart : public Behaviour {};

}  // namespace dl
