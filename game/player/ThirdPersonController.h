// ThirdPersonController: the player's body, beside a CharacterController, AmbrelInputs and the action input.
// Every frame, in this order: movement (skipped while isNotPlay or isInter), jump and gravity, ground probe.
// It rides the train and the saddle by taking their trigger as its parent, bobs the view point while moving,
// plays footsteps, and ends the run three ways: Dead (3 s), GameOverScene (time over, 2 s) and GameWinDay.
// The look is not turned here (PlayerController); the body only reads the main camera's yaw.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/tween/Tween.h"
#include "game/player/Contracts.h"

namespace dl {

class SceneObject;
class Transform;
class AudioSource;
class AudioClip;
class AudioMixerGroup;
class CharacterController;
class AmbrelInputs;
class Horse;
class UIVirtualJoystick;

class ThirdPersonController : public Behaviour, public IDead {
 public:
  static constexpr float kTerminalVelocity = 53.0f;
  static constexpr float kBaseSpeed = 2.0f;  // target speed with any input and no stick deflection
  static constexpr float kGroundedVerticalVelocity = -2.0f;
  static constexpr float kDeadWait = 3.0f;
  static constexpr float kGameOverWait = 2.0f;
  static constexpr float kFootstepMinDeflection = 0.2f;
  static constexpr float kBobReturnDuration = 0.2f;
  static constexpr Vector3 kParkPosition{147.0f, 6.7f, -38.0f};

  // ---- tuning ----
  float MoveSpeed = 6.0f;
  float SprintSpeed = 5.335f;
  float AccelerationTime = 0.2f;
  float DecelerationTime = 0.1f;
  float RotationSmoothTime = 0.12f;
  float JumpHeight = 1.2f;
  float Gravity = -15.0f;
  float JumpTimeout = 0.5f;
  float FallTimeout = 0.15f;
  float GroundedOffset = -0.14f;
  float GroundedRadius = 0.28f;
  LayerMask GroundLayers = 0;
  bool Grounded = true;

  // ---- movement state ----
  float _speed = 0;
  float _speedVelocity = 0;     // the smoothing velocity of the speed spring
  float _targetRotation = 0;    // target heading, degrees
  float _verticalVelocity = 0;
  float _jumpTimeoutDelta = 0;
  float _fallTimeoutDelta = 0;
  float _joystickMagnitude = 0;  // stick deflection 0..1

  // ---- view-point bob ----
  Ref<Transform> objPointHead;
  float moveAmplitude = 0.1f;
  float moveDuration = 0.5f;

  // ---- sounds ----
  Ref<AudioSource> soundStep;
  std::shared_ptr<AudioClip> singleFootstep;
  float minPitch = 0.9f;
  float maxPitch = 1.1f;
  float footstepInterval = 0.5f;
  Ref<AudioSource> sound;
  std::shared_ptr<AudioClip> clipJump;
  std::shared_ptr<AudioClip> clipOver;
  std::shared_ptr<AudioClip> clipSun;
  Ref<AudioSource> soundGameOver;
  std::shared_ptr<AudioClip> clipGameOver;
  std::shared_ptr<AudioMixerGroup> mainMixer;  // its mixer exposes "SFXVolume"

  // ---- riding ----
  Ref<Horse> _Horse;
  Ref<SceneObject> parrentGame;
  Ref<SceneObject> parrentsGame2;
  bool isParrentFalse = false;

  // ---- endings ----
  Ref<SceneObject> camPers;
  Ref<SceneObject> objCamDead;
  Ref<SceneObject> panelDead;
  Ref<SceneObject> head;
  Ref<Transform> objCheck;  // optional in-world use point carrying IInter
  Ref<SceneObject> objSceneScream;
  Ref<SceneObject> objTextGameOver;
  Ref<SceneObject> objPlayerCam;

  // ---- flags set from outside ----
  bool isNotPlay = false;
  bool isInter = false;
  bool isBlockADS = false;  // read by nothing
  bool isPlayAds = false;   // read by nothing

  // ---- interface ----
  void Dead() override;
  void GameOverScene();
  void GameWinDay();
  void StopInter();
  void PlayAds() { isPlayAds = true; }
  void CloseAds() { isPlayAds = false; }
  void ToggleSFXMute(bool isMuted);
  void OnJoystickMagnitudeChanged(float magnitude) { _joystickMagnitude = magnitude; }

  // ---- lifecycle ----
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnDestroy() override;

  // ---- the frame's steps ----
  void Move();
  void JumpAndGravity();
  void GroundedCheck();
  void StartMoveHead();
  void StopMoveHead();

 private:
  Routine DeadRoutine();
  Routine GameOverRoutine();
  void BeginEnding();
  void Park();

  Ref<SceneObject> _mainCamera;
  Ref<UIVirtualJoystick> _joystick;
  Tween _bob;
  Ref<CharacterController> _controller;
  Ref<AmbrelInputs> _input;
  Vector3 _headStartLocalPosition{};
  bool _headStartRecorded = false;
  float _nextFootstepTime = 0;
};

}  // namespace dl
