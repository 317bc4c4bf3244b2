/*
 * A tagged collider that enters has its own object moved, while a missing pointSpawn is reported
 * once and later entries are then ignored in silence.
 */
#include "game/line/TriggerObject.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace dl {

void TriggerObject::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Inter")) return;
  if (!pointSpawn) {
    if (!warned_) Log::Warning("TriggerObject: pointSpawn is not set on '" + gameObject().name() + "'; loot is not returned");
    warned_ = true;
    return;
  }
  other.gameObject().transform().SetPosition(pointSpawn->position());
}

}  // namespace dl
