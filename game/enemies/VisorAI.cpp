/*
 * Turns contact with the cone into Enemy1's isVisible flag and starts the music fades to match.
 * OnTriggerStay repeats the sight test while something is inside, and OnTriggerExit clears the
 * result. Both reach the music through StartFade, and whether sound is playing decides if a fade
 * is due. DamageSound bypasses the fades and acts on the source, the flag and the collider
 * directly.
 */
#include "game/enemies/VisorAI.h"

#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"
#include "game/enemies/Enemy1.h"

namespace dl {

namespace {
enum Warn : int { kNoEnemy, kNoAgent, kNoSound };
}

void VisorAI::WarnOnce(int which, const std::string& text) {
  // Each Warn value has its own bit in warned_: kNoAgent is 1, so its bit is 2.
  const unsigned bit = 1u << which;
  if (warned_ & bit) return;
  warned_ |= bit;
  Log::Warning("VisorAI '" + gameObject().name() + "': " + text);
}

void VisorAI::OnTriggerStay(Collider& other) {
  SceneObject& seen = other.gameObject();
  if (!seen.CompareTag(tagTarget)) return;
  // Recorded before the sight test, so target is set even when a wall hides the object.
  target = &seen;
  if (!Enemy1) {
    WarnOnce(kNoEnemy, "Enemy1 is not set; the cone sees for nobody");
    return;
  }
  if (!agent) {
    WarnOnce(kNoAgent, "agent is not set; there is no eye to look from");
    return;
  }
  const Vector3 from = agent->transform().position();
  const Vector3 delta = seen.transform().position() - from;
  const float distance = delta.magnitude();
  // At distance 0 there is no direction to divide out, so no ray is cast; the target's own tag
  // then decides and it counts as seen.
  const std::vector<RaycastHit> hits =
      distance > 0.0f ? Physics::RaycastAll(from, delta / distance, distance, visorPlayer, QueryTriggerInteraction::Ignore)
                      : std::vector<RaycastHit>{};
  std::string_view deciding = seen.tag();
  for (const RaycastHit& hit : hits) {
    SceneObject* o = hit.gameObject();
    if (!o) continue;
    if (o->CompareTag(tagWall)) {
      Enemy1->isVisible = false;
      return;
    }
    // Each hit that is not a wall replaces the one before: "Crate" then tagTarget gives a
    // sighting, tagTarget then "Crate" leaves isVisible unchanged.
    deciding = o->tag();
  }
  if (deciding != tagTarget) return;
  Enemy1->isVisible = true;
  // FadeIn calls Play before its first wait, so later stay events find the source playing and do
  // not restart the fade.
  if (sound && !sound->isPlaying()) StartFade(true);
}

void VisorAI::OnTriggerExit(Collider&) {
  if (Enemy1) Enemy1->isVisible = false;
  if (sound && sound->isPlaying()) StartFade(false);
}

void VisorAI::StartFade(bool in) {
  // Two fades at once would both write the volume, so the old one is stopped first.
  if (fadeCoroutine) StopRoutine(fadeCoroutine);
  fadeCoroutine = StartRoutine(in ? FadeIn() : FadeOut());
}

Routine VisorAI::FadeIn() {
  AudioSource* s = sound.get();
  if (!s) co_return;
  // A zero or negative length jumps to the end instead of dividing by it.
  if (fadeDuration <= 0.0f) {
    s->volume = 1.0f;
    s->Play();
    co_return;
  }
  float elapsed = 0.0f;
  s->volume = 0.0f;
  s->Play();
  while (elapsed < fadeDuration) {
    co_await NextFrame();
    // The source may have been destroyed during the wait, so it is tested again on each pass.
    if (!sound) co_return;
    elapsed += Time::deltaTime();
    // With fadeDuration 2, the volume is 0.25 after 0.5 s; Min holds it at 1 when the last frame
    // overshoots.
    sound->volume = Mathf::Min(1.0f, elapsed / fadeDuration);
  }
  sound->volume = 1.0f;
}

Routine VisorAI::FadeOut() {
  if (!sound) co_return;
  if (fadeDuration <= 0.0f) {
    sound->volume = 0.0f;
    sound->Stop();
    co_return;
  }
  // Starts from full volume whatever the volume was.
  float elapsed = 0.0f;
  sound->volume = 1.0f;
  while (elapsed < fadeDuration) {
    co_await NextFrame();
    if (!sound) co_return;
    elapsed += Time::deltaTime();
    sound->volume = 1.0f - Mathf::Min(1.0f, elapsed / fadeDuration);
  }
  sound->volume = 0.0f;
  sound->Stop();
}

void VisorAI::DamageSound() {
  if (!sound) {
    WarnOnce(kNoSound, "sound is not set; DamageSound does nothing");
    return;
  }
  if (!sound->enabled()) return;
  // Stop precedes PlayOneShot so that it ends the chase music and not the damage clip.
  sound->Stop();
  // Cleared here rather than left to an exit event, as the collider is switched off next.
  if (Enemy1) Enemy1->isVisible = false;
  if (col) col->SetEnabled(false);
  sound->PlayOneShot(clipDamage);
}

}  // namespace dl
