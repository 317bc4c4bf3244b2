// BulletsTurrel: marks an object as an ammunition crate for the portable turret. No fields, no behaviour.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class BulletsTurrel : public Behaviour {};

}  // namespace dl
