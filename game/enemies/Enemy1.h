// Enemy1: the patrolling enemy. It walks the engine's nav mesh between two patrol points, sees the player
// through its vision cone (VisorAI), chases while it sees the player, searches around the player once sight
// is lost, and catches the player within DetectionDistance: the body stops, the catch camera turns to the
// enemy's face and the enemy stands still. The catch is final; what follows it is the scene's business.
// It takes no damage and cannot die. Animation and object events knock it down as a ragdoll (10 s, then a
// 7 s get-up) or make it stumble; it plays a random clip every 15 s, also while knocked down.
//
// Every frame the steps run in a fixed order (speed, catch, chase, sight lost, search, search end, patrol
// arrival, patrol pick); the order decides what wins when several hold in one frame, e.g. a patrol pick at
// the end of the frame in which sight was lost replaces the search destination set earlier in it.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;
class Rigidbody;
class SceneObject;
class Transform;
class VisorAI;

class Enemy1 : public Behaviour {
 public:
  static constexpr float kRunSpeed = 4.0f;
  static constexpr float kWalkSpeed = 1.0f;
  static constexpr float kRunAnimScale = 4.0f;
  static constexpr float kWalkAnimScale = 0.5f;
  static constexpr int kPatrolPointsUsed = 2;  // only points[0] and points[1] are ever drawn
  static constexpr float kSampleDistance = 1.0f;
  static constexpr float kPatrolWaitMin = 4.0f;
  static constexpr float kPatrolWaitMax = 8.0f;
  static constexpr float kPursuitDelay = 1.5f;
  static constexpr float kRagdollTime = 10.0f;
  static constexpr float kGetUpRayLength = 1.0f;
  static constexpr float kGetUpTime = 7.0f;
  static constexpr float kFallTime = 6.0f;
  static constexpr float kFallSpeedMin = 0.4f;
  static constexpr float kResetTrapTime = 40.0f;
  static constexpr float kPerdunInterval = 15.0f;
  /// The agent brakes towards its stopping distance and comes to rest a hair beyond it (within 1e-4), so
  /// arrival allows that much.
  static constexpr float kArrivalSlack = 1e-3f;

  // ---- data, in declared order ----
  Ref<Transform> enemyPos;
  Ref<Transform> player;
  Ref<SceneObject> camV;
  Ref<Transform> camPlayer;
  float speedRotateAnim = 7.0f;
  bool isAttack = false;
  RoutineHandle patrolCoroutine;
  bool isFall = false;
  Ref<Collider> colFall;
  bool isTimeOutPatrul = false;
  bool isDeadRotate = false;
  float timerRespawn = 0.0f;
  Ref<Transform> objRay;
  std::vector<Ref<Rigidbody>> ragdolls;
  Ref<NavMeshAgent> agent;
  Ref<Transform> agentTransform;
  Ref<dl::VisorAI> VisorAI;
  Ref<Animator> _animator;
  std::vector<Ref<Transform>> points;
  bool isVisible = false;
  bool isRun = false;
  bool isSeek = false;
  bool isNotAngry = false;
  bool isAngry = false;
  bool isPatrol = false;
  bool isChangePoint = false;
  int randomPoint = 0;
  float rotationSpeed = 0.0f;
  float movementSpeed = 1.0f;
  float DetectionDistance = 3.0f;
  float range = 2.0f;
  Vector3 lastSawPoint{};
  Ref<AudioSource> sound;
  std::vector<AudioClipRef> clipPerdun;
  bool isTrap = false;

  // ---- entry points for animation and object events ----
  void EnableRagdoll();
  void DisableRagdoll();
  void EndRespawn();
  void EndRespawn2();
  void FallTrue();
  void FallSpeedMin();
  void FallFalse();
  void ColliderFallON();
  void SpeedAgent();
  void Trap() {}
  void SoundChange() {}
  void ResetTrap();

  // ---- lifecycle ----
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  // ---- the frame's steps ----
  void RotateToTarget();
  void MovePatrol();
  /// Walks to lastSawPoint.
  void IsPatrol();
  void isAtack();
  /// The agent's remaining distance is at most its stopping distance.
  bool Arrived() const;

  Routine TimePursuit();
  Routine TimeOutPatrul();
  Routine RespawnEnemy();
  Routine TimeFall();
  Routine ResetTrapRoutine();
  Routine Perdun();

 private:
  void WarnOnce(int which, const std::string& text);
  unsigned warned_ = 0;
};

}  // namespace dl
