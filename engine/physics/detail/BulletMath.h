// Conversions between the engine's math types and Bullet's. Private to engine/physics/*.cpp.
// Bullet's math is handedness-agnostic: components map one to one (same Hamilton quaternions).
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Math.h"

namespace dl::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

inline bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

/// Same pose within a tolerance small enough that nothing visible is skipped.
inline bool SamePose(const btTransform& a, const btTransform& b, btScalar posEps = 1e-6f, btScalar rotEps = 1e-7f) {
  if ((a.getOrigin() - b.getOrigin()).length2() > posEps * posEps) return false;
  btQuaternion qa = a.getRotation(), qb = b.getRotation();
  return btFabs(btFabs(qa.dot(qb)) - btScalar(1)) <= rotEps;
}

}  // namespace dl::physics_detail
