// Horse: the rideable bonus horse, on the root of the horse object (tag "Horse", a solid collider the
// interaction ray hits, a rigid body with its rotation frozen). Its saddle child carries the "Sedlo"
// trigger the rider's body attaches to and the seat `Sedlo`.
//
// It works only on the physics step and only while ridden (isHorse, written by the saddle): the forward
// input speeds it up, pulling back slows it, it turns toward where the player's camera looks and moves
// its own body along its new heading. With no input at all it brakes, after this step's move. Hoof beats
// sound only while the forward input is held. The speed is kept while nobody rides. `loco` is written by
// the locomotive; the hub and the body read both flags.
#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class AmbrelInputs;
class AudioSource;
class Camera;
class Rigidbody;

class Horse : public Behaviour {
 public:
  static constexpr float kSnapAngle = 5.0f;          // a turn this small lands at once
  static constexpr float kHoofSpeedThreshold = 0.1f;  // no beats at or below this speed

  Ref<Camera> _mainCamera;  // the player's view, whose heading the horse follows
  int8_t loco = 0;          // 1 while the horse is inside the locomotive's trigger (on the deck or not)
  bool isHorse = false;     // ridden
  float acceleration = 2.0f;
  float currentSpeed = 0.0f;
  float rotationSpeed = 100.0f;
  Ref<Rigidbody> rb;
  Ref<AmbrelInputs> _input;

  // ---- hoof beats ----
  Ref<AudioSource> soundStep;
  AudioClipRef singleFootstep;
  float minPitch = 0.9f;
  float maxPitch = 1.1f;
  float footstepInterval = 0.5f;
  float nextFootstepTime = 0.0f;

  void OnCreate() override;
  void OnFixedUpdate() override;

  /// World yaw (degrees) of a view direction flattened onto the ground; 0 when it points straight up or
  /// down.
  static float TargetYaw(const Vector3& viewForward);
  /// The yaw after one turn step of fdt seconds from yaw toward target at the base rate.
  static float TurnStep(float yaw, float target, float baseRate, float fdt);

 private:
  static constexpr float maxSpeed = 10.0f;
  static constexpr float deceleration = 10.0f;

  void HoofBeat();

  bool warnedSetUp_ = false;
};

}  // namespace dl
