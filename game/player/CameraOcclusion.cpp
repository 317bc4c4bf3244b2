/*
 * Gathers the object's behaviours once at start, then switches that list and the renderer together
 * on each visibility change. Behaviours added after the start are not in the list.
 */
#include "game/player/CameraOcclusion.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace dl {

void CameraOcclusion::OnStart() {
  objectRenderer = GetComponent<MeshRenderer>();
  if (!objectRenderer) Log::Warning("CameraOcclusion on '" + gameObject().name() + "': no MeshRenderer");
  behaviours.clear();
  for (Behaviour* b : GetComponents<Behaviour>()) {
    // The renderer is left out because Switch handles it separately.
    if (b == objectRenderer.get() || dynamic_cast<Collider*>(b) || dynamic_cast<Rigidbody*>(b)) continue;
    behaviours.emplace_back(b);
  }
}

void CameraOcclusion::OnBecameVisible() { Switch(true); }
void CameraOcclusion::OnBecameInvisible() { Switch(false); }

void CameraOcclusion::Switch(bool on) {
  for (const Ref<Behaviour>& b : behaviours) {
    // This component skips itself, so it stays enabled while the others are off.
    if (b && b.get() != this) b->SetEnabled(on);
  }
  if (objectRenderer) objectRenderer->SetEnabled(on);
}

}  // namespace dl
