// An empty marker; nothing reads it.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class Karman final : public Behaviour {};

}  // namespace dl
