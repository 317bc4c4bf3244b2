// AsyncDynamicObstacle: an empty component without fields; nothing refers to it.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class AsyncDynamicObstacle : public Behaviour {};

}  // namespace dl
