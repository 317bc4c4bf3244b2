/*
 * Drives a train from a single speed value. OnUpdate lets input and fuel set currentSpeed, moves
 * the train, and feeds the result to the dials, the wheels, the odometer and the engine sound. The
 * trigger methods handle what is on board: entering riders become children of the train and so
 * travel along, and leaving ones go back under the game root. Touching the stop layer ends the run
 * through maxSpeed.
 */
#include "game/line/Loco.h"

#include <cmath>
#include <string>

#include "engine/scene/Layers.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/line/Horse.h"
#include "game/player/AmbrelInputs.h"

namespace dl {

namespace {
// a / b clamped to 0..1, never NaN: a stopped train (maxSpeed 0) reads full scale while it still rolls.
float Ratio01(float a, float b) {
  if (b > 0.0f) return Mathf::Clamp01(a / b);
  return a > 0.0f ? 1.0f : 0.0f;
}
}  // namespace

// For example, value 25 of full 100 between start 0 and deflection 180 gives 45 degrees. Above
// full the needle rests at maxDeflection, and a maxDeflection below start makes it turn the other
// way.
float Loco::NeedleAngle(float value, float full, float maxDeflection, float start) {
  return start + (maxDeflection - start) * Ratio01(value, full);
}

void Loco::OnCreate() {
  _input = scene().FindObjectOfType<AmbrelInputs>();
  if (!_input) Log::Warning("Loco: no AmbrelInputs in the scene; the train '" + gameObject().name() + "' cannot be driven");
}

void Loco::OnStart() {
  // The rest pose is kept because each frame applies the whole angle to it; applying it to the
  // current rotation would add the angles up.
  if (arrowSpeed) initialRotation = arrowSpeed->localRotation();
  if (arrow) initialRotationFuel = arrow->localRotation();
  if (station) initialDistanceToStation = Vector3::Distance(transform().position(), station->position());
  else Log::Warning("Loco: station is not set; the odometer of '" + gameObject().name() + "' stays at 0");
}

void Loco::OnUpdate() {
  const float dt = Time::deltaTime();
  // Runs before the movement, so the sound follows the previous frame's speed, while the steps
  // after UpdateMovement use the new one.
  UpdateEngineSound(dt);
  UpdateMovement(dt);
  UpdateFuel(dt);
  UpdateFuelGauge();
  UpdateOdometerText(dt);
  UpdateSpeedometer();
  UpdateWheels(dt);
}

void Loco::UpdateEngineSound(float dt) {
  AudioSource* src = sound.get();
  if (currentSpeed > kSoundSpeedThreshold) {
    if (!isEngineSoundPlaying) {
      if (src) src->Play();
      isEngineSoundPlaying = true;
    }
    if (src) {
      const float target = minPitch + (maxPitch - minPitch) * Ratio01(currentSpeed, maxSpeed);
      // The clamp limits a long frame to closing the whole gap; a pitchChangeSpeed of 2 with dt
      // 0.1 closes a fifth of it.
      src->pitch = Mathf::Lerp(src->pitch, target, Mathf::Clamp01(pitchChangeSpeed * dt));
    }
  } else if (isEngineSoundPlaying) {
    if (src) src->Stop();
    isEngineSoundPlaying = false;
  }
}

void Loco::UpdateMovement(float dt) {
  const Vector2 move = _input ? _input->move : Vector2::zero();
  // Pulling back is no brake: it slows the train at the same rate as no input. Fuel is tested
  // before this frame's burn, so a tank that runs dry cuts the throttle on the next frame.
  const bool throttle = isLoco && currentFuel > 0.0f && move.y > 0.0f && !(move.x == 0.0f && move.y == 0.0f);
  // MoveTowards also brings a speed above maxSpeed down: that is how the stop layer runs the train out.
  if (throttle) currentSpeed = Mathf::MoveTowards(currentSpeed, maxSpeed, acceleration * dt);
  else currentSpeed = Mathf::MoveTowards(currentSpeed, 0.0f, deceleration * dt);
  if (currentSpeed < 0.0f) currentSpeed = 0.0f;

  if (currentSpeed > 0.0f) {
    transform().Translate(Vector3::forward() * (currentSpeed * dt), Space::Self);
    _distanceUpdateTimer += dt;
    if (_distanceUpdateTimer >= DistanceUpdateInterval) {
      if (station) {
        const float now = Vector3::Distance(transform().position(), station->position());
        // Measures the straight-line approach to the station, not the track covered: 1000 away at
        // the start and 900 now gives 100 times the multiplier. The value falls again when the
        // train moves away from the station.
        numKm = (initialDistanceToStation - now) * displayDistanceMultiplier;
      }
      _distanceUpdateTimer = 0.0f;
    }
  } else {
    // A stop drops the part of the interval already counted; numKm keeps its last value.
    _distanceUpdateTimer = 0.0f;
  }
}

void Loco::UpdateFuel(float dt) {
  // Fuel burns while coasting too, as long as someone sits in the cab.
  if (isLoco && currentSpeed > 0.0f) currentFuel = Mathf::Max(0.0f, currentFuel - fuelConsumptionRate * dt);
}

void Loco::UpdateOdometerText(float dt) {
  updateTimer += dt;
  if (updateTimer < kDisplayInterval) return;
  if (textKm) textKm->text = Format("{0} м", Mathf::ToIntClamped(numKm));
  updateTimer = 0.0f;
}

void Loco::UpdateSpeedometer() {
  if (!arrowSpeed) return;
  const float angle = NeedleAngle(currentSpeed, maxSpeedometerSpeed, maxAngle, startAngle);
  arrowSpeed->SetLocalRotation(initialRotation * Quaternion::Euler(0.0f, angle, 0.0f));
}

void Loco::UpdateFuelGauge() {
  if (!arrow) return;
  const float angle = NeedleAngle(currentFuel, maxFuel, maxAngleFuel, startAngle);
  arrow->SetLocalRotation(initialRotationFuel * Quaternion::Euler(0.0f, angle, 0.0f));
}

void Loco::UpdateWheels(float dt) {
  if (!(wheelRadius > 0.0f)) {
    // A zero radius would turn the wheels by an infinite angle.
    if (!warnedWheelRadius_) Log::Warning("Loco: wheelRadius must be above 0; the wheels do not turn");
    warnedWheelRadius_ = true;
    return;
  }
  // Distance over radius gives radians: speed 5 on radius 0.5 for 0.1 s is 1 radian, about 57.3
  // degrees.
  const float degrees = dt * (currentSpeed / wheelRadius) * kRadToDeg;
  if (degrees == 0.0f) return;
  for (const Ref<Transform>& wheel : wheels)
    if (wheel) wheel->Rotate(Vector3::right(), degrees, Space::Self);
}

bool Loco::IsRider(const SceneObject& o) {
  return o.CompareTag("Inter") || o.CompareTag("Props") || o.CompareTag("Bot");
}

void Loco::ReturnToWorld(SceneObject& rider) {
  if (!parrentGame) {
    Log::Warning("Loco: parrentGame is not set; '" + rider.name() + "' leaves the train for the scene root");
    rider.transform().SetParent(nullptr, true);
    return;
  }
  // Keeping the world pose leaves the rider where it stepped off.
  rider.transform().SetParent(&parrentGame->transform(), true);
}

void Loco::OnTriggerEnter(Collider& other) {
  SceneObject& o = other.gameObject();
  if (IsRider(o)) o.transform().SetParent(&transform(), true);
  if (Horse* horse = o.GetComponent<Horse>()) {
    horse->loco = 1;
    // A ridden horse gets the flag but keeps its current parent.
    if (!horse->isHorse) horse->transform().SetParent(&transform(), true);
  }
  // Nothing in these methods raises it again. UpdateMovement now aims at 0 with or without
  // throttle, so the train rolls to a halt instead of stopping dead.
  if (o.layer() == Layers::TrainStop) maxSpeed = 0.0f;
}

void Loco::OnTriggerExit(Collider& other) {
  SceneObject& o = other.gameObject();
  if (IsRider(o)) ReturnToWorld(o);
  if (Horse* horse = o.GetComponent<Horse>()) {
    horse->loco = 0;
    // Ridden or not: a horse leaving the train goes back under the world root.
    ReturnToWorld(horse->gameObject());
  }
}

}  // namespace dl
