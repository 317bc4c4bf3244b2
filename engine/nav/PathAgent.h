// PathAgent: walks its own transform along paths on the active PathGraph (PathGraph::active).
//
// Set `destination` (a DestinationSetter can do it every frame). The agent asks for a path when it gets a
// destination, again every repathRate seconds, at once when the destination moves by more than
// repathDistance, and whenever it has been moved from outside (a parent shifted, a teleport) or the graph
// changed. It moves once per frame after the scripts' OnUpdate and routines (NavigationSystem) at
// maxSpeed, stops within endReachedDistance of the end and, with updateRotation, turns towards its motion
// at rotationSpeed.
// Searches are cheap and take turns, so a crowd costs little however hard its goal is to reach:
//  - A destination nothing leads to from the agent's part of the graph (a deck, a roof, an island) is
//    replaced by the nearest point of the agent's own part within 16 across and 32 up or down of it;
//    and no search takes up more than kSearchIterations polygons (it then ends at the one that looked
//    nearest). Either way the agent walks as near as it gets.
//  - NavigationSystem runs at most kSearchesPerFrame searches a frame, those waiting longest first: a lone
//    agent plans in the frame it asks, a crowd created together spreads its first paths over a few frames.
//    The agents' timed replans are spread over repathRate too, by the order they arrived in.
//    Meanwhile a waiting agent walks on along the path it has.
//  - An agent standing at the end of a whole path (the search reached the point it aimed at) skips its
//    timed replans while its destination, its place and the graph stay as they were when it planned: the
//    search would find the path it stands at the end of. So a crowd that waits below a deck nothing
//    leads to costs no searches until its target moves, the graph changes or it is moved.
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
class NavWorld;
}

class PathAgent : public Behaviour {
 public:
  static constexpr int kSearchIterations = 256;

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

  // ---- engine side (NavigationSystem), three passes a frame ----
  /// Places the agent on the graph; true when it wants a search now.
  bool NavPrepare(float dt);
  /// The search it wanted.
  void NavSearch();
  /// One frame of movement.
  void NavMove(float dt);
  /// Frames it has wanted a search without getting one, counting this one.
  int searchWait() const { return searchWait_; }
  /// Timed replans skipped because nothing had changed (see above), since the agent was made.
  uint64_t skippedReplans() const { return skippedReplans_; }
  /// When its timed replans fall, as a share (0..1) of repathRate after its first path.
  void SetRepathPhase(float phase) { repathPhase_ = phase; }

 private:
  /// At the end of a whole path planned for this destination on the graph as it stands now.
  bool Settled(const nav::NavWorld& w) const;

  std::unique_ptr<nav::AgentMotor> motor_;
  Vector3 plannedFor_;
  // The graph when the path was planned: its generation and tile revision.
  uint32_t plannedGeneration_ = 0;
  uint32_t plannedTiles_ = 0;
  uint64_t skippedReplans_ = 0;
  float sinceRepath_ = 0;
  float repathPhase_ = 0;
  int searchWait_ = 0;
  bool searchNow_ = true;
  bool firstSearch_ = true;
};

}  // namespace dl
