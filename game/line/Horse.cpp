/*
 * Turns player input into the horse's motion. Each physics step settles the speed first, then the
 * heading, then the position, since the move needs both. The two static functions hold the turning
 * arithmetic and touch no state. The body and the input are looked up once on creation, and a
 * missing one stops the ride with a single warning.
 */
#include "game/line/Horse.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/player/AmbrelInputs.h"

namespace dl {

void Horse::OnCreate() {
  rb = GetComponent<Rigidbody>();
  if (rb) rb->SetFreezeRotation(true);
  _input = scene().FindObjectOfType<AmbrelInputs>();
}

float Horse::TargetYaw(const Vector3& viewForward) {
  Vector3 flat{viewForward.x, 0.0f, viewForward.z};
  flat = flat.magnitude() > 0.00001f ? flat.normalized() : Vector3::zero();
  // With x as the first argument, +z is yaw 0 and +x is yaw 90.
  return std::atan2(flat.x, flat.z) * Mathf::Rad2Deg;
}

// From yaw 0 to target 90 at base rate 100 and a 0.02 s step, 90 / 10 is held to 2, so the turn is
// 2 * 100 * 0.02 = 4 degrees. With 8 degrees left it is 0.8 * 100 * 0.02 = 1.6 degrees.
float Horse::TurnStep(float yaw, float target, float baseRate, float fdt) {
  const float d = Mathf::Abs(Mathf::DeltaAngle(yaw, target));
  if (d <= kSnapAngle) return target;
  // Ten times the angle left per second, between half and twice the base rate.
  const float step = Mathf::Clamp(d / 10.0f, 0.5f, 2.0f) * baseRate * fdt;
  return Mathf::MoveTowardsAngle(yaw, target, step);
}

void Horse::OnFixedUpdate() {
  if (!isHorse) return;
  if (!rb || !_input) {
    if (!warnedSetUp_)
      Log::Warning("Horse: '" + gameObject().name() + "' is ridden but has no " + (rb ? "AmbrelInputs in the scene" : "Rigidbody") +
                   "; it stands still");
    warnedSetUp_ = true;
    return;
  }
  const float fdt = Time::fixedDeltaTime();
  const Vector2 move = _input->move;
  // Sideways input alone counts too: it turns the horse toward the view and holds off the brake,
  // but adds no speed.
  const bool anyInput = move.sqrMagnitude() >= 1e-10f;

  if (move.y > 0.0f) {
    currentSpeed = Mathf::MoveTowards(currentSpeed, maxSpeed, acceleration * fdt);
    HoofBeat();
  } else if (move.y < 0.0f) {
    currentSpeed = Mathf::MoveTowards(currentSpeed, 0.0f, deceleration * fdt);
  }

  if (anyInput) {
    const float target = _mainCamera ? TargetYaw(_mainCamera->transform().forward()) : 0.0f;
    const float yaw = TurnStep(transform().eulerAngles().y, target, rotationSpeed, fdt);
    rb->SetRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
  }

  // The move uses the heading this step turned to.
  const Vector3 forward = rb->rotation() * Vector3::forward();
  rb->MovePosition(rb->position() + forward * (currentSpeed * fdt));

  // With no input the brake comes after the move, so a horse at speed still rolls this step.
  if (!anyInput) currentSpeed = Mathf::MoveTowards(currentSpeed, 0.0f, deceleration * fdt);
  if (currentSpeed < 0.0f) currentSpeed = 0.0f;
}

void Horse::HoofBeat() {
  const float now = Time::fixedTime();
  if (currentSpeed <= kHoofSpeedThreshold || now < nextFootstepTime) return;
  if (soundStep) {
    soundStep->pitch = Random::Range(minPitch, maxPitch);
    if (singleFootstep) soundStep->PlayOneShot(singleFootstep);
  }
  // The gap between beats is fixed, so a faster horse does not beat faster.
  nextFootstepTime = now + footstepInterval;
}

}  // namespace dl
