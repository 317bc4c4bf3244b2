/*
 * Reads the katana's unlock flag once at start; with any value but 1 the collider keeps the state
 * the scene gave it.
 */
#include "game/meta/GetBonusDay.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Prefs.h"
#include "game/meta/PrefsKeys.h"

namespace dl {

void GetBonusDay::OnStart() {
  bonusKatana = Prefs::GetInt(PrefsKeys::BonusKatana, 0);
  if (bonusKatana != 1) return;
  if (colKatana) colKatana->SetEnabled(true);
  else Log::Warning("GetBonusDay: colKatana is not set; the katana cannot be taken");
}

}  // namespace dl
