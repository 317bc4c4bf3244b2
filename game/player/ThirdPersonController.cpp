// The player's body: movement, jump and gravity, ground probe, view-point bob, footsteps, riding, endings.
#include "game/player/ThirdPersonController.h"

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "game/line/Horse.h"
#include "game/line/Loco.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/UIVirtualJoystick.h"

namespace dl {

// ---------------------------------------------------------------- lifecycle

void ThirdPersonController::OnCreate() {
  // A camera that is already assigned wins; the tag lookup only fills an empty reference.
  if (!_mainCamera) _mainCamera = scene().FindWithTag("MainCamera");
}

void ThirdPersonController::OnStart() {
  if (UIVirtualJoystick* stick = scene().FindObjectOfType<UIVirtualJoystick>()) {
    _joystick = stick;
    // The listener captures this and is registered under it as owner, so OnDestroy can remove it
    // before the stick could call a destroyed body.
    stick->joystickMagnitudeEvent.AddListener([this](float m) { OnJoystickMagnitudeChanged(m); }, this);
  }
  if (objPointHead) {
    // The bob moves around this resting height and returns to it. StartMoveHead refuses to run
    // until it is recorded.
    _headStartLocalPosition = objPointHead->localPosition();
    _headStartRecorded = true;
  }
  _controller = GetComponent<CharacterController>();
  _input = GetComponent<AmbrelInputs>();
  if (!_controller) Log::Error("ThirdPersonController: no CharacterController on '" + gameObject().name() + "'");
  if (!_input) Log::Error("ThirdPersonController: no AmbrelInputs on '" + gameObject().name() + "'");
  _jumpTimeoutDelta = JumpTimeout;
  _fallTimeoutDelta = FallTimeout;
}

void ThirdPersonController::OnDestroy() {
  if (_joystick) _joystick->joystickMagnitudeEvent.RemoveListeners(this);
  _bob.Kill();
}

// Move applies the vertical velocity left by the previous frame, and JumpAndGravity reads the
// Grounded result of the previous probe. While isNotPlay or isInter is set only Move is skipped;
// jump, gravity and ground state keep updating.
void ThirdPersonController::OnUpdate() {
  if (!isNotPlay && !isInter) Move();
  JumpAndGravity();
  GroundedCheck();
}

// ---------------------------------------------------------------- movement

void ThirdPersonController::Move() {
  if (!_input) return;
  const float dt = Time::deltaTime();
  const float targetSpeedMax = _input->sprint ? SprintSpeed : MoveSpeed;
  // The limit is on the squared length, so it matches a length of 1e-5, the same limit used before
  // normalizing below.
  const bool hasMove = _input->move.sqrMagnitude() >= 1e-10f;

  float targetSpeed = 0.0f;
  if (!hasMove) {
    StopMoveHead();
  } else {
    // Called on every moving frame; it does nothing while a bob is already running.
    StartMoveHead();
    // Without the stick (deflection 0) the target is the base speed whatever the keys say.
    targetSpeed = kBaseSpeed + (targetSpeedMax - kBaseSpeed) * _joystickMagnitude;
  }

  if (targetSpeed > _speed) {
    // Speeding up is eased by SmoothDamp, which keeps its state in _speedVelocity between frames.
    // Slowing down instead closes a share of the gap each frame.
    _speed = Mathf::SmoothDamp(_speed, targetSpeed, _speedVelocity, AccelerationTime, Mathf::Infinity, dt);
  } else {
    // A zero or negative deceleration time would divide by zero: it means "stop at once".
    const float fraction = DecelerationTime > 0.0f ? Mathf::Clamp01(dt / DecelerationTime) : 1.0f;
    // With a frame of 0.02 s and a deceleration time of 0.2 s the share is 0.1, so 5 falls to 4.5
    // when the target is 0. Such steps shrink and never quite arrive, hence the snap to 0 below
    // 0.01.
    _speed = _speed + (targetSpeed - _speed) * fraction;
    if (_speed < 0.01f) _speed = 0.0f;
  }

  if (hasMove) {
    Vector3 direction{_input->move.x, 0.0f, _input->move.y};
    direction = direction.magnitude() > 1e-5f ? direction.normalized() : Vector3::zero();
    const float cameraYaw = _mainCamera ? _mainCamera->transform().eulerAngles().y : 0.0f;
    // The angle is measured from forward and turned with the camera: input straight right is 90
    // degrees, and a camera yaw of 30 makes it 120.
    _targetRotation = std::atan2(direction.x, direction.z) * Mathf::Rad2Deg + cameraYaw;
    // RotationSmoothTime works as a rate: at 10 and a 0.02 s frame the body covers 0.2 of the
    // remaining turn, so a larger value turns faster.
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), Quaternion::Euler(0.0f, _targetRotation, 0.0f),
                                              dt * RotationSmoothTime));
  }

  // _targetRotation keeps its last value when input stops, so the body slows down along its last
  // direction. Motion follows the target heading at once, even while the visible turn is still
  // catching up.
  const Vector3 targetDirection = Quaternion::Euler(0.0f, _targetRotation, 0.0f) * Vector3::forward();
  const Vector3 motion = targetDirection * (_speed * dt) + Vector3{0.0f, _verticalVelocity * dt, 0.0f};
  if (_controller) _controller->Move(motion);

  // Keyboard movement (deflection 0) makes no footsteps.
  if (Grounded && Time::time() >= _nextFootstepTime && _joystickMagnitude > kFootstepMinDeflection) {
    if (soundStep) {
      soundStep->pitch = Random::Range(minPitch, maxPitch);
      if (singleFootstep) soundStep->PlayOneShot(singleFootstep);
    }
    // The next step is scheduled even when no sound source or clip is set. The interval is fixed
    // and does not depend on speed.
    _nextFootstepTime = Time::time() + footstepInterval;
  }
}

