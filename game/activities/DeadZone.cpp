/*
 * Ends the run when the player enters: the trigger handler stops the player and hides the skin and
 * pause button at once, then a coroutine reveals the game-over screen in timed steps. References
 * that are not set are skipped, so the sequence still reaches its end.
 */
#include "game/activities/DeadZone.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Cursor.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/player/ThirdPersonController.h"

namespace dl {

namespace {
void SetShown(const Ref<SceneObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}
}  // namespace

void DeadZone::OnTriggerEnter(Collider& other) {
  SceneObject& player = other.gameObject();
  if (!player.CompareTag("Player")) return;
  // The tag goes first, so a second player collider entering later cannot start another sequence.
  player.SetTag("Untagged");
  if (Player) {
    Player->SetEnabled(false);
    Player->isNotPlay = true;
  }
  SetShown(playerSkin, false);
  SetShown(btnTab, false);
  if (sound && sound->enabled() && clip) sound->PlayOneShot(clip);
  StartRoutine(GameOver());
}

Routine DeadZone::GameOver() {
  if (deadParticle) deadParticle->Play();
  co_await WaitSeconds(1.0f);
  SetShown(panelGameOver, true);
  co_await WaitSeconds(0.6f);
  Cursor::SetLockState(CursorLockMode::None);
  Cursor::SetVisible(true);
  co_await WaitSeconds(0.5f);
  // The buttons appear 1.0 + 0.6 + 0.5 = 2.1 s after the sequence starts, when the cursor is
  // already free.
  SetShown(btn1, true);
  SetShown(btn2, true);
}

void DeadZone::OpenAds() {
  SetShown(btn1, false);
  SetShown(btn2, false);
}

void DeadZone::CloseAds() {
  SetShown(btn1, true);
  SetShown(btn2, true);
}

}  // namespace dl
