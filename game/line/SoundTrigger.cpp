/*
 * Trigger events and a timed purge edit one enemy set, and UpdateMusic turns its state into a
 * fade: up while it holds anything, down once it is empty. Both directions go through StartFade,
 * which stops the routine kept in volumeCoroutine before it stores the next. Purge ends with an
 * empty set, so the first enemy to enter has to start it again.
 */
#include "game/line/SoundTrigger.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace dl {

void SoundTrigger::OnStart() {
  if (dangerAudio) {
    dangerAudio->volume = 0.0f;
    dangerAudio->playOnAwake = false;
    dangerAudio->loop = true;
  } else {
    Log::Warning("SoundTrigger: dangerAudio is not set on '" + gameObject().name() + "'; the zone stays silent");
  }
  // Serves enemies already listed at start; with an empty set the routine ends without waiting.
  StartRoutine(Purge());
}

bool SoundTrigger::Contains(const SceneObject& o) const {
  return std::any_of(enemiesInTrigger.begin(), enemiesInTrigger.end(),
                     [&](const Ref<SceneObject>& e) { return e.get() == &o; });
}

void SoundTrigger::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Enemy")) return;
  SceneObject& enemy = other.gameObject();
  if (!Contains(enemy)) enemiesInTrigger.emplace_back(&enemy);
  if (enemiesInTrigger.size() == 1) StartRoutine(Purge());
  UpdateMusic();
}

void SoundTrigger::OnTriggerExit(Collider& other) {
  if (other.CompareTag("Enemy")) RemoveEnemy(other.gameObject());
}

void SoundTrigger::RemoveEnemy(SceneObject& enemy) {
  auto it = std::find_if(enemiesInTrigger.begin(), enemiesInTrigger.end(),
                         [&](const Ref<SceneObject>& e) { return e.get() == &enemy; });
  if (it == enemiesInTrigger.end()) return;
  enemiesInTrigger.erase(it);
  UpdateMusic();
}

Routine SoundTrigger::Purge() {
  while (!enemiesInTrigger.empty()) {
    co_await WaitSeconds(kPurgeInterval);
    // An exit during the wait may have emptied the set and begun the fade-out already; before is
    // then 0, so the purge does not begin it again.
    const size_t before = enemiesInTrigger.size();
    std::erase_if(enemiesInTrigger, [](const Ref<SceneObject>& e) { return !e || !e->activeInHierarchy(); });
    if (before > 0 && enemiesInTrigger.empty()) UpdateMusic();
  }
}

void SoundTrigger::UpdateMusic() {
  AudioSource* music = dangerAudio.get();
  if (!music) return;
  if (!enemiesInTrigger.empty()) {
    if (music->isPlaying() && Mathf::Approximately(music->volume, maxVolume)) return;
    if (!music->isPlaying()) {
      music->volume = minVolume;
      music->Play();
    }
    StartFade(maxVolume, fadeInTime, false);
  } else {
    if (!music->isPlaying()) return;
    StartFade(minVolume, fadeOutTime, true);
  }
}

void SoundTrigger::StartFade(float to, float duration, bool stopWhenEmpty) {
  StopRoutine(volumeCoroutine);
  // Starting at the current volume avoids a jump: a fade-out turned round at 0.4 climbs from 0.4,
  // still over the full fadeInTime.
  volumeCoroutine = StartRoutine(Fade(dangerAudio->volume, to, duration, stopWhenEmpty));
}

Routine SoundTrigger::Fade(float from, float to, float duration, bool stopWhenEmpty) {
  // The fade-out's stop is part of the same routine, so replacing the fade also cancels the stop.
  AudioSource* music = dangerAudio.get();
  if (!music) co_return;
  music->volume = from;
  float elapsed = 0.0f;
  while (elapsed < duration) {
    elapsed += Time::deltaTime();
    // music is a raw pointer taken before the waits, so the reference is tested again after each.
    if (!dangerAudio) co_return;
    // From 0 to 1 over 2 s, 0.5 s in gives 0.25; the clamp holds a long last frame at the target.
    music->volume = from + (to - from) * Mathf::Clamp01(duration > 0.0f ? elapsed / duration : 1.0f);
    co_await NextFrame();
  }
  if (!dangerAudio) co_return;
  music->volume = to;
  if (stopWhenEmpty && enemiesInTrigger.empty()) music->Stop();
}

}  // namespace dl
