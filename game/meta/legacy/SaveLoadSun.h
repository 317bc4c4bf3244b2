// SaveLoadSun: a legacy save component. LoadSaveCloud has the collect-the-money round's collector write
// both of its counters into their texts; the other operations do nothing, and SaveYG is used by nothing.
// The collector's LoadResurse reaches it through TriggerBonusLoadResurse, which the scene binds to the
// round's collector (a scene without one logs the call and skips it).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class LoadScene;

class SaveLoadSun : public Behaviour {
 public:
  struct SaveYG {
    std::vector<std::string> annds;
  };

  std::function<void()> TriggerBonusLoadResurse;
  Ref<dl::LoadScene> LoadScene;

  void LoadSaveCloud();
  void SaveInApp() {}
  void OnStart() override {}
};

}  // namespace dl
