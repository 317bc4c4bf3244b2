/*
 * Works as a sink for objects: the tag test and the layer test run separately on whatever enters,
 * and either destroys it.
 */
#include "game/enemies/DeaciveBots.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace dl {

void DeaciveBots::OnTriggerEnter(Collider& other) {
  SceneObject& obj = other.gameObject();
  if (obj.CompareTag("Enemy") || obj.CompareTag("Exter")) scene().Destroy(&obj);
  if (obj.layer() == Layers::Loose) scene().Destroy(&obj);
}

}  // namespace dl
