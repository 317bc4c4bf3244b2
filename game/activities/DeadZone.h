// The course's kill zone. The player object ("Player") coming in loses its tag (so no kill zone, carry
// trigger or crumbling platform reacts to it again), its body stops, the skin and pause button hide and
// the game-over sequence runs: particles at once, the panel after 1 s, the cursor freed 0.6 s later and
// the panel's two buttons 0.5 s after that.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class AudioSource;
class ParticleSystem;
class ThirdPersonController;

class DeadZone final : public Behaviour {
 public:
  Ref<ThirdPersonController> Player;
  Ref<SceneObject> playerSkin;
  Ref<SceneObject> btnTab;
  Ref<AudioSource> sound;
  AudioClipRef clip;
  Ref<ParticleSystem> deadParticle;
  Ref<SceneObject> panelGameOver;
  Ref<SceneObject> btn1;
  Ref<SceneObject> btn2;

  void OnTriggerEnter(Collider& other) override;
  /// Hides the panel's buttons (and CloseAds shows them again): scene bindings.
  void OpenAds();
  void CloseAds();

 private:
  Routine GameOver();
};

}  // namespace dl
