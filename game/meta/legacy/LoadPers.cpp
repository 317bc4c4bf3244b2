/*
 * Applies the stored avatar choice once, at creation, so a choice stored later shows only when
 * another LoadPers is created.
 */
#include "game/meta/legacy/LoadPers.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/SceneObject.h"
#include "game/meta/PrefsKeys.h"

namespace dl {

void LoadPers::OnCreate() {
  // A missing key counts as 0, so a player who never chose gets the first avatar.
  numPers = Prefs::HasKey(PrefsKeys::Pers) ? static_cast<int8_t>(Prefs::GetInt(PrefsKeys::Pers, 0)) : 0;
  if (numPers == 1) {
    if (anim) {
      anim->runtimeAnimatorController = AnimatorControllers::Load("AmbrelThirdPerson");
      anim->avatar = pers2;
    }
    if (p1) p1->SetActive(false);
    if (p2) p2->SetActive(true);
  } else if (numPers == 0) {
    if (anim) {
      anim->runtimeAnimatorController = AnimatorControllers::Load("AmbrelThirdPerson1");
      anim->avatar = pers1;
    }
    if (p1) p1->SetActive(true);
  }
}

}  // namespace dl
