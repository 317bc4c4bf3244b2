// PathAgent: walks its own transform along paths on the active PathGraph (PathGraph::active).
//
// Set `destination` (a DestinationSetter can do it every frame). The agent plans a path when it gets a
// destination, again every repathRate seconds, at once when the destination moves by more than
// repathDistance, and whenever it has been moved from outside (a parent shifted, a teleport) or the graph
// changed. Paths are computed at once. It moves once per frame after the scripts' OnUpdate and routines
// (NavigationSystem) at maxSpeed, stops within endReachedDistance of the end and, with updateRotation,
// turns towards its motion at rotationSpeed.
//
// canMove off: it stands still and keeps its destination and path (canSearch off: no new paths).
// With no graph loaded, or no graph near it, it waits where it is and tries again each frame, silently.
// The graph is fixed in world space; the agent may sit under a moving parent: it walks from wherever its
// transform is now.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dl {

namespace nav {
class AgentMotor;
}

class PathAgent : public Behaviour {
 public:
  PathAgent();
  ~PathAgent() override;

  // ---- editor values ----
  bool canMove = true;
  bool canSearch = true;
  float maxSpeed = 1.0f;
  float rotationSpeed = 360.0f;  // degrees per second
  bool updateRotation = true;
  float radius = 0.5f;
  float height = 2.0f;
  /// The transform's height above the graph's surface (negative: the pivot lies below the feet).
  float baseOffset = 0.0f;
  float endReachedDistance = 0.2f;
  float repathRate = 0.5f;       // seconds
  float repathDistance = 0.25f;  // destination movement that plans again at once
  /// Where to go; not finite: nowhere.
  Vector3 destination{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};

  /// Plans now (on the next step when the agent is not on a graph yet).
  void SearchPath();
  /// Moves to position at once (onto the graph when one is near) and plans again.
  void Teleport(const Vector3& position);

  bool hasPath() const;
  bool reachedEndOfPath() const;
  float remainingDistance() const;
  Vector3 velocity() const;
  bool isOnGraph() const;
  const std::vector<Vector3>& pathCorners() const;
  Vector3 steeringTarget() const;

  void OnEnable() override;
  void OnDisable() override;
  /// Engine side: one frame of planning and movement (NavigationSystem).
  void NavStep(float dt);

 private:
  std::unique_ptr<nav::AgentMotor> motor_;
  Vector3 plannedFor_;
  float sinceRepath_ = 0;
  bool searchNow_ = true;
};

}  // namespace dl
