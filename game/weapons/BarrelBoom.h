// BarrelBoom: the explosion, on its object's first frame. It copies the enabled state of the scene's "Sound"
// source onto its own, calls IDead.Dead on the object of every collider whose shape reaches within 7 (all
// layers, triggers included; one call per collider, so a body with two colliders in range dies twice), then,
// with the colliders found again after those calls, pushes every such IDead object that has a gravity body
// of its own with an explosion force of 500 falling off to nothing at 7 (once per collider, as a force),
// plays its sound and removes itself 7 s later.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class AudioSource;
class SceneObject;

class BarrelBoom : public Behaviour {
 public:
  static constexpr float radius = 7.0f;
  static constexpr float force = 500.0f;
  static constexpr float kLifetime = 7.0f;

  Ref<AudioSource> sound;
  AudioClipRef clip;
  /// The "Sound"-tagged object found on start; read by nothing else.
  Ref<SceneObject> MusicSound;

  void OnStart() override;
};

}  // namespace dl
