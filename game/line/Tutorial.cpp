/*
 * Leads the player through steps 0 to 4, kept in numberTutor. LoadTutor has to run first, since it
 * finds the active locomotive and fills in the firebox target. Each frame CheckReached sets isDone
 * near the current target, and TestStep passes steps 0 to 2 on that flag, the first two also on
 * money. Steps 3 and 4 wait for the locomotive's fuel and speed instead. The last step, or the
 * player entering the trigger, stores the tutorial as finished.
 */
#include "game/line/Tutorial.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/line/Arrow.h"
#include "game/line/Loco.h"
#include "game/meta/PrefsKeys.h"
#include "game/player/Interactive.h"

namespace dl {

namespace {
constexpr int kFireboxStep = 3;
constexpr int kMoneyAfterBag = 20;   // step 0 passes above this
constexpr int kMoneyAfterBuy = 70;   // step 1 passes below this
constexpr int8_t kFinished = 5;
}  // namespace

// ---------------------------------------------------------------- start, end

void Tutorial::LoadTutor() {
  // The default of 0 makes a player with no stored value start the tutorial.
  isTutor = static_cast<int8_t>(Prefs::GetInt(PrefsKeys::Tutor, 0));
  if (isTutor != 0) {
    TutorLoadOff();
    return;
  }
  int active = -1;
  // Stops at the first active locomotive, so entry 0 wins if both are on; the index then also
  // picks the firebox and the marker.
  for (int i = 0; i < 2 && active < 0; ++i)
    if (SceneObject* loco = Entry(objLoco, i, "objLoco"); loco && loco->activeSelf()) active = i;
  if (active < 0) {
    Log::Warning("Tutorial: no locomotive is active; the coal and drive steps cannot pass");
    ShowObject(objText, true);
    return;
  }
  _Loco = objLoco[static_cast<size_t>(active)]->GetComponent<Loco>();
  if (!_Loco) Log::Warning("Tutorial: the active locomotive carries no Loco; the coal and drive steps cannot pass");
  if (target.size() > kFireboxStep) {
    // Slot 3 is replaced at run time, so the distance check and the arrow need not know which
    // locomotive is in use.
    target[kFireboxStep] = Entry(objTopka, active, "objTopka");
  } else {
    Log::Warning("Tutorial: target holds " + std::to_string(target.size()) + " entries; the firebox has no place");
  }
  if (SceneObject* marker = Entry(chair, active, "chair")) marker->SetActive(true);
  ShowObject(objText, true);
}

void Tutorial::CloseTutor() {
  isTutor = 1;
  Prefs::SetInt(PrefsKeys::Tutor, 1);
  ShowObject(objText, false);
  scene().Destroy(&gameObject());
}

// Unlike CloseTutor, this removes the object without writing the stored value.
void Tutorial::TutorLoadOff() { scene().Destroy(&gameObject()); }

void Tutorial::ButtonGetTutor() { ShowArrow(true); }

void Tutorial::OnTriggerEnter(Collider& other) {
  // Ends the tutorial from whichever step it is at.
  if (other.CompareTag("Head")) CloseTutor();
}

// ---------------------------------------------------------------- every frame

void Tutorial::OnUpdate() {
  if (isTutor != 0) {
    ShowArrow(false);
    gameObject().SetActive(false);
  } else {
    CheckReached();
  }
  TestStep();
  // These tests follow TestStep in the same frame, so with fuel already in and the train moving,
  // passing step 2 runs on through 3 and 4.
  if (_Loco && _Loco->currentFuel > 0.0f && numberTutor == 3) PassStep3();
  if (_Loco && _Loco->currentSpeed > 0.0f && numberTutor == 4) PassStep4();
}

void Tutorial::CheckReached() {
  if (isDone || !myTransform || numberTutor < 0 || numberTutor >= kFinished) return;
  // A target that is gone is skipped: the step waits.
  SceneObject* goal = Entry(target, numberTutor, "target");
  if (!goal) return;
  if (Vector3::Distance(myTransform->position(), goal->transform().position()) <= kReachDistance) {
    // The flag stays set when the player walks off again, so a step still short on money does not
    // ask for a second visit.
    isDone = true;
    ShowArrow(false);
  }
}

void Tutorial::TestStep() {
  // A missing _Interactive reads as 0, which would satisfy the below-70 test, so the cases check
  // the reference too.
  const int money = _Interactive ? _Interactive->scoreMoney : 0;
  switch (numberTutor) {
    case 0:
      if (isDone && _Interactive && money > kMoneyAfterBag) PassStep0();
      break;
    case 1:
      if (isDone && _Interactive && money < kMoneyAfterBuy) PassStep1();
      break;
    case 2:
      if (isDone) PassStep2();
      break;
    default:
      break;
  }
}

void Tutorial::PassStep0() {
  ShowText(0, false);
  ShowText(1, true);
  numberTutor = 1;
  ShowArrow(true);
  PointArrowAt(1);
  // Without this reset step 1 would count its target as reached before the player got there.
  isDone = false;
}

void Tutorial::PassStep1() {
  ShowText(1, false);
  ShowText(2, true);
  numberTutor = 2;
  ShowArrow(true);
  ShowObject(objTextCoal, false);
  PointArrowAt(2);
  isDone = false;
}

void Tutorial::PassStep2() {
  ShowText(2, false);
  ShowText(3, true);
  // Entries 0 and 1 of chair belong to the locomotives, as LoadTutor uses them; entry 2 is the
  // coal marker, shown just for the first locomotive.
  if (SceneObject* first = Entry(objLoco, 0, "objLoco"); first && first->activeSelf())
    if (SceneObject* coal = Entry(chair, 2, "chair")) coal->SetActive(true);
  numberTutor = 3;
  ShowArrow(true);
  PointArrowAt(3);
  // isDone stays set: the line stays on the firebox until coal goes in.
}

void Tutorial::PassStep3() {
  ShowText(3, false);
  ShowText(4, true);
  numberTutor = 4;
  ShowArrow(false);
  if (SceneObject* coal = Entry(chair, 2, "chair")) coal->SetActive(false);
  isDone = false;
}

void Tutorial::PassStep4() {
  ShowText(4, false);
  // At 5 neither the distance check nor a step test matches any more.
  numberTutor = kFinished;
  isDone = false;
  CloseTutor();
  ShowObject(objText, false);
  gameObject().SetActive(false);
}

// ---------------------------------------------------------------- helpers

SceneObject* Tutorial::Entry(const std::vector<Ref<SceneObject>>& list, int index, const char* listName) {
  if (index >= 0 && static_cast<size_t>(index) < list.size()) return list[static_cast<size_t>(index)].get();
  // One flag serves all lists, so after the first bad index later ones return null silently. A
  // null entry within range gives no warning.
  if (!warnedList_)
    Log::Warning(std::string("Tutorial: ") + listName + " has no entry " + std::to_string(index) + " (it holds " +
                 std::to_string(list.size()) + ")");
  warnedList_ = true;
  return nullptr;
}

void Tutorial::ShowText(int index, bool shown) {
  if (index < 0 || static_cast<size_t>(index) >= textTutor.size() || !textTutor[static_cast<size_t>(index)]) return;
  textTutor[static_cast<size_t>(index)]->gameObject().SetActive(shown);
}

void Tutorial::ShowObject(const Ref<SceneObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}

void Tutorial::ShowArrow(bool shown) {
  if (Arrow) Arrow->gameObject().SetActive(shown);
}

void Tutorial::PointArrowAt(int step) {
  if (!Arrow) return;
  // Without an entry for the step the arrow gets null and does not keep the previous goal.
  Arrow->endObject = Entry(target, step, "target");
}

}  // namespace dl
