// The run start: the unlocks, the chosen train with its three calls, and the tutorial last.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "MetaFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Text.h"
#include "game/line/Loco.h"
#include "game/line/ObjectSpawner.h"
#include "game/line/TimeManager.h"
#include "game/line/Tutorial.h"
#include "game/meta/GetBonusDay.h"
#include "game/meta/LoadBonusPurchase.h"
#include "game/meta/PrefsKeys.h"
#include "game/player/Interactive.h"

namespace dl::test::meta {
namespace {

// Records what the run start had done by the time the tutorial was started.
struct RecordingTutorial : Tutorial {
  // A snapshot of plain values taken at the moment of the call. Looking at the objects afterwards
  // would show that the train was switched, but not that it happened before the tutorial.
  struct Seen {
    bool train0 = false, train1 = false;
    bool hubOnSecond = false, lineOnSecond = false, clockOnSecond = false;
  };
  // Supplied by Build, since the trains, hub, spawner and clock to look at belong to the fixture.
  std::function<Seen()> look;
  std::vector<Seen> calls;
  // Records in place of the base tutorial, so the size of calls is also the number of times it was
  // started.
  void LoadTutor() override { calls.push_back(look()); }
};

// Build makes a complete new set of objects, points the fields at it and runs the frame in which
// the run start does its work. A test with several cases stores the prefs first and calls Build
// once per case. Sets from earlier cases stay in the scene, so checks must go through the fields
// and not search by name or type.
class RunStart : public MetaTest {
 protected:
  void Build() {
    // The hub, the line dresser and the clock only hold fields here: switched off, they never run.
    SceneObject& holders = Make("Holders");
    // The object goes off before it gets its components; added to an active object, they could
    // begin to run.
    holders.SetActive(false);
    hub = &holders.AddComponent<Interactive>();
    spawner = &holders.AddComponent<ObjectSpawner>();
    clock = &holders.AddComponent<TimeManager>();
    clock->timeText = &Make("Dial1").AddComponent<Text>();
    clock->timeText2 = &Make("Dial2").AddComponent<Text>();
    for (int i = 0; i < 2; ++i) {
      trains[i] = &Make("Loco" + std::to_string(i));
      // Both trains start switched off, so even the default choice has to switch one on.
      trains[i]->SetActive(false);
      locos[i] = &trains[i]->AddComponent<Loco>();
      // The hub, the spawner and the run start's train list use the same order, so index 1 means
      // the second train in all three.
      hub->locos.emplace_back(trains[i]);
      spawner->locos.emplace_back(locos[i]);
    }
    // The hub and the spawner begin on the first train, so finding them on the second proves that
    // they were switched.
    hub->loco = trains[0];
    spawner->_Loco = locos[0];
    horse = &Make("Horse");
    horse->SetActive(false);
    katana = &Make("Katana");
    katana->SetActive(false);
    BoxCollider& katanaShape = katana->AddComponent<BoxCollider>();
    // The shape starts disabled on its own account, so switching on the katana object does not
    // enable it.
    katanaShape.SetEnabled(false);
    turret = &Make("Turret");
    turret->SetLayer(Layers::Interactive);

    SceneObject& o = Make("RunStart");
    tutorial = &o.AddComponent<RecordingTutorial>();
    // Runs when the tutorial is started, not here. The two dials are different texts until the
    // clock is switched to the second, so equal pointers mean that the switch was made.
    tutorial->look = [this] {
      return RecordingTutorial::Seen{trains[0]->activeSelf(), trains[1]->activeSelf(), hub->loco == trains[1],
                                     spawner->_Loco == locos[1], clock->timeText == clock->timeText2};
    };
    start = &o.AddComponent<LoadBonusPurchase>();
    start->horse = horse;
    start->katana = katana;
    start->objLayerTurrel = {turret};
    start->train = {trains[0], trains[1]};
    start->_Interactive = hub;
    start->_ObjectSpawner = spawner;
    start->_TimeManager = clock;
    start->_Tutorial = tutorial;
    bonus = &Make("KatanaPickUp").AddComponent<GetBonusDay>();
    bonus->colKatana = &katanaShape;
    // Must come last: the run start reads its references in this frame.
    Step();
  }

