/*
 * Lets a delay pass after the player's touch, then switches off whichever of the collider and the
 * mesh is set.
 */
#include "game/activities/PlatformInvisible.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace dl {

void PlatformInvisible::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  Invoke("Crumble", kDelay, [this] {
    if (objCol) objCol->SetEnabled(false);
    if (objMesh) objMesh->SetEnabled(false);
  });
}

}  // namespace dl
