/*
 * Carries out menu actions by calling the scene manager and the prefs store directly, with no
 * state of its own.
 */
#include "game/meta/OptionManager.h"

#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Engine.h"
#include "game/meta/PrefsKeys.h"

namespace dl {

void OptionManager::OnStart() { Time::SetTimeScale(1.0f); }

void OptionManager::LevelChange(int level) { SceneManager::LoadScene(level); }

// Walks the shared list, which holds the three keys of RestartLvl1 and the three of RestartLvl2.
void OptionManager::SaveDetele() {
  for (const char* key : PrefsKeys::LegacyDeleted) Prefs::DeleteKey(key);
}

void OptionManager::RestartLvl1() {
  Prefs::DeleteKey(PrefsKeys::Point);
  Prefs::DeleteKey(PrefsKeys::Score);
  Prefs::DeleteKey(PrefsKeys::End1);
}

void OptionManager::RestartLvl2() {
  Prefs::DeleteKey(PrefsKeys::Point2);
  Prefs::DeleteKey(PrefsKeys::Score2);
  Prefs::DeleteKey(PrefsKeys::End2);
}

}  // namespace dl
