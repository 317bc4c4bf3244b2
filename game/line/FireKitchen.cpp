/*
 * Puts out what enters, judging by the tag of the collider's own object, not of a parent.
 */
#include "game/line/FireKitchen.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace dl {

void FireKitchen::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag("Fire")) other.gameObject().SetActive(false);
}

}  // namespace dl
