/*
 * Stores the choice both here and in the preferences, where LoadPers reads it on creation.
 */
#include "game/meta/legacy/ChangePerson.h"

#include "engine/platform/Prefs.h"
#include "game/meta/PrefsKeys.h"

namespace dl {

void ChangePerson::Person1() {
  numPers = 0;
  Prefs::SetInt(PrefsKeys::Pers, 0);
}

void ChangePerson::Person2() {
  numPers = 1;
  Prefs::SetInt(PrefsKeys::Pers, 1);
}

}  // namespace dl
