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
  Engine::Current().System<NavigationSystem>().Register(*this);
  searchNow_ = true;
}

void PathAgent::OnDisable() {
  if (Engine* e = Engine::TryCurrent())
    if (auto* sys = e->FindSystem<NavigationSystem>()) sys->Unregister(*this);
  motor_->Detach();
}

void PathAgent::NavStep(float dt) {
  nav::NavWorld* w = GraphWorld();
  const nav::MotorParams p = ParamsOf(*this);
  bool relocated = false;
  if (!motor_->Sync(w, transform(), p, LocateExtents(*this), relocated)) return;
  sinceRepath_ += std::max(0.0f, dt);
  const bool goal = nav::IsQueryPoint(destination);
  if (!goal) {
    motor_->ClearPath();
  } else if (canSearch) {
    const bool due = searchNow_ || relocated || sinceRepath_ >= repathRate ||
                     (destination - plannedFor_).sqrMagnitude() > repathDistance * repathDistance;
    if (due) {
      searchNow_ = false;
      sinceRepath_ = 0;
      plannedFor_ = destination;
      if (!motor_->Plan(*w, destination, kDestinationExtents, p.flags)) motor_->ClearPath();
    }
  }
  motor_->Advance(*w, transform(), p, dt, !canMove);
}

}  // namespace dl
