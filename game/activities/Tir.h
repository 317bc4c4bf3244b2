// Tir: the shooting range's station. When the player's body trigger ("Head") comes into the range's zone
// the range is ready, its destroy zone goes off and the hub's interact button shows; E or the interact
// latch then starts a 60 s round: hands emptied, the range gun shown, an opening wave of the four target
// kinds 0.5 s apart. The round ends at time-out (StopGameMini, from the board) or when the head leaves
// (CloseButton); both reset the board and store the best score, and the destroy zone comes back on to
// clear the lanes. Start points 0-4 send targets left, 5 and above right; targets are made unrotated.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Template.h"
#include "game/player/Contracts.h"

namespace dl {

class AudioSource;
class Button;
class GunBubble;
class Interactive;
class RecordScore;
class Transform;

class Tir final : public Behaviour, public IInteract {
 public:
  static constexpr float kRoundSeconds = 60.0f;
  static constexpr float kWaveStep = 0.5f;
  static constexpr int kLastLeftPoint = 4;

  Ref<Interactive> _Interactive;
  Ref<dl::RecordScore> RecordScore;
  Ref<dl::GunBubble> GunBubble;
  Ref<SceneObject> objGun;
  Ref<SceneObject> objGunTable;
  Ref<SceneObject> objPointHand;
  Ref<SceneObject> objButtonJump;
  Ref<Button> btnTir;
  bool isReady = false;
  std::vector<Ref<Transform>> pointSpawn;
  std::vector<TemplateRef> objTir;  // the four target kinds
  Ref<SceneObject> objTirDestroy;
  Ref<AudioSource> sound;
  AudioClipRef clip;   // round start
  AudioClipRef clip2;  // time-out

  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void OpenButton() override;
  void ClickButton() override;
  void CloseButton() override;
  void StopGameMini();
  void SpawnNewObject(int num);

 private:
  Routine OpeningWave();
  void EndRound(bool timeOut);
  void SetTirButtonShown(bool shown);
  void PlayOnce(const AudioClipRef& c);
  Interactive* Hub();

  RoutineHandle wave_;
  bool clickSeen_ = false;  // the hub's interact button was pressed this frame
};

}  // namespace dl
