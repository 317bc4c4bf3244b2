// NavMeshAgent: walks its own transform over the engine-wide nav mesh (NavMesh.h).
//
// SetDestination plans the whole path at once, so remainingDistance, hasPath and the corners are valid
// in the same frame (pathPending is always false); a target nothing leads to from the agent's part of the
// mesh gives a partial path to the nearest point of that part near the target. The agent then moves once per frame, after the
// scripts' OnUpdate and routines (NavigationSystem): it speeds up by acceleration to speed, brakes so it
// stops within stoppingDistance of the end (autoBraking), slides along walls, follows the surface height
// (plus baseOffset) and, with updateRotation, turns towards its motion at angularSpeed. isStopped holds
// it in place with its path kept. No local avoidance between agents.
//
// The transform is the truth: when something else moves it (a parent shifted, a script set it), the agent
// stands where it now is and plans again to its destination. An agent is placed on the mesh when it is
// enabled (or, while none is near, as soon as one is), snapping its transform onto the surface.
// Disabling the agent drops its path. Commands on a disabled agent, or one not on a mesh, do nothing and
// return false; the agent logs one warning about it in its lifetime.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Component.h"

namespace dl {

namespace nav {
class AgentMotor;
}

class NavMeshAgent : public Behaviour {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;

  // ---- editor values ----
  float speed = 3.5f;
  float angularSpeed = 120.0f;  // degrees per second
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;
  bool autoBraking = true;
  bool updateRotation = true;
  bool isStopped = false;
  float radius = 0.5f;
  float height = 2.0f;
  float baseOffset = 0.0f;
  int areaMask = NavMesh::AllAreas;

  /// Plans a path to the mesh point nearest to target. False (path unchanged) when the agent is disabled,
  /// not on a mesh, or target has no mesh nearby. A partial path (target unreachable) still counts.
  bool SetDestination(const Vector3& target);
  /// The destination last set (the agent's own position when none).
  Vector3 destination() const;
  void ResetPath();
  /// Puts the agent on the mesh point nearest to position, without a path. False when there is none near.
  bool Warp(const Vector3& position);

  /// Length of the rest of the path; 0 without a path.
  float remainingDistance() const;
  Vector3 velocity() const;
  bool hasPath() const;
  bool pathPending() const { return false; }
  NavMeshPathStatus pathStatus() const;
  bool isOnNavMesh() const;
  /// Corners of the current path, from where it was planned to its end.
  const std::vector<Vector3>& pathCorners() const;
  /// The corner the agent is walking towards.
  Vector3 steeringTarget() const;

  void OnEnable() override;
  void OnDisable() override;
  /// Engine side: one frame of movement (NavigationSystem).
  void NavStep(float dt);

 private:
  bool Usable(const char* call);
  Vector3 LocateExtents() const;

  std::unique_ptr<nav::AgentMotor> motor_;
  Vector3 destination_;
  bool hasDestination_ = false;
  bool warned_ = false;
};

}  // namespace dl
