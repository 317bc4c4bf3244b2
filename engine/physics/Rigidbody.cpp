/*
 * Keeps a body's settings in the component and mirrors them into Bullet while the body is
 * registered. Numeric setters refuse bad input, then store the value, then, if Live(), pass it on
 * through WorldImpl and rec_. Settings made outside the world are therefore kept, while forces
 * given there are dropped. Velocities are read from Bullet while live, position and rotation from
 * the transform, and the Move calls queue a target for the next step.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {
bool CheckFinite(const Rigidbody& rb, const char* what, const Vector3& v) {
  if (v.IsFinite()) return true;
  Log::Warning(std::string("Rigidbody on '") + rb.gameObject().Path() + "': ignored a non-finite " + what);
  return false;
}
// Infinity would pass the comparison alone, hence the separate finite test.
bool CheckNonNegative(const Rigidbody& rb, const char* what, float v) {
  if (std::isfinite(v) && v >= 0.0f) return true;
  Log::Warning(std::string("Rigidbody on '") + rb.gameObject().Path() + "': " + what + " " + std::to_string(v) +
               " refused; it must be zero or more");
  return false;
}
}  // namespace

Rigidbody::~Rigidbody() {
  // Covers destruction while still registered; the record's pointer to this component would
  // otherwise dangle.
  if (world_ && rec_) world_->impl_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  Engine* e = Engine::TryCurrent();
  // Without an engine the body stays unregistered and the setters just store their values.
  if (!e) return;
  e->System<PhysicsWorld>().impl_->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->impl_->RemoveBody(*this);
}

void Rigidbody::SetMass(float m) {
  // Zero is refused too, since Bullet treats a body of mass 0 as static.
  if (!std::isfinite(m) || m <= 0.0f) {
    Log::Warning("Rigidbody on '" + gameObject().Path() + "': mass " + std::to_string(m) +
                 " refused; it must be positive");
    return;
  }
  mass_ = m;
  if (Live()) {
    world_->impl_->UpdateMassProps(*rec_);
    if (!rec_->kinematic) world_->impl_->WakeBody(*rec_);
  }
}

void Rigidbody::SetDrag(float d) {
  if (!CheckNonNegative(*this, "drag", d)) return;
  drag_ = d;
  if (Live()) world_->impl_->ApplyBodySettings(*rec_, false);
}

void Rigidbody::SetAngularDrag(float d) {
  if (!CheckNonNegative(*this, "angularDrag", d)) return;
  angularDrag_ = d;
  if (Live()) world_->impl_->ApplyBodySettings(*rec_, false);
}

void Rigidbody::SetUseGravity(bool value) {
  if (value == useGravity_) return;
  useGravity_ = value;
  if (Live()) world_->impl_->ApplyBodySettings(*rec_, false);
}

void Rigidbody::SetIsKinematic(bool value) {
  // This early return matters: repeating false on a dynamic body must not clear its stored
  // velocities below.
  if (value == isKinematic_) return;
  isKinematic_ = value;
  if (!value) {
    velocity_ = Vector3::zero();
    angularVelocity_ = Vector3::zero();
  }
  if (Live()) world_->impl_->ApplyBodySettings(*rec_, true);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  if (Live()) world_->impl_->ApplyBodySettings(*rec_, false);
}

void Rigidbody::SetFreezeRotation(bool value) {
  const auto rot = static_cast<uint32_t>(RigidbodyConstraints::FreezeRotation);
  auto bits = static_cast<uint32_t>(constraints_);
  // Touches the three rotation bits alone. With FreezePositionX (2) set, true gives 2 | 112 = 114,
  // and false turns 114 back into 2.
  SetConstraints(static_cast<RigidbodyConstraints>(value ? (bits | rot) : (bits & ~rot)));
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
  collisionDetectionMode_ = m;
  if (Live()) world_->impl_->ApplyBodySettings(*rec_, false);
}

// The step changes the velocity inside Bullet, so velocity_ can be stale while the body is live.
Vector3 Rigidbody::velocity() const { return Live() ? FromBt(rec_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vector3& v) {
  if (!CheckFinite(*this, "velocity", v)) return;
  velocity_ = v;
  // On a kinematic body the value is stored but not handed to Bullet.
  if (Live() && !rec_->kinematic) {
    rec_->body->setLinearVelocity(ToBt(v));
    world_->impl_->WakeBody(*rec_);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return Live() ? FromBt(rec_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (!CheckFinite(*this, "angular velocity", w)) return;
  angularVelocity_ = w;
  if (Live() && !rec_->kinematic) {
    rec_->body->setAngularVelocity(ToBt(w));
    world_->impl_->WakeBody(*rec_);
  }
}

Vector3 Rigidbody::position() const { return transform().position(); }
void Rigidbody::SetPosition(const Vector3& p) { transform().SetPosition(p); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::SetRotation(const Quaternion& q) { transform().SetRotation(q); }

void Rigidbody::MovePosition(const Vector3& p) {
  if (!CheckFinite(*this, "MovePosition target", p)) return;
  if (!Live()) {
    transform().SetPosition(p);
    return;
  }
  // Either flag means the record is already queued, so this test must come before the flag is set.
  // MovePosition followed by MoveRotation queues one entry with both targets, and a repeated call
  // just replaces its target.
  if (!rec_->hasMovePosition && !rec_->hasMoveRotation) world_->impl_->pendingMoves.push_back(rec_);
  rec_->hasMovePosition = true;
  rec_->movePosition = ToBt(p);
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (!q.IsFinite()) {
    Log::Warning("Rigidbody on '" + gameObject().Path() + "': ignored a non-finite MoveRotation target");
    return;
  }
  if (!Live()) {
    transform().SetRotation(q);
    return;
  }
  if (!rec_->hasMovePosition && !rec_->hasMoveRotation) world_->impl_->pendingMoves.push_back(rec_);
  rec_->hasMoveRotation = true;
  // Bullet expects unit quaternions for rotations.
  rec_->moveRotation = ToBt(Quaternion::Normalize(q));
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!CheckFinite(*this, "force", force)) return;
  if (!Live() || rec_->kinematic) return;
  btRigidBody& b = *rec_->body;
  // A sleeping body is not simulated, so without this the force would have no effect on it.
  world_->impl_->WakeBody(*rec_);
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(f); break;
    // Scaling by mass cancels Bullet's division: mass 4 and an input of 3 give a force of 12,
    // which accelerates the body by 3.
    case ForceMode::Acceleration: b.applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: b.applyCentralImpulse(f); break;
    // Writing the velocity directly bypasses the linear factor that Bullet's force and impulse
    // calls apply, so it is multiplied in here; an axis with factor 0 gains nothing.
    case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor()); break;
  }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!CheckFinite(*this, "torque", torque)) return;
  if (!Live() || rec_->kinematic) return;
  btRigidBody& b = *rec_->body;
  world_->impl_->WakeBody(*rec_);
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: b.applyTorque(t); break;
    // Bullet turns torque into angular acceleration with the inverse inertia tensor. Inverting
    // that tensor gives the inertia itself, the rotational counterpart of multiplying by mass.
    case ForceMode::Acceleration: b.applyTorque(b.getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor()); break;
  }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& point, ForceMode mode) {
  if (!CheckFinite(*this, "force", force) || !CheckFinite(*this, "force position", point)) return;
  if (!Live() || rec_->kinematic) return;
  btRigidBody& b = *rec_->body;
  world_->impl_->WakeBody(*rec_);
  // Bullet wants the lever arm from the centre of mass, not a world point. A body at (1, 0, 0) hit
  // at (1, 2, 0) has the arm (0, 2, 0), so a force of (3, 0, 0) adds the torque (0, 0, -6).
  const btVector3 rel = ToBt(point) - b.getWorldTransform().getOrigin();
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: b.applyForce(f, rel); break;
    case ForceMode::Acceleration: b.applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: b.applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: b.applyImpulse(f * mass_, rel); break;
  }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  if (!std::isfinite(explosionForce) || !std::isfinite(explosionRadius) || !std::isfinite(upwardsModifier) ||
      !explosionPosition.IsFinite()) {
    Log::Warning("Rigidbody on '" + gameObject().Path() + "': ignored an explosion with a non-finite value");
    return;
  }
  if (!Live() || rec_->kinematic) return;
  const Vector3 pos = position();
  const float distance = Vector3::Distance(pos, explosionPosition);
  if (explosionRadius > 0.0f && distance > explosionRadius) return;
  // Fall-off uses the true distance, not the lowered centre: force 100, radius 10 and distance 4
  // give 60, and exactly 10 gives 0.
  const float magnitude = explosionRadius > 0.0f ? explosionForce * (1.0f - distance / explosionRadius) : explosionForce;
  // Lowering the centre for the direction only tilts the push upwards.
  Vector3 dir = pos - (explosionPosition - Vector3::up() * upwardsModifier);
  // For a body at (3, 0, 0), an explosion at the origin and a modifier of 4, the difference (3, 4,
  // 0) becomes (0.6, 0.8, 0). A body practically at the lowered centre has no usable direction and
  // goes straight up.
  dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : Vector3::up();
  AddForce(dir * magnitude, mode);
}

bool Rigidbody::IsSleeping() const {
  // Kinematic and unregistered bodies report false.
  return Live() && !rec_->kinematic && rec_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (Live() && !rec_->kinematic) world_->impl_->WakeBody(*rec_);
}

void Rigidbody::Sleep() {
  if (!Live() || rec_->kinematic) return;
  // Velocities go to zero before the state changes because DynamicsWorld relies on a sleeping body
  // having none: its predicted pose is then its current one.
  rec_->body->setLinearVelocity(btVector3(0, 0, 0));
  rec_->body->setAngularVelocity(btVector3(0, 0, 0));
  rec_->body->setActivationState(ISLAND_SLEEPING);
}

}  // namespace dl