// Updates only _verticalVelocity and the timers; the body itself moves in the next Move.
void ThirdPersonController::JumpAndGravity() {
  const float dt = Time::deltaTime();
  if (Grounded) {
    _fallTimeoutDelta = FallTimeout;
    // While standing, the downward speed is reset every frame, so gravity does not build up and
    // walking off an edge starts a fresh fall.
    if (_verticalVelocity < 0.0f) _verticalVelocity = kGroundedVerticalVelocity;
    // A jump pressed during the timeout stays set and fires once the timeout has run out.
    if (_input && _input->jump && _jumpTimeoutDelta <= 0.0f) {
      // This is the launch speed that just reaches JumpHeight: a height of 1.2 with Gravity at
      // -9.8 gives the root of 23.52, about 4.85. Gravity must be negative, or the root has no
      // real value.
      _verticalVelocity = std::sqrt(JumpHeight * -2.0f * Gravity);
      _input->jump = false;
      if (sound && sound->enabled() && clipJump) sound->PlayOneShot(clipJump);
    }
    if (_jumpTimeoutDelta >= 0.0f) _jumpTimeoutDelta -= dt;
  } else {
    // The timeout is refilled in the air and runs down only on the ground, so each landing is
    // followed by a full wait before the next jump.
    _jumpTimeoutDelta = JumpTimeout;
    if (_fallTimeoutDelta >= 0.0f) _fallTimeoutDelta -= dt;
    // A jump pressed in the air is dropped.
    if (_input) _input->jump = false;
  }
  if (_verticalVelocity < kTerminalVelocity) _verticalVelocity += Gravity * dt;
}

void ThirdPersonController::GroundedCheck() {
  const Vector3 p = transform().position();
  // A positive offset lowers the sphere: a body at height 1.0 with an offset of 0.1 is probed
  // around 0.9. Triggers are ignored, so trigger volumes do not count as floor.
  const Vector3 center{p.x, p.y - GroundedOffset, p.z};
  Grounded = Physics::CheckSphere(center, GroundedRadius, GroundLayers, QueryTriggerInteraction::Ignore);
}

// ---------------------------------------------------------------- view-point bob

void ThirdPersonController::StartMoveHead() {
  if (_bob.IsActive() || !objPointHead || !_headStartRecorded) return;
  _bob = Tweens::LocalMoveY(*objPointHead, _headStartLocalPosition.y + moveAmplitude, moveDuration)
             .SetEase(Ease::InOutSine)
             .SetLoops(-1, LoopType::Yoyo);
}

void ThirdPersonController::StopMoveHead() {
  if (!_bob.IsActive()) return;
  // The endless tween is stopped before the return starts, so the two do not pull the point to
  // different heights. The emptied handle lets the next StartMoveHead begin a new bob.
  _bob.Kill();
  _bob = Tween();
  if (objPointHead)
    Tweens::LocalMoveY(*objPointHead, _headStartLocalPosition.y, kBobReturnDuration).SetEase(Ease::OutSine);
}

// ---------------------------------------------------------------- riding

void ThirdPersonController::OnTriggerEnter(Collider& other) {
  SceneObject& o = other.gameObject();
  const bool horseOffTrain = !_Horse || _Horse->loco == 0;
  if (o.CompareTag("Loco") || (o.CompareTag("Sedlo") && horseOffTrain))
    transform().SetParent(&o.transform(), true);
}

