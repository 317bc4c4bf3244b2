/*
 * Keeps an agent's path up to date and moves it along that path, in three passes that must run in
 * order. NavPrepare places the agent on the graph and says whether a search is due, NavSearch
 * plans and records what it planned for, and NavMove advances the motor. The motor holds the path
 * and the place on the graph, while the planned values let later frames tell whether that path
 * still holds.
 */
#include "engine/nav/PathAgent.h"

#include <algorithm>

#include "engine/nav/AgentMotor.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/nav/PathGraph.h"
#include "engine/scene/Transform.h"

namespace dl {

namespace {
constexpr Vector3 kDestinationExtents{16, 32, 16};

// Null without an active graph. A world that is returned may still be empty, so Teleport also asks
// loaded().
nav::NavWorld* GraphWorld() {
  PathGraph* g = PathGraph::active.get();
  return g ? &g->world() : nullptr;
}

nav::MotorParams ParamsOf(const PathAgent& a) {
  nav::MotorParams p;
  p.speed = a.maxSpeed;
  p.acceleration = Mathf::Infinity;
  p.angularSpeed = a.rotationSpeed;
  p.stoppingDistance = a.endReachedDistance;
  p.autoBraking = false;
  p.updateRotation = a.updateRotation;
  p.baseOffset = a.baseOffset;
  return p;
}

// The floors keep the search box usable for small agents: radius 0.5 and height 2 give {4, 8, 4},
// radius 3 gives 6 across.
Vector3 LocateExtents(const PathAgent& a) {
  const float r = std::max(4.0f, 2.0f * a.radius);
  return {r, std::max(8.0f, a.height), r};
}
}  // namespace

PathAgent::PathAgent() : motor_(std::make_unique<nav::AgentMotor>()) {}
PathAgent::~PathAgent() = default;

void PathAgent::SearchPath() { searchNow_ = true; }

void PathAgent::Teleport(const Vector3& position) {
  searchNow_ = true;
  nav::NavWorld* w = GraphWorld();
  if (w && w->loaded() && motor_->Warp(*w, transform(), ParamsOf(*this), position, LocateExtents(*this))) return;
  // Without a place on the graph the agent lets go of its old one, and the Sync in NavPrepare
  // tries to place it again.
  motor_->Detach();
  transform().SetPosition(position);
}

bool PathAgent::hasPath() const { return motor_->hasPath(); }
bool PathAgent::reachedEndOfPath() const {
  return motor_->hasPath() && motor_->RemainingDistance() <= endReachedDistance + 1e-4f;
}
float PathAgent::remainingDistance() const { return motor_->RemainingDistance(); }
Vector3 PathAgent::velocity() const { return motor_->velocity(); }
bool PathAgent::isOnGraph() const { return motor_->attachedTo(GraphWorld()); }
const std::vector<Vector3>& PathAgent::pathCorners() const { return motor_->corners(); }
Vector3 PathAgent::steeringTarget() const { return motor_->steeringTarget(); }

void PathAgent::OnEnable() {
  searchNow_ = true;
  firstSearch_ = true;
  searchWait_ = 0;
  Engine::Current().System<NavigationSystem>().Register(*this);
}

void PathAgent::OnDisable() {
  if (Engine* e = Engine::TryCurrent())
    if (auto* sys = e->FindSystem<NavigationSystem>()) sys->Unregister(*this);
  motor_->Detach();
}

bool PathAgent::NavPrepare(float dt) {
  nav::NavWorld* w = GraphWorld();
  bool relocated = false;
  // Returning here leaves the repath timer standing while the agent has no place on the graph.
  if (!motor_->Sync(w, transform(), ParamsOf(*this), LocateExtents(*this), relocated)) return false;
  sinceRepath_ += std::max(0.0f, dt);
  if (!nav::IsQueryPoint(destination)) {
    motor_->ClearPath();
    return false;
  }
  // Kept until served: the search may wait a few frames for its turn.
  if (relocated) searchNow_ = true;
  if (!canSearch) return false;
  // Measured from the planned destination, not last frame's, so slow drift adds up: at 0.1 a frame
  // and a repathDistance of 0.25, the third frame (0.3) triggers.
  const bool moved = (destination - plannedFor_).sqrMagnitude() > repathDistance * repathDistance;
  bool due = searchNow_ || moved || sinceRepath_ >= repathRate;
  if (due && !searchNow_ && !moved && Settled(*w)) {
    // Only the timer fell due, and the search would find the path the agent stands at the end of.
    sinceRepath_ = 0;
    ++skippedReplans_;
    due = false;
  }
  if (due) ++searchWait_;
  return due;
}

bool PathAgent::Settled(const nav::NavWorld& w) const {
  // The exact comparison matters: a destination shifted by less than repathDistance is not
  // "moved", but it still gets its timed replan.
  return motor_->hasPath() && motor_->complete() && reachedEndOfPath() && destination == plannedFor_ &&
         w.generation() == plannedGeneration_ && w.tileRevision() == plannedTiles_;
}

void PathAgent::NavSearch() {
  nav::NavWorld* w = GraphWorld();
  // Leaving before searchNow_ is cleared keeps the request for a later frame.
  if (!w || !motor_->attachedTo(w)) return;
  searchNow_ = false;
  searchWait_ = 0;
  // Agents that arrive together would otherwise replan in the same frames for ever.
  sinceRepath_ = firstSearch_ ? -repathPhase_ * std::max(0.0f, repathRate) : 0.0f;
  firstSearch_ = false;
  // Recorded before Plan and kept if it fails, so an unreachable destination is retried by the
  // timer instead of every frame.
  plannedFor_ = destination;
  plannedGeneration_ = w->generation();
  plannedTiles_ = w->tileRevision();
  if (!motor_->Plan(*w, destination, kDestinationExtents, ParamsOf(*this).flags, kSearchIterations))
    motor_->ClearPath();
}

void PathAgent::NavMove(float dt) {
  nav::NavWorld* w = GraphWorld();
  if (!w || !motor_->attachedTo(w)) return;
  motor_->Advance(*w, transform(), ParamsOf(*this), dt, !canMove);
}

}  // namespace dl
