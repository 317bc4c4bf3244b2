/*
 * Passes a load request to a callback, which must be bound before the call.
 */
#include "game/meta/legacy/SaveLoadSun.h"

#include "engine/core/Log.h"

namespace dl {

void SaveLoadSun::LoadSaveCloud() {
  if (TriggerBonusLoadResurse) TriggerBonusLoadResurse();
  else Log::Warning("SaveLoadSun: no collector is bound; nothing to load");
}

}  // namespace dl
