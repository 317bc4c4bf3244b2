// The locomotive: throttle, coasting and fuel, the stop layer, gauges, odometer, sound, riders, the
// firebox and the cab.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TrainFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/line/Horse.h"
#include "game/line/LocoPechka.h"
#include "game/line/Topka.h"
#include "game/line/TriggerCarInput.h"
#include "game/player/ThirdPersonController.h"

namespace dl::test::line {
namespace {

using LocoDriving = TrainTest;

// The rows share fixed rates: speed changes by 2 a second both ways, fuel burns at 0.2 a second
// and the top speed is 10. Fuel burns while the driver is seated, the tank is not empty, and the
// train is moving or throttled.
TEST_F(LocoDriving, ThrottleFuelAndSeatMatrix) {
  struct Case {
    const char* what;
    bool seated;
    float fuel;
    float stickY;
    float startSpeed;
    float speedAfter1s;
    float fuelAfter1s;
  };
  const Case cases[] = {
      {"driven from rest accelerates by 2 a second and burns 0.2", true, 10, 1, 0, 2, 9.8f},
      {"stick back only coasts and still burns while seated", true, 10, -1, 5, 3, 9.8f},
      {"no stick: coasts", true, 10, 0, 5, 3, 9.8f},
      {"a seated driver on a standing train burns nothing", true, 10, 0, 0, 0, 10},
      {"unmanned: no throttle, no burn", false, 10, 1, 5, 3, 10},
      {"empty tank: the throttle does nothing", true, 0, 1, 0, 0, 0},
      {"empty tank while moving: coasts", true, 0, 1, 5, 3, 0},
      {"near top speed lands exactly on it", true, 10, 1, 9.5f, 10, 9.8f},
      {"above top speed comes down by the acceleration", true, 10, 1, 12, 10, 9.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One train serves all the rows, so speed and fuel are set again before each run; its position
    // carries over and is not checked.
    loco->currentFuel = c.fuel;
    loco->currentSpeed = c.startSpeed;
    Drive(60, c.stickY, c.seated);
    // At 60 frames a second one frame is worth 0.033 of speed and 0.0033 of fuel. A tolerance of
    // 0.001 therefore catches a single frame too many or too few. The row from 9.5 would reach
    // 11.5 without the cap, and lands on 10.
    EXPECT_NEAR(loco->currentSpeed, c.speedAfter1s, 1e-3f);
    EXPECT_NEAR(loco->currentFuel, c.fuelAfter1s, 1e-3f);
    EXPECT_GE(loco->currentSpeed, 0.0f);
  }
}

TEST_F(LocoDriving, MovesAlongItsOwnForwardAndNeverBackwards) {
  // A yaw of 90 degrees turns the train's forward to world x, so movement along a fixed world z
  // would show in the second check.
  train->transform().SetEulerAngles({0, 90, 0});
  loco->currentFuel = 50;
  Drive(300, 1);  // 5 s: 0 -> 10, 25 units
  // Adding up 300 frames misses the exact 25 by about 0.08, which the tolerance of 0.2 covers.
  EXPECT_NEAR(train->transform().position().x, 25.0f, 0.2f);
  EXPECT_NEAR(train->transform().position().z, 0.0f, 1e-3f);
  Drive(600, -1);  // coasts to a stop in 5 s, then stays
  EXPECT_FLOAT_EQ(loco->currentSpeed, 0.0f);
  const float stopped = train->transform().position().x;
  // Coasting from 10 at 2 a second covers another 25 units, which brings the total to 50.
  EXPECT_NEAR(stopped, 50.0f, 0.3f);
  // Holding the stick back for another second must not move the train at all: speed is floored at
  // zero, and there is no reverse.
  Drive(60, -1);
  EXPECT_FLOAT_EQ(train->transform().position().x, stopped);
}

TEST_F(LocoDriving, CoalAddedWhileMovingOnAnEmptyTankLetsItAccelerateAtOnce) {
  loco->currentFuel = 0;
  loco->currentSpeed = 6;
  Drive(30, 1);
  // Half a second of coasting takes 6 down to 5, and the same time under power brings it back to
  // 6. A delay of even one frame after refuelling would miss the tolerance.
  EXPECT_NEAR(loco->currentSpeed, 5, 1e-3f);
  loco->currentFuel = 10;
  Drive(30, 1);
  EXPECT_NEAR(loco->currentSpeed, 6, 1e-3f);
}

TEST_F(LocoDriving, StopLayerEndsTheRunForGood) {
  SceneObject& stop = Make("Stop");
  stop.SetLayer(Layers::TrainStop);
  // The box is 2 deep, so its near face is at z 29, and the train's front trigger at 7 meets it
  // when the train is at 22. From rest that takes about 4.7 seconds, well inside the 10 driven.
  stop.transform().SetPosition({0, 2, 30});
  stop.AddComponent<BoxCollider>(Vector3{8, 6, 2});
  loco->currentFuel = 50;
  Drive(600, 1);  // 10 s: reaches the stop (front of the trigger at z 7 meets it near z 22)
  EXPECT_FLOAT_EQ(loco->maxSpeed, 0.0f);
  EXPECT_FLOAT_EQ(loco->currentSpeed, 0.0f);
  const Vector3 where = train->transform().position();
  // Neither a fuller tank with the throttle open nor an empty one may bring the top speed back, so
  // the position must match exactly.
  loco->currentFuel = 55;
  Drive(300, 1);
  loco->currentFuel = 0;
  Drive(60, 1);
  EXPECT_FLOAT_EQ(loco->currentSpeed, 0.0f);
  EXPECT_EQ(train->transform().position(), where);
}

TEST_F(LocoDriving, LocoStopRunsTheTrainDownAndTheSoundNeverGoesNaN) {
  AudioSource& src = train->AddComponent<AudioSource>();
  // With playOnAwake off, the source can be playing only because the locomotive started it.
  src.playOnAwake = false;
  src.clip = AudioClips::Tone("Engine", 100, 1.0f);
  src.loop = true;
  loco->sound = &src;
  loco->currentFuel = 50;
  Drive(120, 1);
  EXPECT_TRUE(loco->isEngineSoundPlaying);
  EXPECT_TRUE(src.isPlaying());
  loco->LocoStop();
  // Two seconds of throttle gave a speed of 4, which takes 2 seconds to lose at 2 a second, so 180
  // frames leave one to spare. The stick stays forward to show that throttle cannot hold off the
  // stop. Pitch is checked on each frame because a bad value on the way down could be gone by the
  // end.
  for (int i = 0; i < 180; ++i) {
    Drive(1, 1);
    ASSERT_TRUE(std::isfinite(src.pitch)) << "frame " << i;
    ASSERT_LE(src.pitch, loco->maxPitch + 1e-4f);
  }
  EXPECT_FLOAT_EQ(loco->currentSpeed, 0.0f);
  EXPECT_FALSE(loco->isEngineSoundPlaying);
  EXPECT_FALSE(src.isPlaying());
}

TEST_F(LocoDriving, NeedlesTurnAboutTheirLocalYFromTheirFirstRotation) {
  SceneObject& dial = Make("Dial", train);
  SceneObject& speedNeedle = Make("SpeedNeedle", &dial);
  SceneObject& fuelNeedle = Make("FuelNeedle", &dial);
  // The starting tilt makes the order of rotations matter: tilt * turn spins the needle about its
  // own Y, while turn * tilt would spin it about the parent's.
  const Quaternion tilt = Quaternion::Euler(30, 0, 0);
  speedNeedle.transform().SetLocalRotation(tilt);
  fuelNeedle.transform().SetLocalRotation(tilt);
  // A fresh train takes the needles' rotations on its first frame.
  SceneObject& other = Make("Other", world);
  Loco& l = other.AddComponent<Loco>();
  l.arrowSpeed = &speedNeedle.transform();
  l.arrow = &fuelNeedle.transform();
  l.currentSpeed = 10;
  l.maxSpeed = 10;
  l.maxFuel = 55;
  l.currentFuel = 55;
  // With no driver seated nothing is burnt, so the fuel stays at exactly 55 and the needle at full
  // deflection.
  l.isLoco = false;
  l.deceleration = 0;  // hold the speed while we look
  Step();
  // The dial ends at 20, not at maxSpeed: 10 / 20 of 190 degrees is 95. The fuel needle shows 55 /
  // 55 of its 260 degrees.
  EXPECT_EQ(speedNeedle.transform().localRotation(), tilt * Quaternion::Euler(0, 95, 0));
  EXPECT_EQ(fuelNeedle.transform().localRotation(), tilt * Quaternion::Euler(0, 260, 0));
  l.currentFuel = 0;
  l.currentSpeed = 40;  // past the dial's 20: full deflection
  // Without the cap a speed of 40 would turn the needle 380 degrees. The fuel needle returns to
  // exactly its tilt because the angle is applied to the stored first rotation, not added to the
  // last one.
  Step();
  EXPECT_EQ(speedNeedle.transform().localRotation(), tilt * Quaternion::Euler(0, 190, 0));
  EXPECT_EQ(fuelNeedle.transform().localRotation(), tilt);
}

TEST_F(LocoDriving, OdometerValueEveryHalfSecondAndTextEverySecondTruncated) {
  SceneObject& station = Make("Station", world);
  station.transform().SetPosition({0, 0, 100});
  SceneObject& textObj = Make("Km");
  Text& text = textObj.AddComponent<Text>();
  SceneObject& other = Make("Other", world);
  Loco& l = other.AddComponent<Loco>();
  l.station = &station.transform();
  l.textKm = &text;
  l.currentSpeed = 0.9f;
  l.maxSpeed = 0.9f;
  l.deceleration = 0;  // 0.9 units a second, coasting for ever
  Step();              // first frame: the starting distance; moved 1/60 s
  // The reference distance is taken before the train moves in that frame, so it is exactly 100 and
  // later values count from it.
  EXPECT_FLOAT_EQ(l.initialDistanceToStation, 100.0f);
  // The value is 4 times the distance gained on the station, but it is refreshed on a half-second
  // timer. After 28 frames, or 0.47 seconds, it is still 0 although the train has moved.
  Step(27);  // 28 frames of movement: under half a second
  EXPECT_FLOAT_EQ(l.numKm, 0.0f);
  Step(3);  // past half a second: 4 x 0.45
  EXPECT_NEAR(l.numKm, 1.8f, 0.1f);
  Step(26);  // 57 frames: under a second, the text is not written yet
  EXPECT_EQ(text.text, "");
  Step(5);  // past a second: 4 x 0.9 = 3.6, shown truncated
  EXPECT_NEAR(l.numKm, 3.6f, 0.1f);
  EXPECT_EQ(text.text, "3 м");
  // Turned away from the station it grows farther than at the start: the value goes negative.
  other.transform().SetEulerAngles({0, 180, 0});
  // The train gained about 0.93 units and now loses about 2.7, so the value ends near 4 x -1.8, or
  // about -7.
  StepSeconds(3.0f);
  EXPECT_LT(l.numKm, 0.0f);
  // A standing train keeps its value; the text truncates toward zero.
  l.currentSpeed = 0;
  // Set by hand: if a standing train still recomputed its distance, this would be overwritten with
  // about -7. Rounding down instead of truncating would show -4.
  l.numKm = -3.7f;
  StepSeconds(1.1f);
  EXPECT_EQ(text.text, "-3 м");
}

TEST_F(LocoDriving, WheelsTurnByTheDistanceOverTheRadius) {
  SceneObject& wheel = Make("Wheel", train);
  loco->wheels.emplace_back(&wheel.transform());
  loco->currentSpeed = 0.5f * Mathf::PI / 3.0f;  // a sixth of a turn (60 degrees) a second at radius 0.5
  loco->maxSpeed = loco->currentSpeed;
  loco->deceleration = 0;
  Step(60);
  EXPECT_NEAR(Quaternion::Angle(wheel.transform().localRotation(), Quaternion::identity()), 60.0f, 0.1f);
  // Angle has no sign or axis, so this second check pins the turn to positive rotation about the
  // local X axis.
  EXPECT_EQ(wheel.transform().localRotation(), Quaternion::AngleAxis(60, Vector3::right()));
}

// ---------------------------------------------------------------- riders

class Riders : public TrainTest {
 protected:
  SceneObject& Loose(const char* name, const char* tag, Vector3 position) {
    SceneObject& o = Make(name, world);
    o.SetTag(tag);
    o.transform().SetPosition(position);
    // A 0.4 cube placed at height 1.3 has its underside at 1.1, so it starts just above the deck
    // and drops onto it under gravity.
    o.AddComponent<BoxCollider>(Vector3{0.4f, 0.4f, 0.4f});
    o.AddComponent<Rigidbody>();
    return o;
  }
};

TEST_F(Riders, TaggedObjectsOnTheDeckRideAlongForAHundredFrames) {
  SceneObject& coal = Loose("Coal", "Inter", {0.5f, 1.3f, -3});
  SceneObject& crate = Loose("Crate", "Props", {-0.5f, 1.3f, 2});
  SceneObject& corpse = Loose("Corpse", "Bot", {0, 1.3f, 4});
  SceneObject& rock = Loose("Rock", "Untagged", {0, 1.3f, -5});
  Step(30);  // enter and settle on the deck
  for (SceneObject* o : {&coal, &crate, &corpse}) EXPECT_EQ(o->transform().parent(), &train->transform()) << o->name();
  // The rock sits on the same deck with the same body and differs only in its tag, so it stays
  // under the world root.
  EXPECT_EQ(rock.transform().parent(), &world->transform());

  // Taken after the pieces have settled, so the later comparison measures sliding on the deck and
  // not the initial drop.
  const Vector3 coalLocal = train->transform().InverseTransformPoint(coal.transform().position());
  loco->currentFuel = 50;
  Drive(100, 1);
  const float travelled = train->transform().position().z;
  // 100 frames from rest at 2 a second squared give about 2.8 units.
  EXPECT_GT(travelled, 2.0f);
  for (SceneObject* o : {&coal, &crate, &corpse}) EXPECT_EQ(o->transform().parent(), &train->transform()) << o->name();
  const Vector3 after = train->transform().InverseTransformPoint(coal.transform().position());
  EXPECT_NEAR(after.z, coalLocal.z, 0.05f);
  EXPECT_NEAR(after.y, coalLocal.y, 0.05f);
  EXPECT_GT(coal.transform().position().z, -3 + travelled - 0.1f);

  // Thrown off the train it goes back under the world root.
  coal.transform().SetPosition({20, 1, 0});
  // Moving the piece leaves its parent alone; the change comes when the following steps notice it
  // has left the train's trigger.
  Step(3);
  EXPECT_EQ(coal.transform().parent(), &world->transform());
}

TEST_F(Riders, ARiddenHorseIsFlaggedButNotParentedAndLeavesUnderTheRoot) {
  struct Case {
    bool ridden;
    bool parented;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.ridden ? "ridden" : "free");
    SceneObject* madeObj = nullptr;
    Horse* made = nullptr;
    {
      Scene::BuildScope scope(scene());
      madeObj = &Make("Horse", world);
      SceneObject& horseObj = *madeObj;
      horseObj.transform().SetPosition({0, 1.5f, 0});
      horseObj.AddComponent<BoxCollider>(Vector3{0.8f, 1.0f, 2.0f});
      horseObj.AddComponent<Rigidbody>().SetIsKinematic(true);
      made = &horseObj.AddComponent<Horse>();
    }
    SceneObject& horseObj = *madeObj;
    Horse& horse = *made;
    // Whether the horse gets parented is decided as it enters the trigger, so the flag must be set
    // before the first step.
    horse.isHorse = c.ridden;
    Step(2);
    // The flag rises in both cases, so a ridden horse still knows it is on the train although it
    // keeps its own parent.
    EXPECT_EQ(horse.loco, 1);
    EXPECT_EQ(horseObj.transform().parent() == &train->transform(), c.parented);
    horseObj.transform().SetPosition({30, 1.5f, 0});
    Step(2);
    EXPECT_EQ(horse.loco, 0);
    EXPECT_EQ(horseObj.transform().parent(), &world->transform());
    // Removed and stepped so that the next row starts with a single horse on the deck.
    scene().Destroy(&horseObj);
    Step();
  }
}

TEST_F(Riders, ARiderLeavingWithoutAWorldRootGoesToTheSceneRootWithAWarning) {
  loco->parrentGame.reset();
  SceneObject& coal = Loose("Coal", "Inter", {0.5f, 1.3f, -3});
  Step(3);
  coal.transform().SetPosition({20, 1, 0});
  Step(3);
  EXPECT_EQ(coal.transform().parent(), nullptr);
  // The warning belongs to the moment of leaving: three frames off the train still log it once.
  EXPECT_EQ(log.Count(LogLevel::Warning, "parrentGame is not set"), 1);
}

// ---------------------------------------------------------------- firebox

class Firebox : public TrainTest {
 protected:
  void SetUp() override {
    TrainTest::SetUp();
    Scene::BuildScope scope(scene());
    box = &Make("Firebox", train);
    // The train stands at the origin, so this local position is also the world position where
    // Coal() puts its pieces.
    box->transform().SetLocalPosition({0, 2, 3});
    box->AddComponent<BoxCollider>(Vector3{1, 1, 1}).SetIsTrigger(true);
    box->AddComponent<Rigidbody>().SetIsKinematic(true);
    source = &box->AddComponent<AudioSource>();
    source->playOnAwake = false;
    pechka = &box->AddComponent<LocoPechka>();
    pechka->Loco = loco;
    pechka->sound = source;
    pechka->clip = AudioClips::Noise("Coal", 0.1f);
  }
  /// A coal piece dropped straight into the firebox.
  SceneObject& Coal(float fuel, int layer = 0, bool topka = true) {
    SceneObject& c = Make("Coal", world);
    c.SetLayer(layer);
    c.transform().SetPosition({0, 2, 3});
    c.AddComponent<BoxCollider>(Vector3{0.3f, 0.3f, 0.3f});
    // Without gravity the piece stays in the middle of the firebox until its trigger has been
    // handled.
    c.AddComponent<Rigidbody>().SetUseGravity(false);
    if (topka) c.AddComponent<Topka>().scoreFuel = fuel;
    return c;
  }
  SceneObject* box = nullptr;
  AudioSource* source = nullptr;
  LocoPechka* pechka = nullptr;
};

TEST_F(Firebox, CoalFillsTheTankUpToTheTopAndIsConsumedAllTheSame) {
  struct Case {
    float before;
    float coal;
    float after;
  };
  // Adding 10 to 50 would give 60, but the tank holds 55, so 5 are lost. A full tank gains
  // nothing, yet the piece is still destroyed and heard.
  const Case cases[] = {{0, 10, 10}, {50, 10, 55}, {55, 10, 55}};
  for (const Case& c : cases) {
    loco->currentFuel = c.before;
    Ref<SceneObject> coal(&Coal(c.coal));
    // The recorder keeps counting from row to row, so each row compares against the count before
    // its own piece.
    const int plays = AudioRecorder::Current().Count("Coal");
    Step(3);
    EXPECT_FLOAT_EQ(loco->currentFuel, c.after);
    EXPECT_FALSE(coal);
    EXPECT_EQ(AudioRecorder::Current().Count("Coal"), plays + 1);
  }
}

TEST_F(Firebox, IgnoresLayerTwoAndObjectsWithoutTopka) {
  loco->currentFuel = 5;
  // Each piece fails exactly one condition: this one has a Topka but lies on layer 2, the next is
  // on layer 0 but has no Topka.
  Ref<SceneObject> carried(&Coal(10, 2));
  Ref<SceneObject> stone(&Coal(10, 0, false));
  Step(3);
  EXPECT_FLOAT_EQ(loco->currentFuel, 5.0f);
  EXPECT_TRUE(carried);
  EXPECT_TRUE(stone);
}

TEST_F(Firebox, ASilentFireboxStillTakesTheCoal) {
  // Fuel must not depend on sound: with the source disabled the tank still goes from 0 to 7, and
  // no play is recorded.
  source->SetEnabled(false);
  loco->currentFuel = 0;
  Coal(7);
  const int plays = AudioRecorder::Current().Count("Coal");
  Step(3);
  EXPECT_FLOAT_EQ(loco->currentFuel, 7.0f);
  EXPECT_EQ(AudioRecorder::Current().Count("Coal"), plays);
}

// ---------------------------------------------------------------- the cab

class Body : public ThirdPersonController {
 public:
  // The three callbacks are emptied so that the body runs no controller logic of its own, and its
  // seat state comes from the cab's calls.
  void OnCreate() override {}
  void OnStart() override {}
  void OnUpdate() override {}
};

TEST_F(LocoDriving, CabSeatsAndUnseatsTheBodyAtTheSeatPoint) {
  SceneObject& cab = Make("Cab", train);
  cab.SetTag("Car");
  cab.transform().SetLocalPosition({-1, 2, -3});
  BoxCollider& boarding = cab.AddComponent<BoxCollider>(Vector3{0.2f, 2, 0.2f});
  SceneObject& seat = Make("Seat", train);
  seat.transform().SetLocalPosition({-0.8f, 1, -3.6f});
  // A yaw of 15 degrees makes the rotation check meaningful, since a player who kept his own
  // heading would fail it.
  seat.transform().SetLocalEulerAngles({0, 15, 0});
  SceneObject& player = Make("Player", world);
  player.transform().SetPosition({5, 0, 5});
  Body& body = player.AddComponent<Body>();
  TriggerCarInput& car = cab.AddComponent<TriggerCarInput>();
  car.Player = &body;
  car.poinInput = &seat.transform();
  car.col = &boarding;
  car.Loco = loco;

  ICar& seatContract = *cab.GetComponent<ICar>();
  // The results are read without a step in between, so seating must take effect within the call
  // itself. The boarding collider stays off for as long as the seat is taken.
  seatContract.CarSiteDown();
  EXPECT_TRUE(loco->isLoco);
  EXPECT_TRUE(body.isInter);
  EXPECT_FALSE(boarding.enabled());
  EXPECT_EQ(player.transform().position(), seat.transform().position());
  EXPECT_EQ(player.transform().rotation(), seat.transform().rotation());

  // Moved away first, so that the last check proves standing up puts the player back at the seat
  // point instead of leaving him where he is.
  player.transform().SetPosition({9, 0, 9});
  seatContract.CarStandUp();
  EXPECT_FALSE(loco->isLoco);
  EXPECT_FALSE(body.isInter);
  EXPECT_TRUE(boarding.enabled());
  EXPECT_EQ(player.transform().position(), seat.transform().position());
}

}  // namespace
}  // namespace dl::test::line
