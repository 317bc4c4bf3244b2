// ScoreMenu: an empty legacy component a scene may still hold.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class ScoreMenu : public Behaviour {};

}  // namespace dl
