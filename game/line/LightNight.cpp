/*
 * Enters a lamp in the registry and the spawner's list, then switches its light and particles
 * together when the registry calls.
 */
#include "game/line/LightNight.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/scene/Scene.h"
#include "game/line/BaseLight.h"
#include "game/line/ObjectSpawner.h"

namespace dl {

void LightNight::OnStart() {
  baseLight = scene().FindObjectOfType<BaseLight>();
  _ObjectSpawner = scene().FindObjectOfType<ObjectSpawner>();
  // Done once: after the registry is emptied this lamp does not add itself again, and later
  // switches pass it by.
  if (baseLight) baseLight->availableLights.emplace_back(this);
  else Log::Warning("LightNight: no BaseLight in the scene; the lamp '" + gameObject().name() + "' is never switched");
  // At the finale the spawner is switched off, so lamps that start then are not listed.
  if (_ObjectSpawner) _ObjectSpawner->spawnedObjects.emplace_back(&gameObject());
  else Log::Warning("LightNight: no active ObjectSpawner; the lamp '" + gameObject().name() + "' is not listed");
}

void LightNight::LightOn() {
  // Light and particles are tested separately, so a lamp with just one of them still switches.
  if (lig) lig->SetEnabled(true);
  if (vfx) vfx->Play();
}

void LightNight::LightOff() {
  if (lig) lig->SetEnabled(false);
  if (vfx) vfx->Stop();
}

}  // namespace dl
