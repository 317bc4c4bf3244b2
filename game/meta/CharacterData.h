// CharacterData: one character card, made with the scene content and shared by the menu's carousel and the
// game scene's loader (the same cards in both). numPerson is the card's own number, saved as "Person" and
// used as the index into the game scene's card list, so it must equal the card's place in the list.
// The stat texts are shown on the card only; the numbers below them are what a run uses.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Sprite.h"

namespace dl {

struct CharacterData {
  int numPerson = 0;
  std::optional<Sprite> imgPerson;  // the portrait

  // The ten stat texts shown on the card.
  std::string speedRun, jump, shadow, nightEye, lifeMax, heal, regeneration, melleeAttack, stooting, reloadGun;

  float numSpeedRun = 6.0f;             // ThirdPersonController.MoveSpeed
  float numJump = 1.2f;                 // ThirdPersonController.JumpHeight
  float numShadow = 0.0f;               // shown only
  float numNightEye = 0.0f;             // shown only
  float numLifeMax = 100.0f;            // Interactive.numLifeMax
  float numHeal = 0.0f;                 // Interactive.numAddHeal, which the hub resets on its first frame
  float numAmountRegeneration = 2.0f;   // Interactive.numAmountRegeneration
  float numMelleeAttack = 0.3f;         // axe swing interval, saved as "SpeedShootAxe"
  float numStooting = 0.3f;             // fire interval, saved as "SpeedShoot"
  float numReloadGun = 0.25f;           // wait per reloaded cartridge, saved as "SpeedReload"
  int price = 0;                        // in bonds
  bool isUnlocked = false;              // overwritten from the prefs store when the menu starts
};

using CharacterDataRef = std::shared_ptr<CharacterData>;

}  // namespace dl
