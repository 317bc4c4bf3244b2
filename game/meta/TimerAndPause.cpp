/*
 * Switches the run between playing and paused. OpenPanel turns off the player, its animator and
 * game time, and ClosePanelMenu turns them on again. There is no separate paused flag: IsPaused
 * reads it from the panel's own active state.
 */
#include "game/meta/TimerAndPause.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/SceneObject.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/ThirdPersonController.h"

namespace dl {

void TimerAndPause::OnStart() {
  // The scene names objects; the components are the ones on those objects.
  if (anim) anim = anim->gameObject().GetComponent<Animator>();
  // The reference becomes null if its object has no such component, which is why later uses test
  // it first.
  if (Player) Player = Player->gameObject().GetComponent<ThirdPersonController>();
  if (isJump) isJump = isJump->gameObject().GetComponent<AmbrelInputs>();
  // With no key set the store is not asked and the timer stays at 0.
  timer = scoreSave.empty() ? 0.0f : Prefs::GetFloat(scoreSave, 0.0f);
}

void TimerAndPause::OnUpdate() {
  if (Input::GetKeyDown(KeyCode::Tab)) OpenPanel();
}

bool TimerAndPause::IsPaused() const { return panelMenu && panelMenu->activeSelf(); }

void TimerAndPause::OpenPanel() {
  if (panelGameOver && panelGameOver->activeInHierarchy()) return;
  if (Player) Player->isNotPlay = true;
  if (panelMenu) panelMenu->SetActive(true);
  if (anim) anim->SetEnabled(false);
  if (Player) Player->SetEnabled(false);
  Cursor::SetLockState(CursorLockMode::None);
  Cursor::SetVisible(true);
  Time::SetTimeScale(0.0f);
  ToggleSFXMute(true);
}

void TimerAndPause::ClosePanelMenu() {
  // Cleared before the player is enabled again, so it does not wake to a pending jump.
  if (isJump) isJump->jump = false;
  if (panelMenu) panelMenu->SetActive(false);
  if (Player) Player->SetEnabled(true);
  if (anim) anim->SetEnabled(true);
  if (Player) Player->isNotPlay = false;
  Time::SetTimeScale(1.0f);
  ToggleSFXMute(false);
}

// Both callers run this last, so a missing mixer costs only the mute and the rest of the pause or
// resume still takes effect.
void TimerAndPause::ToggleSFXMute(bool isMuted) {
  std::shared_ptr<AudioMixer> mixer = mainMixer ? mainMixer->audioMixer() : nullptr;
  if (!mixer) {
    Log::Warning("TimerAndPause: mainMixer has no mixer; \"SFXVolume\" unchanged");
    return;
  }
  mixer->SetFloat("SFXVolume", isMuted ? AudioMixer::kSilentDb : 0.0f);
}

}  // namespace dl
