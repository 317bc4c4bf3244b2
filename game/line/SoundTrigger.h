// SoundTrigger: danger music for a zone. While objects tagged "Enemy" are inside its trigger the music
// fades in (over fadeInTime); when the last one leaves, dies or is switched off it fades out (over
// fadeOutTime) and stops, unless an enemy came back meanwhile. The set holds weak references: a purge
// every 0.5 s of game time drops enemies that were destroyed or switched off without leaving, since no
// exit is sent for those. A new fade always replaces the running one, the fade-out included.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class AudioSource;
class SceneObject;

class SoundTrigger : public Behaviour {
 public:
  static constexpr float kPurgeInterval = 0.5f;

  Ref<AudioSource> dangerAudio;
  float fadeInTime = 2.0f;
  float fadeOutTime = 1.0f;
  float minVolume = 0.0f;
  float maxVolume = 1.0f;
  std::vector<Ref<SceneObject>> enemiesInTrigger;  // a set: each object once
  RoutineHandle volumeCoroutine;                   // the running fade, if any

  /// Drops the object from the set and, when it was there, updates the music.
  void RemoveEnemy(SceneObject& enemy);

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  bool Contains(const SceneObject& o) const;
  void UpdateMusic();
  void StartFade(float to, float duration, bool stopWhenEmpty);
  Routine Purge();
  Routine Fade(float from, float to, float duration, bool stopWhenEmpty);
};

}  // namespace dl
