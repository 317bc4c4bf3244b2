// LoadMenu: an empty legacy component a scene may still hold.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class LoadMenu : public Behaviour {};

}  // namespace dl
