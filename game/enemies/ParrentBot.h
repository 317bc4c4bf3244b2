// ParrentBot: an empty marker. The scene holds one, found by type; its transform parents the corpses of the
// melee bots and of the pursuing gunman, so they move with it (it stands under the world root).
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class ParrentBot : public Behaviour {};

}  // namespace dl
