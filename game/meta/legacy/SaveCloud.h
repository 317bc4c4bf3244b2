// SaveCloud: a legacy save component whose operations do nothing.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class ThirdPersonController;

class SaveCloud : public Behaviour {
 public:
  Ref<ThirdPersonController> Player;

  void SaveInApp() {}
  void LoadSaveCloud() {}
  void OnStart() override {}
};

}  // namespace dl
