/*
 * Places a copy of the template at the object's own pose first, and only then makes the object
 * inactive, with or without a copy.
 */
#include "game/weapons/Distructable.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

void Distructable::TakeDamage() {
  if (destObj) scene().Instantiate(destObj, transform().position(), transform().rotation());
  else Log::Error("Distructable '" + gameObject().name() + "': destObj is not set; nothing takes its place");
  gameObject().SetActive(false);
}

}  // namespace dl
