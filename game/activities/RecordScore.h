// RecordScore: the range's clock and score board. While a round runs the clock counts down ("0.0") and at
// zero ends the round through the station. The hit handlers that the targets' events call change the score
// (never below 0) or the clock, play the hit clip and put a fresh target in: +5 a scoring one, -10 and -5
// the penalty ones, +5 s no target of its own but a spawn pause that ends with a kind-1 target. The best
// score rises the moment the score passes it and is stored under "ScoreTir" at every reset.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class AudioSource;
class Text;
class Tir;

class RecordScore final : public Behaviour {
 public:
  static constexpr int kScoreStep = 5;
  static constexpr int kSantaPenalty = 10;
  static constexpr int kSnowmanPenalty = 5;
  static constexpr float kTimeBonus = 5.0f;

  bool isPlay = false;
  int score = 0;
  int scoreRecord = 0;
  float timer = 60.0f;
  Ref<Text> txtScore;
  Ref<Text> txtRecord;
  Ref<Text> txtTimer;
  Ref<AudioSource> sound;
  AudioClipRef clip;
  Ref<dl::Tir> Tir;
  RoutineHandle spawnPause;

  void OnStart() override;
  void OnUpdate() override;

  void AddScore();
  void RemoveScoreSanta();
  void RemoveScoreSnowman();
  void AddTimer();
  void Respawn(int num);
  void ScoreUpdate();
  void ResetTablo();
  void LoadRecord();

 private:
  Routine SpawnPause();
  void StopSpawnPause();
  void PlayHit();
};

}  // namespace dl
