// OptionManager: plain scene changes and the buttons that delete the legacy keys nothing else uses. Its
// first frame puts the game back to normal speed, so a scene left while paused does not start frozen.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class OptionManager : public Behaviour {
 public:
  /// Loads build index level at the end of this frame (not asynchronously).
  void LevelChange(int level);
  void SaveDetele();
  void RestartLvl1();
  void RestartLvl2();

  void OnStart() override;
};

}  // namespace dl