void ThirdPersonController::OnTriggerExit(Collider& other) {
  SceneObject& o = other.gameObject();
  // Triggers with other tags leave the parent alone.
  bool leave = false;
  if (o.CompareTag("Sedlo")) {
    // With a horse set, both isHorse and loco must be clear before leaving the trigger detaches
    // the body.
    leave = !_Horse || (!_Horse->isHorse && _Horse->loco == 0);
  } else if (o.CompareTag("Loco")) {
    Loco* train = o.GetComponent<Loco>();
    if (!train) Log::Error("ThirdPersonController: the \"Loco\" trigger '" + o.name() + "' carries no Loco");
    // Someone drives: the player stays attached to the train.
    leave = !train || !train->isLoco;
  }
  if (!leave) return;
  if (isParrentFalse) {
    transform().SetParent(nullptr, true);
  } else if (parrentGame) {
    transform().SetParent(&parrentGame->transform(), true);
  } else {
    Log::Warning("ThirdPersonController: parrentGame is not set; the body returns to the scene root");
    transform().SetParent(nullptr, true);
  }
}

// ---------------------------------------------------------------- endings

void ThirdPersonController::Dead() {
  // Further hits at zero health call this again after the body has gone: nothing left to do.
  if (!gameObject().activeInHierarchy()) return;
  StartRoutine(DeadRoutine());
  // Stops Move for the wait; StopInter does not clear this flag, so ending an interaction cannot
  // free a dead body.
  isNotPlay = true;
  if (camPers) camPers->SetActive(false);
  if (objCamDead) {
    // Detached first because DeadRoutine later switches this object off, which would also switch
    // off a camera still parented under it.
    objCamDead->transform().SetParent(nullptr, true);
    objCamDead->SetActive(true);
  }
}

Routine ThirdPersonController::DeadRoutine() {
  co_await WaitSeconds(kDeadWait);
  if (panelDead) panelDead->SetActive(true);
  ToggleSFXMute(true);
  if (soundGameOver && soundGameOver->enabled()) {
    soundGameOver->clip = clipGameOver;
    if (clipGameOver) soundGameOver->Play();
  }
  // The cursor is released so that the panel can be used with a mouse. This has to happen before
  // the object is switched off, which is the last step.
  Cursor::SetLockState(CursorLockMode::None);
  Cursor::SetVisible(true);
  // Switching the object off also ends the waits of any later Dead calls.
  gameObject().SetActive(false);
}

// Shared start of both endings: it takes the player out of tag lookups, freezes movement and
// closes the interaction recorded in objCheck.
void ThirdPersonController::BeginEnding() {
  if (head) head->SetTag("Finish");  // lookups by "Head" no longer find the player
  isInter = true;
  if (objCheck) {
    if (IInter* point = objCheck->gameObject().GetComponent<IInter>()) point->CloseButton();
    else Log::Error("ThirdPersonController: objCheck '" + objCheck->gameObject().name() + "' carries no IInter");
  }
  // Closing a monitor unfreezes the body it froze; the ending keeps it frozen all the same.
  isInter = true;
}

void ThirdPersonController::GameOverScene() {
  BeginEnding();
  if (objSceneScream) objSceneScream->SetActive(true);
  if (sound && clipOver) sound->PlayOneShot(clipOver);
  // An inactive object cannot run a routine, so after a death the scream object and sound still
  // start but the delayed text does not.
  if (gameObject().activeInHierarchy()) StartRoutine(GameOverRoutine());
}

Routine ThirdPersonController::GameOverRoutine() {
  co_await WaitSeconds(kGameOverWait);
  if (objTextGameOver) objTextGameOver->SetActive(true);
  // Parking comes last because it switches off the object that runs this routine.
  Park();
}

void ThirdPersonController::GameWinDay() {
  BeginEnding();
  if (sound && clipSun) sound->PlayOneShot(clipSun);
  // A win parks the body at once, with no wait and no routine, so it also works on an inactive
  // body.
  Park();
}

void ThirdPersonController::Park() {
  // The body is moved as well as switched off, so code that still reads its position finds
  // kParkPosition.
  transform().SetPosition(kParkPosition);
  gameObject().SetActive(false);
}

// Ends the freeze set by isInter and turns the player camera back on.
void ThirdPersonController::StopInter() {
  isInter = false;
  if (objPlayerCam) objPlayerCam->SetActive(true);
}

void ThirdPersonController::ToggleSFXMute(bool isMuted) {
  std::shared_ptr<AudioMixer> mixer = mainMixer ? mainMixer->audioMixer() : nullptr;
  if (!mixer) {
    Log::Warning("ThirdPersonController: mainMixer has no mixer; \"SFXVolume\" unchanged");
    return;
  }
  // The value is in decibels, so 0 means unchanged volume. Unmuting sets that level, not whatever
  // was there before the mute.
  mixer->SetFloat("SFXVolume", isMuted ? AudioMixer::kSilentDb : 0.0f);
}

}  // namespace dl
