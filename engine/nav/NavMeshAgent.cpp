/*
 * Joins the agent component to its AgentMotor, which holds the position, velocity and path, while
 * this class keeps the editor values and the wanted destination. Commands pass through Usable,
 * which syncs the motor with the mesh and the transform before anything is planned. NavStep does
 * the same sync each frame, plans again if the agent was relocated, then advances. OnEnable
 * registers the agent for those steps and OnDisable undoes it.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/nav/AgentMotor.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

namespace {
constexpr Vector3 kDestinationExtents{4, 8, 4};

// Null when there is no engine or no navigation system, so callers can run during shutdown.
nav::NavWorld* MeshWorld() {
  Engine* e = Engine::TryCurrent();
  NavigationSystem* sys = e ? e->FindSystem<NavigationSystem>() : nullptr;
  return sys ? &sys->navMesh() : nullptr;
}

// Taken afresh for each call, so a changed speed or areaMask counts from the next command or step.
nav::MotorParams ParamsOf(const NavMeshAgent& a) {
  nav::MotorParams p;
  p.speed = a.speed;
  p.acceleration = a.acceleration;
  p.angularSpeed = a.angularSpeed;
  p.stoppingDistance = a.stoppingDistance;
  p.autoBraking = a.autoBraking;
  p.updateRotation = a.updateRotation;
  p.baseOffset = a.baseOffset;
  p.flags = nav::AreaMaskToFlags(a.areaMask);
  return p;
}
}  // namespace

NavMeshAgent::NavMeshAgent() : motor_(std::make_unique<nav::AgentMotor>()) {}
// Defined here because unique_ptr needs the complete AgentMotor to delete it; the header only
// declares that type.
NavMeshAgent::~NavMeshAgent() = default;

Vector3 NavMeshAgent::LocateExtents() const {
  // The floor of 1 keeps the search usable for small agents: radius 0.5 gives 1, radius 0.8 gives
  // 1.6.
  const float r = std::max(1.0f, 2.0f * radius);
  return {r, std::max(1.0f, height), r};
}

bool NavMeshAgent::Usable(const char* call) {
  const bool active = isActiveAndEnabled();
  bool placed = false;
  if (active) {
    nav::NavWorld* w = MeshWorld();
    bool relocated = false;
    // Sync can also place an agent that had no mesh so far, so a command may succeed before the
    // next NavStep.
    placed = w && motor_->Sync(w, transform(), ParamsOf(*this), LocateExtents(), relocated);
  }
  if (active && placed) return true;
  if (!warned_) {
    warned_ = true;
    Log::Warning(std::string("NavMeshAgent.") + call + " on \"" + gameObject().name() + "\": the agent is " +
                 (active ? "not on a nav mesh" : "disabled") + "; the call is ignored");
  }
  return false;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  if (!Usable("SetDestination")) return false;
  if (!nav::IsQueryPoint(target)) return false;
  nav::NavWorld* w = MeshWorld();
  if (!motor_->Plan(*w, target, kDestinationExtents, nav::AreaMaskToFlags(areaMask))) return false;
  // Stored only once Plan has succeeded, so a refused target leaves the earlier destination in
  // force.
  destination_ = target;
  hasDestination_ = true;
  return true;
}

Vector3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : motor_->position(); }

void NavMeshAgent::ResetPath() {
  if (!Usable("ResetPath")) return;
  motor_->ClearPath();
  hasDestination_ = false;
}

bool NavMeshAgent::Warp(const Vector3& position) {
  // Usable returns false for a disabled agent; it is called here for its one-time warning.
  if (!isActiveAndEnabled()) return Usable("Warp");
  nav::NavWorld* w = MeshWorld();
  // Forgotten even if the warp then fails; otherwise NavStep could plan back to it after a
  // relocation.
  hasDestination_ = false;
  if (!w || !w->loaded()) return false;
  return motor_->Warp(*w, transform(), ParamsOf(*this), position, LocateExtents());
}

float NavMeshAgent::remainingDistance() const { return motor_->RemainingDistance(); }
Vector3 NavMeshAgent::velocity() const { return motor_->velocity(); }
bool NavMeshAgent::hasPath() const { return motor_->hasPath(); }
NavMeshPathStatus NavMeshAgent::pathStatus() const {
  if (!motor_->hasPath()) return NavMeshPathStatus::PathInvalid;
  return motor_->partial() ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}
bool NavMeshAgent::isOnNavMesh() const { return isActiveAndEnabled() && motor_->attachedTo(MeshWorld()); }
const std::vector<Vector3>& NavMeshAgent::pathCorners() const { return motor_->corners(); }
Vector3 NavMeshAgent::steeringTarget() const { return motor_->steeringTarget(); }

void NavMeshAgent::OnEnable() {
  NavigationSystem& sys = Engine::Current().System<NavigationSystem>();
  sys.Register(*this);
  bool relocated = false;
  // The result may be ignored: NavStep syncs again each frame until the agent finds a mesh.
  motor_->Sync(&sys.navMesh(), transform(), ParamsOf(*this), LocateExtents(), relocated);
}

void NavMeshAgent::OnDisable() {
  if (Engine* e = Engine::TryCurrent())
    if (auto* sys = e->FindSystem<NavigationSystem>()) sys->Unregister(*this);
  motor_->Detach();
  hasDestination_ = false;
}

void NavMeshAgent::NavStep(float dt) {
  nav::NavWorld* w = MeshWorld();
  const nav::MotorParams p = ParamsOf(*this);
  bool relocated = false;
  if (!w || !motor_->Sync(w, transform(), p, LocateExtents(), relocated)) return;
  // The old path starts from where the agent no longer is. If no new one can be planned it is
  // dropped, but the destination stays for the next relocation.
  if (relocated && hasDestination_ && !motor_->Plan(*w, destination_, kDestinationExtents, p.flags))
    motor_->ClearPath();
  motor_->Advance(*w, transform(), p, dt, isStopped);
}

}  // namespace dl
