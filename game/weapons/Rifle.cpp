/*
 * Describes the rifle to the firearm core, then applies the shoulder-gun defaults once that base
 * is built.
 */
#include "game/weapons/Rifle.h"

#include "game/player/Interactive.h"
#include "game/weapons/ShoulderGunDefaults.h"

namespace dl {

Rifle::Rifle()
    : Firearm({"Rifle", &Interactive::currentAmmoTotalRifle, &Interactive::weapointRotRifle, Interactive::kBtnAttack,
               /*endSoundBeforeRaise=*/false}) {
  ApplyShoulderGunDefaults(*this);
}

}  // namespace dl
