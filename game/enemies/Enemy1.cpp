/*
 * Runs one enemy as a set of bool flags instead of a single state value. OnUpdate tests and
 * changes the flags step by step and steers the agent through its destination, while the
 * coroutines wait and then change something a later frame picks up. isVisible is raised here by
 * the catch test but not lowered here, so a chase lasts until the flag is cleared from outside. A
 * knock-down switches the component off, and the steps rest until RespawnEnemy switches it on
 * again.
 */
#include "game/enemies/Enemy1.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/enemies/VisorAI.h"
#include "game/player/ThirdPersonController.h"

namespace dl {

namespace {
enum Warn : int { kNoAgent, kFewPoints, kDeadPoint, kNoClips, kNoPlayer, kNoAnimator };
}

// Keeps one bit per kind of warning on each enemy, whatever the text: once points[0] is reported
// empty, an empty points[1] stays silent.
void Enemy1::WarnOnce(int which, const std::string& text) {
  const unsigned bit = 1u << which;
  if (warned_ & bit) return;
  warned_ |= bit;
  Log::Warning("Enemy1 '" + gameObject().name() + "': " + text);
}

// ---------------------------------------------------------------- lifecycle

void Enemy1::OnCreate() {
  ragdolls.clear();
  for (Rigidbody* rb : gameObject().GetComponentsInChildren<Rigidbody>(true)) ragdolls.emplace_back(rb);
  DisableRagdoll();
}

void Enemy1::OnStart() {
  agent = GetComponent<NavMeshAgent>();
  _animator = GetComponent<Animator>();
  sound = GetComponent<AudioSource>();
  if (agent) {
    // Replaces any preset value, so the turn made in RotateToTarget runs at the agent's own
    // angular speed.
    rotationSpeed = agent->angularSpeed;
    agentTransform = &agent->transform();
    agent->speed = movementSpeed;
  } else {
    WarnOnce(kNoAgent, "no NavMeshAgent on its object; it stands still");
  }
  isPatrol = true;
  StartRoutine(Perdun());
}

void Enemy1::OnUpdate() {
  NavMeshAgent* a = agent.get();
  if (!a || !agentTransform) {
    WarnOnce(kNoAgent, "no NavMeshAgent on its object; it stands still");
    return;
  }

  // 1. Stumbling and speed.
  if (isFall) {
    movementSpeed = 0.0f;
    // Repeats every frame of a stumble, so a collider switched on by ColliderFallON stays on only
    // once isFall is false.
    if (colFall) colFall->SetEnabled(false);
  } else {
    const float v = a->velocity().magnitude();
    // Running at speed 4 gives 4 * 4 = 16, walking at speed 1 gives 1 * 0.5 = 0.5.
    if (_animator) _animator->SetFloat("Speed", v * (isRun ? kRunAnimScale : kWalkAnimScale));
    movementSpeed = isRun ? kRunSpeed : kWalkSpeed;
    a->speed = movementSpeed;
  }

  if (!player) {
    WarnOnce(kNoPlayer, "player is not set; it only patrols");
  } else {
    // 2. Catch test.
    if (Vector3::Distance(player->position(), agentTransform->position()) <= DetectionDistance) {
      isVisible = true;
      // Called again each frame the player is in range, because the camera turn inside advances by
      // one small step per call.
      isAtack();
    }
    // 3. Chase.
    if (isVisible) {
      RotateToTarget();
      isAngry = true;
      isRun = true;
      isTimeOutPatrul = false;
      // A catch has switched the agent off by now, so no destination is sent, though the turn
      // towards the player goes on.
      if (a->enabled()) a->SetDestination(player->position());
    }
  }

  // 4. Sight lost. TimePursuit is not stopped by a new sighting: 1.5 s later it asks for a search anyway.
  if (isAngry && !isVisible) {
    StartRoutine(TimePursuit());
    isAngry = false;
    // Step 5 reads this in the same frame, so the search starts at once.
    isSeek = true;
  }

  // 5. Search, around where the player is now, not where it was last seen.
  if (isSeek && player) {
    isSeek = false;
    isNotAngry = true;
    a->SetDestination(player->position() + Random::insideUnitSphere() * range);
  }

  // 6. Search end.
  if (isNotAngry && !isAttack && Arrived()) {
    isNotAngry = false;
    isRun = false;
    isPatrol = true;
  }

  // 7. Patrol arrival.
  if (isChangePoint && isPatrol && !isTimeOutPatrul && !isAttack && Arrived()) {
    // A chase clears isTimeOutPatrul while an earlier wait may still be running; the handle test
    // keeps a second wait from starting beside it.
    if (!patrolCoroutine) patrolCoroutine = StartRoutine(TimeOutPatrul());
    isTimeOutPatrul = true;
  }

  // 8. Patrol pick.
  MovePatrol();
}

// ---------------------------------------------------------------- the steps

void Enemy1::RotateToTarget() {
  if (!player || !agentTransform) return;
  Vector3 d = player->position() - agentTransform->position();
  // Dropping the height keeps the body upright. At 120 degrees per second and a 0.02 s frame the
  // turn is at most 2.4 degrees.
  d.y = 0.0f;
  if (d.x == 0.0f && d.z == 0.0f) return;
  const Quaternion target = Quaternion::LookRotation(d, Vector3::up());
  agentTransform->SetRotation(Quaternion::RotateTowards(agentTransform->rotation(), target, rotationSpeed * Time::deltaTime()));
}

bool Enemy1::Arrived() const {
  return agent && agent->remainingDistance() <= agent->stoppingDistance + kArrivalSlack;
}

void Enemy1::MovePatrol() {
  // isChangePoint means a patrol point is already chosen; it stays set during the walk and the
  // wait, until TimeOutPatrul clears it.
  if (!isPatrol || isAngry || isChangePoint) return;
  if (static_cast<int>(points.size()) < kPatrolPointsUsed) {
    WarnOnce(kFewPoints, "points holds " + std::to_string(points.size()) + " entries, patrolling needs two; it stays put");
    return;
  }
  randomPoint = Random::Range(0, kPatrolPointsUsed);
  const Ref<Transform>& point = points[static_cast<size_t>(randomPoint)];
  if (!point) {
    WarnOnce(kDeadPoint, "points[" + std::to_string(randomPoint) + "] is empty; that draw is skipped");
    return;
  }
  // The offset reaches up to 2 units in any direction, height included, while the mesh is sought
  // within 1 unit, so some candidates fail even over open floor.
  lastSawPoint = point->position() + Random::insideUnitSphere() * range;
  // A candidate off the mesh is dropped; the next frame draws again.
  NavMeshHit hit;
  if (NavMesh::SamplePosition(lastSawPoint, hit, kSampleDistance, NavMesh::AllAreas)) {
    lastSawPoint = hit.position;
    isChangePoint = true;
    IsPatrol();
  }
}

void Enemy1::IsPatrol() {
  if (agent) agent->SetDestination(lastSawPoint);
}

void Enemy1::isAtack() {
  if (camV) camV->SetActive(false);
  if (camPlayer) camPlayer->gameObject().SetActive(true);
  isAttack = true;
  if (player)
    if (auto* body = player->gameObject().GetComponent<ThirdPersonController>()) body->SetEnabled(false);
  if (camPlayer && enemyPos && player) {
    const Vector3 look = enemyPos->position() - player->position();
    if (look.sqrMagnitude() > 0.0f) {
      // With speed 7 and a 0.02 s frame, t is 0.14 of the remaining angle; the cap at 1 makes a
      // frame longer than 1/7 s land on the target instead of passing it.
      const float t = Mathf::Min(1.0f, speedRotateAnim * Time::deltaTime());
      camPlayer->SetRotation(Quaternion::Slerp(camPlayer->rotation(), Quaternion::LookRotation(look), t));
    }
  }
  if (agent) agent->SetEnabled(false);
}

// ---------------------------------------------------------------- timed routines

Routine Enemy1::TimePursuit() {
  co_await WaitSeconds(kPursuitDelay);
  isSeek = true;
}

Routine Enemy1::TimeOutPatrul() {
  co_await WaitSeconds(Random::Range(kPatrolWaitMin, kPatrolWaitMax));
  patrolCoroutine = {};
  isChangePoint = false;
  isTimeOutPatrul = false;
}

Routine Enemy1::Perdun() {
  for (;;) {
    // The wait comes first in the loop, so the continue branches below also pass through it and
    // cannot spin without yielding.
    co_await WaitSeconds(kPerdunInterval);
    if (!sound || !sound->enabled()) continue;
    if (clipPerdun.empty()) {
      WarnOnce(kNoClips, "clipPerdun is empty; no periodic sound");
      continue;
    }
    sound->PlayOneShot(clipPerdun[static_cast<size_t>(Random::Range(0, static_cast<int>(clipPerdun.size())))]);
  }
}

// ---------------------------------------------------------------- knock-down and get-up

void Enemy1::DisableRagdoll() {
  for (const Ref<Rigidbody>& rb : ragdolls)
    if (rb) rb->SetIsKinematic(true);
}

void Enemy1::EnableRagdoll() {
  for (const Ref<Rigidbody>& rb : ragdolls)
    if (rb) rb->SetIsKinematic(false);
  // An enabled animator would keep posing the bones against the physics.
  if (_animator) _animator->SetEnabled(false);
  if (agent) {
    agent->isStopped = true;
    agent->ResetPath();
    agent->speed = 0.0f;
  }
  // The per-frame steps stop; the routines (this get-up, the periodic sound) go on.
  SetEnabled(false);
  StartRoutine(RespawnEnemy());
}

Routine Enemy1::RespawnEnemy() {
  co_await WaitSeconds(kRagdollTime);
  // The bodies go kinematic before the animator is enabled, so physics no longer moves the bones
  // it poses.
  DisableRagdoll();
  // True when the ray meets nothing within 1 unit, which selects "DedRespawn2"; without objRay the
  // previous value stands.
  if (objRay) isDeadRotate = !Physics::Raycast(objRay->position(), objRay->forward(), kGetUpRayLength);
  timerRespawn = kGetUpTime;
  if (_animator) {
    _animator->Play(isDeadRotate ? "DedRespawn2" : "DedRespawn");
    _animator->SetEnabled(true);
  } else {
    WarnOnce(kNoAnimator, "no Animator on its object; it gets up without an animation");
  }
  co_await WaitSeconds(timerRespawn);
  SetEnabled(true);
  if (VisorAI && VisorAI->col) VisorAI->col->SetEnabled(true);
  if (agent) {
    agent->isStopped = false;
    agent->speed = kWalkSpeed;
  }
}

void Enemy1::EndRespawn() {
  if (_animator) _animator->SetBool("isRespawn", false);
}

void Enemy1::EndRespawn2() {
  if (_animator) _animator->SetBool("isRespawn2", false);
}

// ---------------------------------------------------------------- stumbling

void Enemy1::FallTrue() {
  isFall = true;
  if (agent) agent->speed = 0.0f;
}

void Enemy1::FallSpeedMin() {
  if (_animator) _animator->SetFloat("SpeedFall", kFallSpeedMin);
}

void Enemy1::FallFalse() { isFall = false; }

void Enemy1::ColliderFallON() {
  if (colFall) colFall->SetEnabled(true);
}

void Enemy1::SpeedAgent() { StartRoutine(TimeFall()); }

Routine Enemy1::TimeFall() {
  co_await WaitSeconds(kFallTime);
  if (agent) agent->speed = kWalkSpeed;
  if (_animator) _animator->SetFloat("SpeedFall", 1.0f);
}

// ---------------------------------------------------------------- traps

void Enemy1::ResetTrap() { StartRoutine(ResetTrapRoutine()); }

Routine Enemy1::ResetTrapRoutine() {
  // Calls are not merged: after a second call 10 s later, the flag still falls 40 s after the
  // first.
  co_await WaitSeconds(kResetTrapTime);
  isTrap = false;
}

}  // namespace dl
