/*
 * Picks one character card and copies its numbers into the player's body and the hub, then gives
 * its portrait to the menu image. The cards are only read, and a missing target leaves the other
 * one still served.
 */
#include "game/meta/LoadPerson.h"

#include <string>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Image.h"
#include "game/meta/PrefsKeys.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"

namespace dl {

namespace {
void Applied(float value, const char* name) { Log::Info(FormatFloat(value) + name); }
}  // namespace

void LoadPerson::OnCreate() {
  numPerson = Prefs::GetInt(PrefsKeys::Person, 0);
  const int count = static_cast<int>(characters.size());
  // The range is tested before the entry is read, so a negative number is never used as an index.
  // With 7 cards, a stored 7 or -1 ends at card 0.
  if (numPerson < 0 || numPerson >= count || !characters[static_cast<size_t>(numPerson)]) {
    // The count comes first, so entry 0 is not read from an empty list.
    if (count == 0 || !characters[0]) {
      Log::Error("LoadPerson: the scene holds no character cards; the body and the hub keep their own values");
      return;
    }
    Log::Warning("LoadPerson: stored Person " + std::to_string(numPerson) + " has no card (the list holds " +
                 std::to_string(count) + "); card 0 is used");
    // Only the member is corrected; the store keeps its number.
    numPerson = 0;
  }
  const CharacterData& c = *characters[static_cast<size_t>(numPerson)];

  if (Player) {
    Player->MoveSpeed = c.numSpeedRun;
    Applied(Player->MoveSpeed, "MoveSpeed");
    Player->JumpHeight = c.numJump;
    Applied(Player->JumpHeight, "JumpHeight");
  } else {
    Log::Error("LoadPerson: Player is not set; the run speed and jump stay as they are");
  }
  if (_Interactive) {
    _Interactive->numLifeMax = c.numLifeMax;
    Applied(_Interactive->numLifeMax, "numLifeMax");
    _Interactive->numAddHeal = c.numHeal;
    Applied(_Interactive->numAddHeal, "numAddHeal");
    _Interactive->numAmountRegeneration = c.numAmountRegeneration;
    Applied(_Interactive->numAmountRegeneration, "Regeneration");
  } else {
    Log::Error("LoadPerson: _Interactive is not set; health and regeneration stay as they are");
  }
  if (imgMenuPerson) imgMenuPerson->sprite = c.imgPerson;
}

}  // namespace dl