  SceneObject* trains[2] = {nullptr, nullptr};
  Loco* locos[2] = {nullptr, nullptr};
  Interactive* hub = nullptr;
  ObjectSpawner* spawner = nullptr;
  TimeManager* clock = nullptr;
  SceneObject* horse = nullptr;
  SceneObject* katana = nullptr;
  SceneObject* turret = nullptr;
  RecordingTutorial* tutorial = nullptr;
  LoadBonusPurchase* start = nullptr;
  GetBonusDay* bonus = nullptr;
};

TEST_F(RunStart, OnlyTrainPlayOneSwitchesToTheSecondTrainAndTheTutorialComesLast) {
  struct Case {
    std::optional<int> trainPlay;
    bool second;
  };
  // Only an exact 1 picks the second train; a missing key, 2 and -1 all keep the first.
  const Case cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trainPlay ? std::to_string(*c.trainPlay) : "missing");
    Prefs::DeleteAll();
    if (c.trainPlay) Prefs::SetInt(PrefsKeys::TrainPlay, *c.trainPlay);
    Build();
    ASSERT_EQ(tutorial->calls.size(), 1u);
    const RecordingTutorial::Seen& seen = tutorial->calls[0];
    EXPECT_EQ(seen.train0, !c.second);
    EXPECT_EQ(seen.train1, c.second);
    EXPECT_EQ(seen.hubOnSecond, c.second);
    EXPECT_EQ(seen.lineOnSecond, c.second);
    EXPECT_EQ(seen.clockOnSecond, c.second);
    // Read after the frame and not from the snapshot, so it checks the value but not its order
    // against the tutorial.
    EXPECT_EQ(spawner->locoSmoke, c.second ? 1 : 0);
    Step(3);
    EXPECT_EQ(tutorial->calls.size(), 1u) << "the run start runs once";
  }
}

TEST_F(RunStart, UnlocksTakeEffectOnlyWhenStoredAsOne) {
  struct Case {
    std::optional<int> stored;
    bool on;
  };
  // The value 2 guards against treating any nonzero number as unlocked.
  for (const Case& c : {Case{std::nullopt, false}, Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
    Prefs::DeleteAll();
    if (c.stored)
      for (const char* key : {PrefsKeys::Horse, PrefsKeys::BonusKatana, PrefsKeys::BonusTurrel})
        Prefs::SetInt(key, *c.stored);
    Build();
    EXPECT_EQ(horse->activeSelf(), c.on);
    EXPECT_EQ(katana->activeSelf(), c.on);
    EXPECT_EQ(bonus->colKatana->enabled(), c.on);
    // The unlock moves the turret from the Interactive layer to Loose; otherwise its layer stays
    // as Build set it.
    EXPECT_EQ(turret->layer(), c.on ? Layers::Loose : Layers::Interactive);
  }
}

TEST_F(RunStart, MissingSceneReferencesAreLoggedAndTheRestGoesOn) {
  Prefs::SetInt(PrefsKeys::TrainPlay, 1);
  Prefs::SetInt(PrefsKeys::Horse, 1);
  SceneObject& o = Make("RunStart");
  // Everything except the train list is left unset, so each step of the run start meets a missing
  // reference.
  LoadBonusPurchase& bare = o.AddComponent<LoadBonusPurchase>();
  SceneObject& only = Make("OnlyTrain");
  only.SetActive(false);
  bare.train = {&only};  // no second train
  Step();
  // The first train is not used in place of the missing second one.
  EXPECT_FALSE(only.activeSelf());
  EXPECT_EQ(log.Count(LogLevel::Error, "train 1 is not set"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "the horse is unlocked"), 1);
  // The tutorial comes last, so its warning shows that the run start got past the earlier gaps.
  EXPECT_EQ(log.Count(LogLevel::Warning, "_Tutorial is not set"), 1);
}

}  // namespace
}  // namespace dl::test::meta
