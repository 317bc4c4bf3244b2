/*
 * Scalar, vector, quaternion, matrix, bounds, colour and gradient maths, with no state kept
 * between calls. The scalar helpers carry the rest: vector and quaternion code builds on their
 * clamping, interpolation and degree conversion. Matrices are stored as m[column][row] and act on
 * column vectors, so in a product the right-hand factor applies first, as it does for quaternions.
 * Angles are in degrees unless a parameter says radians. Input too short to have a direction gives
 * a fallback such as zero or identity, and several callers rely on that to detect it. SmoothDamp
 * keeps its velocity in a variable the caller must pass back each step.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace dl {

namespace Mathf {
int CeilToInt(float v) { return ToIntClamped(std::ceil(v)); }
int FloorToInt(float v) { return ToIntClamped(std::floor(v)); }
// The tolerance is relative for large values, about 0.001 near 1000. The Epsilon term stops it
// shrinking to zero when both values are 0, which the strict comparison would reject.
bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
// Floor, unlike fmod, wraps negative input upward: Repeat(-30, 360) is -30 + 360 = 330. A tiny
// negative t can round to length itself, so the upper end is inclusive.
float Repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// A triangle wave made by folding a double-length Repeat: for t = 5 and length 3 the wrapped value
// is 5, giving 3 - |5 - 3| = 1.
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
// Signed shortest turn, with exactly 180 staying positive. From 10 to 350 the wrapped difference
// is 340, which becomes -20.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
// The result is not wrapped: going from 350 to 10 ends at 370.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float MoveTowards(float current, float target, float maxDelta) {
  // Landing on the target here prevents overshoot. A negative maxDelta fails this test and moves
  // the value away from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  // Within reach the caller's own target is returned, otherwise an unwrapped angle: 350 towards 10
  // by 5 gives 355, working against a target of 370.
  if (-maxDelta < delta && delta < maxDelta) return target;
  target = current + delta;
  return MoveTowards(current, target, maxDelta);
}
float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The cubic has zero slope at both ends, so motion eases in and out; t = 0.25 becomes 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
// Steps a critically damped spring towards the target. Pass the same currentVelocity variable on
// each call, because it carries the motion from one step to the next.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance the spring sees is what limits its speed. The overload without maxSpeed
  // passes Infinity, which leaves the distance as it is.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step has passed the real target, or reached it from above; the value then snaps
  // there and the velocity drops to 0. The unclamped originalTo is needed because target was moved
  // above.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    currentVelocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
  }
  return output;
}
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float deltaTime) {
  // Restates the target as the nearest equivalent angle, so the spring takes the short way round;
  // the result may leave the 0 to 360 range.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, deltaTime);
}
}  // namespace Mathf

// ---- Vector2 ------------------------------------------------------------
Vector2 Vector2::normalized() const {
  // A vector no longer than 1e-5 gives zero instead of an amplified, meaningless direction.
  float m = magnitude();
  return m > 1e-5f ? *this / m : zero();
}
float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  t = Mathf::Clamp01(t);
  return a + (b - a) * t;
}
Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  float sq = v.sqrMagnitude();
  // Comparing squares spares the square root for vectors already short enough.
  if (sq > maxLength * maxLength) return v.normalized() * maxLength;
  return v;
}
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
  Vector2 d = target - current;
  float dist = d.magnitude();
  // The zero test still matters when maxDelta is negative: it stops the division by dist below.
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}
float Vector2::Angle(Vector2 from, Vector2 to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. The angle is
  // unsigned, from 0 to 180.
  return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
// Points closer than 1e-5 compare equal. Such equality is not transitive, so it does not suit
// hashing or ordering.
bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }

// ---- Vector3 ------------------------------------------------------------
Vector3 Vector3::normalized() const {
  // The result has length 1 or is zero, which is why callers test sqrMagnitude() < 0.5 to find an
  // unusable direction.
  float m = magnitude();
  return m > 1e-5f ? *this / m : zero();
}
float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
  t = Mathf::Clamp01(t);
  float ma = a.magnitude(), mb = b.magnitude();
  // Direction and length are blended separately below, which needs two real directions; with a
  // near-zero input only a straight blend makes sense.
  if (ma < 1e-6f || mb < 1e-6f) return Lerp(a, b, t);
  Vector3 na = a / ma, nb = b / mb;
  float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
  float theta = std::acos(dot) * t;
  // The part of nb at right angles to na. Together they span the turning plane, so cos and sin of
  // theta sweep from one to the other.
  Vector3 rel = nb - na * dot;
  if (rel.sqrMagnitude() < 1e-12f) {
    if (dot > 0) return Lerp(a, b, t);
    // Opposite directions: turn about any perpendicular axis.
    Vector3 axis = std::fabs(na.x) < 0.9f ? Cross(na, right()) : Cross(na, up());
    // The switch between right and up keeps the cross product well away from zero, whichever way
    // na points.
    rel = axis.normalized();
  } else {
    rel = rel.normalized();
  }
  float mag = Mathf::LerpUnclamped(ma, mb, t);
  // Halfway from (2,0,0) to (0,4,0) theta is 45 degrees and mag is 3, giving about (2.12, 2.12,
  // 0).
  return (na * std::cos(theta) + rel * std::sin(theta)) * mag;
}
Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  Vector3 d = target - current;
  float dist = d.magnitude();
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}
Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadians,
                               float maxMagnitudeDelta) {
  float mc = current.magnitude(), mt = target.magnitude();
  // Length and direction have separate limits, so the result may already point at the target while
  // its length still lags behind.
  float newMag = Mathf::MoveTowards(mc, mt, maxMagnitudeDelta);
  if (mc < 1e-6f || mt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
  float angle = Angle(current, target) * Mathf::Deg2Rad;
  if (angle <= maxRadians || angle < 1e-6f) return target / mt * newMag;
  // The limit becomes a fraction of the whole turn: 30 degrees allowed out of 90 gives a Slerp
  // factor of 1/3.
  Vector3 dir = Slerp(current / mc, target / mt, maxRadians / angle).normalized();
  return dir * newMag;
}
Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
  return v;
}
Vector3 Vector3::Project(const Vector3& v, const Vector3& n) {
  // Dividing by the squared length means n need not be a unit vector. A zero n projects to zero,
  // so ProjectOnPlane then returns v unchanged.
  float sq = Dot(n, n);
  if (sq < 1e-15f) return zero();
  return n * (Dot(v, n) / sq);
}
Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }
// Needs a unit n, since nothing here divides by its length: (1,-1,0) against (0,1,0) gives
// (1,1,0).
Vector3 Vector3::Reflect(const Vector3& dir, const Vector3& n) { return dir - n * (2.0f * Dot(n, dir)); }
float Vector3::Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float a = Angle(from, to);
  // The axis only picks the sign; the size is the full angle between the vectors, not the angle
  // seen along the axis.
  return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
}
Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime) {
  // Each axis runs its own spring and updates its own velocity component, with no speed limit.
  return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
          Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
          Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}
bool operator==(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 1e-10f; }

// ---- Quaternion ---------------------------------------------------------
Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  // The product a * b turns by b first and then by a; swapping the operands generally gives
  // another rotation.
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Vector3 operator*(const Quaternion& q, const Vector3& v) {
  // v' = v + 2w(u x v) + 2 u x (u x v)
  Vector3 u{q.x, q.y, q.z};
  // This shortcut assumes a unit quaternion; any other length distorts the vector.
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}
// The absolute value makes q and -q equal, since both describe the same rotation. For unit
// quaternions the threshold accepts differences up to about 0.16 degrees.
bool operator==(const Quaternion& a, const Quaternion& b) { return std::fabs(Quaternion::Dot(a, b)) > 0.999999f; }

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() < 0.5f) return identity();
  // Quaternions store half the angle: 90 degrees about up gives (0, 0.7071, 0, 0.7071).
  float h = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}
Quaternion Quaternion::Euler(float x, float y, float z) {
  // Applies z first, then x, then y. eulerAngles() takes rotations apart in this same order, so
  // the two must change together.
  return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}
Quaternion Quaternion::Normalize(const Quaternion& q) {
  float m = std::sqrt(Dot(q, q));
  if (m < 1e-12f) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

namespace {
// Rotation matrix rows from basis columns (x, y, z) to a quaternion.
Quaternion FromBasis(const Vector3& c0, const Vector3& c1, const Vector3& c2) {
  // The columns must be perpendicular unit vectors forming a pure rotation; scale or mirroring
  // would give a wrong quaternion.
  float m00 = c0.x, m01 = c1.x, m02 = c2.x;
  float m10 = c0.y, m11 = c1.y, m12 = c2.y;
  float m20 = c0.z, m21 = c1.z, m22 = c2.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch derives one component from a square root and divides by four times it. Choosing
  // one that is surely large avoids dividing by nearly zero, as a half turn would with w.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m21 - m12) / s;
    q.y = (m02 - m20) / s;
    q.z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    // Here s is 4x. For a half turn about x the diagonal is 1, -1, -1, so s = 4, x = 1 and w = 0.
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q.w = (m21 - m12) / s;
    q.x = 0.25f * s;
    q.y = (m01 + m10) / s;
    q.z = (m02 + m20) / s;
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q.w = (m02 - m20) / s;
    q.x = (m01 + m10) / s;
    q.y = 0.25f * s;
    q.z = (m12 + m21) / s;
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q.w = (m10 - m01) / s;
    q.x = (m02 + m20) / s;
    q.y = (m12 + m21) / s;
    q.z = 0.25f * s;
  }
  return Quaternion::Normalize(q);
}
}  // namespace

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
  Vector3 z = forward.normalized();
  // An infinite forward normalizes to NaN, which slips past the length test, so finiteness is
  // checked as well.
  if (z.sqrMagnitude() < 0.5f || !z.IsFinite()) return identity();
  Vector3 x = Vector3::Cross(upwards, z);
  if (x.sqrMagnitude() < 1e-10f) {
    // Looking straight along the up vector: no yaw, pitch only.
    Vector3 r = Vector3::right();
    x = r - z * Vector3::Dot(r, z);
    // Reached when forward and upwards both lie along the right axis, leaving nothing of r after
    // the subtraction.
    if (x.sqrMagnitude() < 1e-10f) x = Vector3::forward() - z * Vector3::Dot(Vector3::forward(), z);
  }
  x = x.normalized();
  // z and x are perpendicular unit vectors, so y needs no normalizing; it is upwards tilted to be
  // square with forward.
  Vector3 y = Vector3::Cross(z, x);
  return FromBasis(x, y, z);
}
Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a.sqrMagnitude() < 0.5f || b.sqrMagnitude() < 0.5f) return identity();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  if (d < -0.999999f) {
    // For opposite vectors the cross product of a and b vanishes, so any perpendicular axis serves
    // for the half turn. Up takes over when a lies along right.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin(angle) and w is 1 + cos(angle), which is the half-angle
  // quaternion times a common factor. Normalizing removes that factor without any trigonometry.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}
float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  // Doubled because the dot product gives the cosine of half the angle. Differences under about
  // 0.16 degrees read as exactly 0, which RotateTowards uses to finish on its target.
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}
Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float d = Dot(a, b);
  // Negating all four components keeps the rotation but picks the shorter of the two arcs.
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Below about 3.6 degrees apart sin(theta) is too small to divide by reliably, and a normalized
  // straight blend is nearly identical.
  if (d > 0.9995f) {
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
  }
  float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}
Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = bIn;
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  // Follows the same arc as Slerp without trigonometry, but the turning speed is not constant
  // along it.
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}
Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // The cap at 1 stops overshoot. A negative maxDegrees gives a negative factor and turns away
  // from the target.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}
// Undoes Euler(), giving angles from 0 up to 360. The triple may differ from the one put in:
// Euler(120, 0, 0) reads back as (60, 180, 180), the same rotation.
Vector3 Quaternion::eulerAngles() const {
  Quaternion q = Normalize(*this);
  float r02 = 2 * (q.x * q.z + q.w * q.y);
  float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float r10 = 2 * (q.x * q.y + q.w * q.z);
  float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float r12 = 2 * (q.y * q.z - q.w * q.x);
  float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float r20 = 2 * (q.x * q.z - q.w * q.y);
  // R = Ry * Rx * Rz: row 1 is (cx*sz, cx*cz, -sx). Taking x from atan2 keeps pitches near 90 exact;
  // only a pitch within a few thousandths of a degree of +-90 is treated as gimbal lock.
  float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
  float cx = std::sqrt(r10 * r10 + r11 * r11);
  float ex, ey, ez;
  if (cx < 5e-5f) {
    // Gimbal lock: yaw takes the roll, roll is 0.
    ex = sx > 0 ? 90.0f : -90.0f;
    // With roll 0, r00 is cos(yaw) and r20 is -sin(yaw), while r02 and r22 used below shrink to
    // nothing along with cx.
    ey = std::atan2(-r20, r00) * Mathf::Rad2Deg;
    ez = 0.0f;
  } else {
    ex = std::atan2(sx, cx) * Mathf::Rad2Deg;
    ey = std::atan2(r02, r22) * Mathf::Rad2Deg;
    ez = std::atan2(r10, r11) * Mathf::Rad2Deg;
  }
  auto wrap = [](float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // Values a hair under 360 become 0, so rounding noise around zero does not show up as a full
    // turn.
    if (a >= 360.0f - 1e-4f || a == 0.0f) a = 0.0f;  // also turns -0 into 0
    return a;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

// ---- Matrix4x4 ----------------------------------------------------------
Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
  Matrix4x4 m;
  // Each column is an axis scaled and then rotated, so points are scaled first, rotated next and
  // moved last.
  Vector3 cx = r * Vector3(s.x, 0, 0), cy = r * Vector3(0, s.y, 0), cz = r * Vector3(0, 0, s.z);
  m.m[0][0] = cx.x; m.m[0][1] = cx.y; m.m[0][2] = cx.z; m.m[0][3] = 0;
  m.m[1][0] = cy.x; m.m[1][1] = cy.y; m.m[1][2] = cy.z; m.m[1][3] = 0;
  m.m[2][0] = cz.x; m.m[2][1] = cz.y; m.m[2][2] = cz.z; m.m[2][3] = 0;
  m.m[3][0] = t.x;  m.m[3][1] = t.y;  m.m[3][2] = t.z;  m.m[3][3] = 1;
  return m;
}
Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float n, float f) {
  Matrix4x4 m;
  float c = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
  m.m[0][0] = c / aspect; m.m[1][1] = c;
  // The view looks down -z, and w becomes -z for the later divide. Depth then maps to -1 at the
  // near plane and 1 at the far plane, so n and f must differ.
  m.m[2][2] = -(f + n) / (f - n); m.m[2][3] = -1;
  m.m[3][2] = -2.0f * f * n / (f - n); m.m[3][3] = 0;
  return m;
}
Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
  Matrix4x4 m;
  // Maps the box to -1..1 on each axis: l = 0 and r = 10 give scale 0.2 and offset -1. Elements
  // not written here keep their default-constructed values.
  m.m[0][0] = 2 / (r - l); m.m[1][1] = 2 / (t - b); m.m[2][2] = -2 / (f - n);
  m.m[3][0] = -(r + l) / (r - l); m.m[3][1] = -(t + b) / (t - b); m.m[3][2] = -(f + n) / (f - n);
  return m;
}
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[k][row] * b.m[c][k];
      r.m[c][row] = s;
    }
  return r;
}
Vector4 Matrix4x4::operator*(const Vector4& v) const {
  Vector4 r;
  for (int row = 0; row < 4; ++row) r[row] = m[0][row] * v.x + m[1][row] * v.y + m[2][row] * v.z + m[3][row] * v.w;
  return r;
}
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  Vector4 r = *this * Vector4(p, 1.0f);
  // The divide matters for projection matrices; a w of 0 has no finite point, so the components
  // come back undivided.
  if (r.w != 0.0f && r.w != 1.0f) return {r.x / r.w, r.y / r.w, r.z / r.w};
  return r.xyz();
}
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  // Skips w altogether, so it suits matrices built from move, rotate and scale, not projections.
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  // Leaves out the translation column, as a direction or offset must not shift with the object's
  // position.
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}
Matrix4x4 Matrix4x4::inverse() const {
  // General 4x4 inverse by cofactors.
  const float* a = &m[0][0];
  // The flat indexing works for either storage order, because the inverse of a transpose is the
  // transpose of the inverse. inv holds the values before division by the determinant.
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // A nearly singular matrix yields a default-constructed one. The test depends on scale: uniform
  // scaling below about 2e-7 has a determinant under this limit.
  if (std::fabs(det) < 1e-20f) return r;
  float id = 1.0f / det;
  float* o = &r.m[0][0];
  for (int i = 0; i < 16; ++i) o[i] = inv[i] * id;
  return r;
}

// ---- Bounds, Color, Gradient --------------------------------------------
bool Bounds::Contains(const Vector3& p) const {
  Vector3 lo = min(), hi = max();
  // Points on the faces count as inside.
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}
void Bounds::Encapsulate(const Vector3& p) {
  // The existing box always stays included, even one of zero size, so start from a first real
  // point. On one axis, 0..2 grown to reach 6 gives centre 3 and extent 3.
  Vector3 lo = Vector3::Min(min(), p), hi = Vector3::Max(max(), p);
  center = (lo + hi) * 0.5f;
  extents = (hi - lo) * 0.5f;
}
void Bounds::Encapsulate(const Bounds& b) {
  // Two opposite corners are enough, because both boxes are aligned to the axes.
  Encapsulate(b.min());
  Encapsulate(b.max());
}
bool Bounds::Intersects(const Bounds& b) const {
  Vector3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
  // The boxes meet only if their ranges overlap on all three axes; merely touching counts.
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}
Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
bool operator==(const Color& a, const Color& b) {
  return std::fabs(a.r - b.r) < 1e-5f && std::fabs(a.g - b.g) < 1e-5f && std::fabs(a.b - b.b) < 1e-5f &&
         std::fabs(a.a - b.a) < 1e-5f;
}

Gradient::Gradient(std::initializer_list<ColorKey> colors, std::initializer_list<AlphaKey> alphas) {
  SetKeys(colors.begin(), static_cast<int>(colors.size()), alphas.begin(), static_cast<int>(alphas.size()));
}
void Gradient::SetKeys(const ColorKey* colors, int colorCount, const AlphaKey* alphas, int alphaCount) {
  // Keys past kMaxKeys are dropped before sorting, so the caller's order, not time, decides which
  // ones remain.
  colorCount_ = std::clamp(colorCount, 0, kMaxKeys);
  alphaCount_ = std::clamp(alphaCount, 0, kMaxKeys);
  for (int i = 0; i < colorCount_; ++i) colors_[i] = colors[i];
  for (int i = 0; i < alphaCount_; ++i) alphas_[i] = alphas[i];
  // Evaluate searches for the first key at or after t and needs ascending times. The sort is not
  // stable, so keys with equal times may end up in either order.
  std::sort(colors_, colors_ + colorCount_, [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
  std::sort(alphas_, alphas_ + alphaCount_, [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
}
Color Gradient::Evaluate(float t) const {
  // White is the result when there are no colour keys. Outside the keyed range the nearest end key
  // holds.
  Color c = Color::white();
  if (colorCount_ > 0) {
    if (t <= colors_[0].time) {
      c = colors_[0].color;
    } else if (t >= colors_[colorCount_ - 1].time) {
      c = colors_[colorCount_ - 1].color;
    } else {
      for (int i = 1; i < colorCount_; ++i)
        if (t <= colors_[i].time) {
          float span = colors_[i].time - colors_[i - 1].time;
          // Position between the two keys: with times 0.2 and 0.6, t = 0.3 gives u = 0.25.
          float u = span > 0 ? (t - colors_[i - 1].time) / span : 1.0f;
          c = Color::Lerp(colors_[i - 1].color, colors_[i].color, u);
          break;
        }
    }
  }
  float a = 1.0f;
  // Alpha has its own keys at its own times, and when there are any they replace the alpha blended
  // from the colour keys.
  if (alphaCount_ > 0) {
    if (t <= alphas_[0].time) {
      a = alphas_[0].alpha;
    } else if (t >= alphas_[alphaCount_ - 1].time) {
      a = alphas_[alphaCount_ - 1].alpha;
    } else {
      for (int i = 1; i < alphaCount_; ++i)
        if (t <= alphas_[i].time) {
          float span = alphas_[i].time - alphas_[i - 1].time;
          float u = span > 0 ? (t - alphas_[i - 1].time) / span : 1.0f;
          a = Mathf::LerpUnclamped(alphas_[i - 1].alpha, alphas_[i].alpha, u);
          break;
        }
    }
  } else {
    a = c.a;
  }
  c.a = a;
  return c;
}

}  // namespace dl
