// FinalBattle: the bridge defence, on a trigger at the bridge. While the player's body trigger ("Head") is
// inside before the start, the hub's interact button shows and the hub's isBridge is set; E, or that
// button (through TurnBridge), starts it: a start clip, the gate arm (bridgeTurn) swings a half turn, the
// bridge begins a 240 s turn, and from 10 s on a random enemy comes out at a random spawn point every 9 s
// until the bridge's turn is done. When the countdown shown on timerText runs out: the waves stop, the
// clock's win panel opens with the run's time, the player is switched off, the sound's object goes off,
// the cursor is freed and the final sound plays. Nothing else ends it; the enemies fight on their own.
//
// The hub hides its interact button whenever its own ray finds nothing, also inside this trigger; E still
// starts the defence there. A player who has died before the countdown ends is not shown a win.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tween.h"
#include "game/player/Contracts.h"

namespace dl {

class AudioSource;
class Interactive;
class SceneObject;
class Text;
class TimeManager;
class Transform;

class FinalBattle : public Behaviour, public IInteract {
 public:
  static constexpr float kFirstWaveDelay = 10.0f;
  static constexpr float kGateSwingTime = 2.0f;
  static constexpr const char* kNoWavesWarning = "Не назначены префабы ботов или точки спавна!";

  // ---- data, in declared order ----
  Ref<SceneObject> player;
  Ref<Interactive> _Interactive;
  bool isTurn = false;
  bool isReady = false;
  Ref<Text> timerText;
  Ref<Transform> bridge;
  Ref<Transform> bridgeTurn;
  float totalTime = 240.0f;  // fixed, not a setting
  float currentTime = 0.0f;
  bool isFinal = false;
  Tween rotationTween;
  std::vector<TemplateRef> botPrefabs;
  std::vector<Ref<Transform>> spawnPoints;
  float spawnInterval = 9.0f;  // fixed, not a setting
  RoutineHandle spawnCoroutine;
  Ref<TimeManager> _TimeManager;
  Ref<AudioSource> sound;
  AudioClipRef clipTurn;
  Ref<AudioSource> soundFinal;

  // ---- IInteract ----
  void OpenButton() override;
  void ClickButton() override;
  void CloseButton() override;

  /// The hub's interact button while isBridge is set.
  virtual void TurnBridge();
  /// Stops the waves; the countdown goes on (for a scene binding).
  void StopSpawning();
  void SpawnRandomBot();
  void UpdateTimerDisplay();

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  Routine SpawnBotStart();
  Routine SpawnBotsRoutine();

 private:
  void EndDefence();
  bool PlayerHasDied() const;
  void WarnOnce(int which, const std::string& text);
  unsigned warned_ = 0;
};

}  // namespace dl
