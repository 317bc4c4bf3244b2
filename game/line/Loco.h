// Loco: the drivable locomotive, on the "Loco"-tagged object that carries the train's trigger (the body
// parents itself to it). Every frame, in this order: engine sound (on the speed the previous frame left),
// movement (throttle or coasting, along the object's own forward), fuel burn and the fuel needle, the
// odometer display and the speed needle, the wheels.
//
// The throttle is open while someone sits in the cab (isLoco, written by the cab), the tank holds fuel and
// the move input points forward; otherwise the speed runs down by deceleration per second. There is no
// reverse and no brake. Riders (colliders tagged "Inter", "Props" or "Bot", and the horse when not ridden)
// become children of the train while inside its trigger and go back under parrentGame when they leave.
// A collider on the stop layer (22) entering the trigger, or LocoStop, sets maxSpeed to 0 for good.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class AmbrelInputs;
class AudioSource;
class SceneObject;
class Text;
class Transform;

class Loco : public Behaviour {
 public:
  static constexpr float kSoundSpeedThreshold = 0.1f;
  static constexpr float kRadToDeg = 57.29578f;

  // ---- driving ----
  bool isLoco = false;  // someone sits in the cab
  float maxSpeed = 10.0f;
  float acceleration = 2.0f;
  float deceleration = 2.0f;
  float currentSpeed = 0.0f;
  Ref<AmbrelInputs> _input;

  // ---- fuel ----
  float maxFuel = 55.0f;
  float currentFuel = 0.0f;

  // ---- needles ----
  Ref<Transform> arrowSpeed;
  Quaternion initialRotation;
  Ref<Transform> arrow;
  Quaternion initialRotationFuel;

  // ---- odometer ----
  Ref<Transform> station;
  float initialDistanceToStation = 0.0f;
  float numKm = 0.0f;
  float _distanceUpdateTimer = 0.0f;
  Ref<Text> textKm;
  float updateTimer = 0.0f;

  // ---- engine sound ----
  Ref<AudioSource> sound;
  float minPitch = 0.5f;
  float maxPitch = 1.5f;
  float pitchChangeSpeed = 2.0f;
  bool isEngineSoundPlaying = false;

  // ---- wheels ----
  std::vector<Ref<Transform>> wheels;
  float wheelRadius = 0.5f;

  // ---- riders ----
  Ref<SceneObject> parrentGame;
  Ref<SceneObject> parrentsGame2;

  /// Stops the train for good (bound in the scene).
  void LocoStop() { maxSpeed = 0.0f; }

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  /// The needle turn for a value: startAngle + (maxDeflection - startAngle) * clamp01(value / full).
  static float NeedleAngle(float value, float full, float maxDeflection, float startAngle = 0.0f);

 private:
  static constexpr float fuelConsumptionRate = 0.2f;
  static constexpr float maxSpeedometerSpeed = 20.0f;
  static constexpr float maxAngle = 190.0f;
  static constexpr float maxAngleFuel = 260.0f;
  static constexpr float startAngle = 0.0f;
  static constexpr float displayDistanceMultiplier = 4.0f;
  static constexpr float DistanceUpdateInterval = 0.5f;
  static constexpr float kDisplayInterval = 1.0f;

  void UpdateEngineSound(float dt);
  void UpdateMovement(float dt);
  void UpdateFuel(float dt);
  void UpdateOdometerText(float dt);
  void UpdateWheels(float dt);
  void UpdateSpeedometer();
  void UpdateFuelGauge();
  static bool IsRider(const SceneObject& o);
  /// Puts a leaving rider back under parrentGame (the scene root, with a warning, when it is gone).
  void ReturnToWorld(SceneObject& rider);

  bool warnedWheelRadius_ = false;
};

}  // namespace dl
