/*
 * Lowers the clock in each frame of a running round, while the hit handlers change the score or
 * the clock, refresh the board and ask Tir for the next target. Tir in turn fills the timer and
 * raises isPlay when a round starts, and calls ResetTablo when it ends. LoadRecord has to come
 * before the first reset, because a reset stores whatever scoreRecord holds.
 */
#include "game/activities/RecordScore.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "game/activities/Tir.h"
#include "game/meta/PrefsKeys.h"

namespace dl {

namespace {
constexpr int kPauseMin = 5;
constexpr int kPauseMax = 10;  // excluded: 5 to 9 whole seconds
constexpr int kTimeOutTarget = 1;

void Write(const Ref<Text>& t, const std::string& value) {
  if (t) t->text = value;
}
}  // namespace

void RecordScore::OnStart() { LoadRecord(); }

void RecordScore::OnUpdate() {
  if (!isPlay) return;
  timer -= Time::deltaTime();
  if (timer <= 0) {
    isPlay = false;
    timer = 0;
    if (Tir) Tir->StopGameMini();
    else Log::Error("RecordScore: Tir is not set; the round cannot end");
    // A pause begun by AddTimer would otherwise put a target in after the time-out.
    StopSpawnPause();
  }
  // Written after the reset, so a time-out leaves "0.0" on the board.
  Write(txtTimer, FormatFixed(timer, 1));
}

void RecordScore::AddScore() {
  score += kScoreStep;
  if (score > scoreRecord) {
    scoreRecord = score;
    Write(txtRecord, std::to_string(scoreRecord));
  }
  ScoreUpdate();
  PlayHit();
  Respawn(0);
}

void RecordScore::RemoveScoreSanta() {
  // A score of 5 would fall to -5 and becomes 0 instead; a score of 25 becomes 15. The record is
  // not touched.
  score = score - kSantaPenalty < 0 ? 0 : score - kSantaPenalty;
  ScoreUpdate();
  PlayHit();
  Respawn(1);
}

void RecordScore::RemoveScoreSnowman() {
  score = score - kSnowmanPenalty < 0 ? 0 : score - kSnowmanPenalty;
  ScoreUpdate();
  PlayHit();
  Respawn(2);
}

void RecordScore::AddTimer() {
  timer += kTimeBonus;
  ScoreUpdate();
  PlayHit();
  // A pause still running is dropped along with its target, so two quick bonuses lead to one new
  // target, timed from the second.
  StopSpawnPause();
  spawnPause = StartRoutine(SpawnPause());
}

Routine RecordScore::SpawnPause() {
  co_await WaitSeconds(static_cast<float>(Random::Range(kPauseMin, kPauseMax)));
  spawnPause = {};
  Respawn(kTimeOutTarget);
}

void RecordScore::StopSpawnPause() {
  if (spawnPause && IsRunning(spawnPause)) StopRoutine(spawnPause);
  spawnPause = {};
}

void RecordScore::Respawn(int num) {
  if (Tir) Tir->SpawnNewObject(num);
  else Log::Error("RecordScore: Tir is not set; no target was put in");
}

void RecordScore::ScoreUpdate() { Write(txtScore, std::to_string(score)); }

void RecordScore::ResetTablo() {
  Write(txtTimer, "60");
  score = 0;
  ScoreUpdate();
  Write(txtRecord, std::to_string(scoreRecord));
  Prefs::SetInt(PrefsKeys::ScoreTir, scoreRecord);
}

void RecordScore::LoadRecord() {
  scoreRecord = Prefs::GetInt(PrefsKeys::ScoreTir, 0);
  Write(txtRecord, std::to_string(scoreRecord));
}

void RecordScore::PlayHit() {
  if (sound && sound->enabled() && clip) sound->PlayOneShot(clip);
}

}  // namespace dl
