// An empty component on the sheriff; its first-frame and per-frame handlers do nothing.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class TriggerSheriff final : public Behaviour {
 public:
  void OnStart() override {}
  void OnUpdate() override {}
};

}  // namespace dl
