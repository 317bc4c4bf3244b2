/*
 * Hands the core pointers to hub members, which are resolved against whichever hub binds it.
 */
#include "game/weapons/Revolver.h"

#include "game/player/Interactive.h"

namespace dl {

Revolver::Revolver()
    : Firearm({"Revolver", &Interactive::currentAmmoTotalRevolver, &Interactive::weapointRotPistol,
               Interactive::kBtnAttack, /*endSoundBeforeRaise=*/true}) {}

}  // namespace dl
