/*
 * Takes a shooting round from the player's entry to its end. Entering the trigger raises isReady,
 * and a press then leads to ClickButton, which swaps the shown objects, starts the board's clock
 * and launches the opening wave. From then on the board asks for targets through SpawnNewObject
 * and reports the time-out through StopGameMini. Leaving the trigger goes through CloseButton, and
 * both ways meet in EndRound.
 */
#include "game/activities/Tir.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/activities/GunBubble.h"
#include "game/activities/HitObject.h"
#include "game/activities/RecordScore.h"
#include "game/player/Interactive.h"

namespace dl {

namespace {
void SetShown(const Ref<SceneObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}
}  // namespace

Interactive* Tir::Hub() {
  // The search is repeated only while the reference is empty.
  if (!_Interactive) _Interactive = scene().FindObjectOfType<Interactive>();
  return _Interactive.get();
}

void Tir::OnStart() {
  Interactive* hub = Hub();
  if (!hub) {
    Log::Error("Tir: no Interactive in the scene; the range cannot start");
    return;
  }
  // The interact button sets the hub's latch, and the hub clears it again in its own update when its
  // ray finds nothing, which may run before ours: so the press itself is noted here as it happens.
  if (Interactive::kBtnInteract < static_cast<int>(hub->objInfoButton.size()))
    if (Button* interact = hub->objInfoButton[Interactive::kBtnInteract].get())
      interact->onClick.AddListener([this] { clickSeen_ = true; }, this);
}

void Tir::OnUpdate() {
  const bool latch = clickSeen_ || (_Interactive && _Interactive->isButtonClick);
  // Cleared every frame, ready or not, so a press noted outside the zone cannot start a round on a
  // later entry.
  clickSeen_ = false;
  if (isReady && (latch || Input::GetKeyDown(KeyCode::E))) ClickButton();
}

void Tir::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Head")) return;
  OpenButton();
  if (Interactive* hub = Hub()) hub->ShowButton(Interactive::kBtnInteract, true);
}

void Tir::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Head")) return;
  CloseButton();
  if (Interactive* hub = Hub()) hub->ShowButton(Interactive::kBtnInteract, false);
}

void Tir::OpenButton() {
  isReady = true;
  SetShown(objTirDestroy, false);
}

void Tir::ClickButton() {
  if (Interactive* hub = Hub()) hub->SelectItem(Interactive::kSlotNothing);
  // ResetTablo puts back only the text "60", not the timer itself, so each round has to fill it
  // here.
  if (RecordScore) RecordScore->timer = kRoundSeconds;
  SetShown(objGun, true);
  SetShown(objButtonJump, false);
  SetShown(objGunTable, false);
  SetShown(objPointHand, false);
  // OpeningWave tests this flag when it begins, so it must be set before the routine is started.
  if (GunBubble) GunBubble->isClickTir = true;
  // Further presses in the same round do nothing; isReady comes back only through OpenButton,
  // which a new trigger entry calls.
  isReady = false;
  if (RecordScore) RecordScore->isPlay = true;
  else Log::Error("Tir: RecordScore is not set; the round has no clock");
  wave_ = StartRoutine(OpeningWave());
  PlayOnce(clip);
  SetTirButtonShown(true);
  // The hub's latch is left as it is.
}

Routine Tir::OpeningWave() {
  if (!GunBubble || !GunBubble->isClickTir) co_return;
  // Kinds 0, 1, 2 and 3 arrive 0.5, 1.0, 1.5 and 2.0 s after the wave starts.
  for (int kind = 0; kind < 4; ++kind) {
    co_await WaitSeconds(kWaveStep);
    SpawnNewObject(kind);
  }
  wave_ = {};
}

void Tir::SpawnNewObject(int num) {
  // A kind out of range or an empty template slot costs one target and a log line, and the round
  // goes on.
  if (num < 0 || num >= static_cast<int>(objTir.size()) || !objTir[static_cast<size_t>(num)]) {
    Log::Error(Format("Tir: no target template of kind {0} ({1} kinds); no target", num,
                      static_cast<int>(objTir.size())));
    return;
  }
  if (pointSpawn.empty()) {
    Log::Error("Tir: pointSpawn is empty; no target");
    return;
  }
  // The upper end is excluded, so with ten points the index runs from 0 to 9.
  const int index = Random::Range(0, static_cast<int>(pointSpawn.size()));
  const Transform* point = pointSpawn[static_cast<size_t>(index)].get();
  if (!point) {
    Log::Error(Format("Tir: start point {0} is missing; no target", index));
    return;
  }
  SceneObject* target = scene().Instantiate(objTir[static_cast<size_t>(num)], point->position(), Quaternion::identity());
  if (!target) return;
  // numPointMove is 0 by default, so a target from point 4 needs no write, while one from point 5
  // gets 1.
  if (index > kLastLeftPoint) {
    if (HitObject* hit = target->GetComponent<HitObject>()) hit->numPointMove = 1;
    else Log::Warning("Tir: the target template carries no HitObject; it cannot move right");
  }
}

void Tir::StopGameMini() { EndRound(true); }

void Tir::CloseButton() { EndRound(false); }

// The two endings differ on purpose: only the time-out plays its clip and clears the hub's latch; only
// leaving hides the interact button (the trigger exit does that), and a spawn pause still running after
// leaving goes on.
void Tir::EndRound(bool timeOut) {
  // Stopping the wave keeps its remaining kinds from appearing when the player leaves within the
  // first two seconds.
  if (wave_) StopRoutine(wave_);
  wave_ = {};
  // The board has already lowered this at a time-out; when the player leaves, this is what stops
  // the clock.
  if (RecordScore) RecordScore->isPlay = false;
  SetShown(objGun, false);
  SetShown(objButtonJump, true);
  SetShown(objGunTable, true);
  SetShown(objPointHand, true);
  if (GunBubble) GunBubble->isClickTir = false;
  isReady = false;
  SetShown(objTirDestroy, true);
  if (timeOut) PlayOnce(clip2);
  SetTirButtonShown(false);
  if (RecordScore) RecordScore->ResetTablo();
  if (timeOut)
    if (Interactive* hub = Hub()) hub->isButtonClick = false;
}

void Tir::SetTirButtonShown(bool shown) {
  if (!btnTir) return;
  // Only the picture is switched; the button's object keeps its active state.
  if (Image* image = btnTir->image()) image->SetEnabled(shown);
}

void Tir::PlayOnce(const AudioClipRef& c) {
  if (sound && sound->enabled() && c) sound->PlayOneShot(c);
}

}  // namespace dl
