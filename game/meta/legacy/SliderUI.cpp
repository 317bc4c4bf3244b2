/*
 * Looks the body up again through its object; an unset Player stays unset.
 */
#include "game/meta/legacy/SliderUI.h"

#include "engine/scene/SceneObject.h"
#include "game/player/ThirdPersonController.h"

namespace dl {

void SliderUI::OnStart() {
  if (Player) Player = Player->gameObject().GetComponent<ThirdPersonController>();
}

}  // namespace dl
