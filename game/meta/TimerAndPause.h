// TimerAndPause: the run's pause. Tab (only ever to open it) or the pause button opens the pause panel:
// game time stops, the body and the player's animator are switched off, the cursor is freed and the sound
// effects muted. The panel's close button resumes. The pause is refused while the game-over panel shows.
// Resuming puts "SFXVolume" back to 0 dB whatever the sound option says; the options component applies the
// stored option again when it next starts. A jump pressed while paused is dropped on resume.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class AmbrelInputs;
class Animator;
class AudioMixerGroup;
class SceneObject;
class ThirdPersonController;

class TimerAndPause : public Behaviour {
 public:
  Ref<SceneObject> panelMenu;
  Ref<SceneObject> panelGameOver;
  Ref<Animator> anim;
  Ref<ThirdPersonController> Player;
  Ref<AmbrelInputs> isJump;
  std::shared_ptr<AudioMixerGroup> mainMixer;  // its mixer exposes "SFXVolume"
  /// The prefs key of a legacy timer value, read into timer on the first frame; nothing uses it.
  std::string scoreSave;
  float timer = 0.0f;

  void OpenPanel();
  void ClosePanelMenu();
  void ToggleSFXMute(bool isMuted);
  bool IsPaused() const;

  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace dl
