// LightNight: a lamp. On its first frame it registers with the lamp registry (BaseLight) and adds its
// object to the line spawner's spawnedObjects; from then on the clock switches it. It keeps the on/off
// state it was made with until the next switch. vfx (a flame or glow) is optional.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class BaseLight;
class Light;
class ObjectSpawner;
class ParticleSystem;

class LightNight : public Behaviour {
 public:
  Ref<Light> lig;
  Ref<ParticleSystem> vfx;
  Ref<BaseLight> baseLight;
  Ref<ObjectSpawner> _ObjectSpawner;

  void OnStart() override;
  void LightOn();
  void LightOff();
};

}  // namespace dl
