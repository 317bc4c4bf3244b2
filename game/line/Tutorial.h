// Tutorial: the guided first run. The run start calls LoadTutor last; unless the prefs store says it was
// done before, the panel shows step 0 and a pointer line leads from the player to each step's target.
//
// Every frame, in this order: the reach latch (within 2 of the current target sets isDone once), the test
// of step 0, 1 or 2, then the fuel test (step 3) and the speed test (step 4). Because the last two follow
// the first in the same frame, reaching the cab of a fuelled, moving train passes steps 2, 3 and 4 at once.
//   0: reached and money above 20 (the money bag taken)      1: reached and money below 70 (a buy made)
//   2: reached (the cab); isDone stays set, so the line stays on the firebox until coal goes in
//   3: fuel in the tank                                       4: the train moves: done
// Done (the last step, or the player's body trigger "Head" entering the tutorial's own trigger): "Tutor"
// is written 1 and the tutorial object is destroyed. Leaving the scene earlier writes nothing, so the
// tutorial runs again next time.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Arrow;
class Interactive;
class Loco;
class SceneObject;
class Text;
class Transform;

class Tutorial : public Behaviour {
 public:
  static constexpr float kReachDistance = 2.0f;
  static constexpr int kStepCount = 5;

  int8_t isTutor = 0;  // 1 once done
  int8_t numberTutor = 0;
  bool isDone = false;  // the current target has been reached
  std::vector<Ref<Text>> textTutor;  // one per step; the scene shows entry 0
  Ref<SceneObject> objText;          // the panel
  Ref<SceneObject> objTextCoal;      // hidden once step 1 is passed
  std::vector<Ref<SceneObject>> target;  // entry 3 becomes the active locomotive's firebox
  Ref<Transform> myTransform;            // the player
  Ref<::dl::Arrow> Arrow;
  std::vector<Ref<SceneObject>> chair;  // markers: over each cab (0, 1) and the coal (2)
  std::vector<Ref<SceneObject>> objLoco;
  std::vector<Ref<SceneObject>> objTopka;
  Ref<Loco> _Loco;
  Ref<Interactive> _Interactive;

  /// Starts the tutorial, or destroys it when "Tutor" says it was done. Called once by the run start.
  virtual void LoadTutor();
  /// Ends it and records it as done.
  void CloseTutor();
  /// Destroys the tutorial object.
  void TutorLoadOff();
  /// Shows the pointer line again (the show-the-way button).
  void ButtonGetTutor();

  void OnUpdate() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void CheckReached();
  void TestStep();
  void PassStep0();
  void PassStep1();
  void PassStep2();
  void PassStep3();
  void PassStep4();
  void ShowText(int index, bool shown);
  void ShowObject(const Ref<SceneObject>& o, bool shown);
  void ShowArrow(bool shown);
  void PointArrowAt(int step);
  /// The entry of a scene list, or null (logged once) when the list is too short.
  SceneObject* Entry(const std::vector<Ref<SceneObject>>& list, int index, const char* listName);

  bool warnedList_ = false;
};

}  // namespace dl
