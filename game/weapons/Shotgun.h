// The shotgun (hand slot 2).
// The interaction hub recognises the weapon by this component and drives it through the IItem on the same
// object; the weapon itself lands with the weapons.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class Shotgun : public Behaviour {};

}  // namespace dl
