// Bullets: an empty component; a template may carry it.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class Bullets : public Behaviour {};

}  // namespace dl
