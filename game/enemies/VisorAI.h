// VisorAI: the patrolling enemy's vision cone, a trigger ahead of it. While a collider tagged tagTarget
// stays in the cone, a ray from `agent` (the enemy's eyes) to that object decides whether the enemy sees
// it: every hit on visorPlayer's layers is examined nearest first; a hit tagged tagWall blocks sight at
// once, otherwise the last hit's tag (or, with no hit, the target's own) must be tagTarget to see; any
// other result leaves the sighting as it was. Any collider leaving the cone clears the sighting. The chase
// music fades in on sight and out on every exit.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class AudioSource;
class Enemy1;
class MeshCollider;
class SceneObject;

class VisorAI : public Behaviour {
 public:
  // ---- data, in declared order ----
  std::string tagWall = "Untagged";
  std::string tagTarget;
  Ref<SceneObject> target;
  Ref<SceneObject> agent;
  Ref<dl::Enemy1> Enemy1;
  LayerMask visorPlayer = 0;
  Ref<AudioSource> sound;
  AudioClipRef clipDamage;
  Ref<MeshCollider> col;
  float fadeDuration = 2.0f;
  RoutineHandle fadeCoroutine;

  /// Bound to a scene event: silences the chase, blinds the cone (until the enemy gets up) and plays
  /// clipDamage. Does nothing at all while sound is disabled.
  void DamageSound();

  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  Routine FadeIn();
  Routine FadeOut();

 private:
  void StartFade(bool in);
  void WarnOnce(int which, const std::string& text);
  unsigned warned_ = 0;
};

}  // namespace dl
