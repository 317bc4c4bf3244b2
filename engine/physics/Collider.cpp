/*
 * Connects colliders to the physics world and derives geometry from their world shapes. Enabling
 * registers the collider, disabling or destroying it removes it, and edits are passed on while
 * world_ is set. bounds and AppendWorldTriangles both start from EvaluateWorldShape, without
 * checking for registration; a shape that fails evaluation gives a zero-size box or no triangles.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

namespace {

Vector3 AxisVector(int axis) { return axis == 0 ? Vector3::right() : (axis == 2 ? Vector3::forward() : Vector3::up()); }

/// Adds triangle (i0, i1, i2) of local points, wound so its normal points away from `inside`.
void AddOutward(std::vector<int>& indices, const std::vector<Vector3>& pts, int base, int i0, int i1, int i2,
                const Vector3& inside) {
  const Vector3& a = pts[static_cast<size_t>(i0)];
  const Vector3& b = pts[static_cast<size_t>(i1)];
  const Vector3& c = pts[static_cast<size_t>(i2)];
  // A cross product pointing back towards inside means the order is reversed, and swapping two
  // corners flips it. base shifts the local indices to where the caller will put pts in the shared
  // vertex list.
  const Vector3 n = Vector3::Cross(b - a, c - a);
  const Vector3 centroid = (a + b + c) / 3.0f;
  if (Vector3::Dot(n, centroid - inside) < 0) std::swap(i1, i2);
  indices.push_back(base + i0);
  indices.push_back(base + i1);
  indices.push_back(base + i2);
}

/// A capsule (a sphere when half is 0) around the local origin along `axis`, as rings of vertices.
void AppendCapsule(std::vector<Vector3>& verts, std::vector<int>& indices, const Vector3& center,
                   const Quaternion& rot, int axis, float radius, float half) {
  constexpr int kSegments = 8;
  constexpr int kRings = 3;  // per hemisphere, the pole excluded
  const Vector3 a = AxisVector(axis);
  const Vector3 u = AxisVector((axis + 1) % 3);
  const Vector3 v = AxisVector((axis + 2) % 3);
  struct Ring {
    float h, r;
  };
  std::vector<Ring> rings;
  // The k = 3 ring lies on the equator: t is 90 degrees, so its height is half and its radius the
  // full radius. The pole is added separately as a single point.
  for (int k = 1; k <= kRings; ++k) {
    const float t = 0.5f * Mathf::PI * static_cast<float>(k) / kRings;
    rings.push_back({half + radius * std::cos(t), radius * std::sin(t)});
  }
  // A capsule needs a second equator at the other end of its straight part; with half 0 the two
  // would coincide. That gives 6 rings and 50 points, against 5 rings and 42 points for a sphere.
  if (half > 0.0f) rings.push_back({-half, radius});
  for (int k = kRings - 1; k >= 1; --k) {
    const float t = 0.5f * Mathf::PI * static_cast<float>(k) / kRings;
    rings.push_back({-half - radius * std::cos(t), radius * std::sin(t)});
  }
  std::vector<Vector3> pts;
  pts.push_back(a * (half + radius));
  for (const Ring& ring : rings)
    for (int s = 0; s < kSegments; ++s) {
      const float ang = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
      pts.push_back(a * ring.h + (u * std::cos(ang) + v * std::sin(ang)) * ring.r);
    }
  pts.push_back(a * (-half - radius));
  const int base = static_cast<int>(verts.size());
  const int bottom = static_cast<int>(pts.size()) - 1;
  // The leading 1 skips the top pole, and the modulo closes the ring: s = 8 returns to the vertex
  // of s = 0.
  auto ringIndex = [&](int ring, int s) { return 1 + ring * kSegments + (s % kSegments); };
  // Gives the point on the capsule's core segment nearest to a triangle's centroid, which
  // AddOutward takes as inside. For a sphere, half is 0 and this is the center.
  auto axisPoint = [&](int i0, int i1, int i2) {
    const Vector3 c = (pts[static_cast<size_t>(i0)] + pts[static_cast<size_t>(i1)] + pts[static_cast<size_t>(i2)]) / 3.0f;
    return a * std::clamp(Vector3::Dot(c, a), -half, half);
  };
  const int nr = static_cast<int>(rings.size());
  for (int s = 0; s < kSegments; ++s) {
    int i0 = 0, i1 = ringIndex(0, s), i2 = ringIndex(0, s + 1);
    AddOutward(indices, pts, base, i0, i1, i2, axisPoint(i0, i1, i2));
    for (int r = 0; r + 1 < nr; ++r) {
      const int p0 = ringIndex(r, s), p1 = ringIndex(r, s + 1), q0 = ringIndex(r + 1, s), q1 = ringIndex(r + 1, s + 1);
      AddOutward(indices, pts, base, p0, q0, p1, axisPoint(p0, q0, p1));
      AddOutward(indices, pts, base, p1, q0, q1, axisPoint(p1, q0, q1));
    }
    i0 = bottom;
    i1 = ringIndex(nr - 1, s);
    i2 = ringIndex(nr - 1, s + 1);
    AddOutward(indices, pts, base, i0, i1, i2, axisPoint(i0, i1, i2));
  }
  for (const Vector3& p : pts) verts.push_back(center + rot * p);
}

void AppendBox(std::vector<Vector3>& verts, std::vector<int>& indices, const Vector3& center, const Quaternion& rot,
               const Vector3& h) {
  std::vector<Vector3> pts;
  // Bits 0, 1 and 2 of i choose the sign of x, y and z, so corner 5 is (+x, -y, +z).
  for (int i = 0; i < 8; ++i)
    pts.emplace_back((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
  const int base = static_cast<int>(verts.size());
  // Each face as two triangles; AddOutward fixes the winding.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  // The corners of a face are listed around its rim, so the two triangles share the diagonal from
  // f[0] to f[2] and together cover the face.
  for (const auto& f : kFaces) {
    AddOutward(indices, pts, base, f[0], f[1], f[2], Vector3::zero());
    AddOutward(indices, pts, base, f[0], f[2], f[3], Vector3::zero());
  }
  for (const Vector3& p : pts) verts.push_back(center + rot * p);
}

}  // namespace

Collider::~Collider() {
  if (world_ && rec_) world_->impl_->RemoveCollider(*this);
}

void Collider::OnEnable() {
  Engine* e = Engine::TryCurrent();
  // Without a current engine there is no world to join, so the collider stays unregistered.
  if (!e) return;
  e->System<PhysicsWorld>().impl_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->impl_->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool value) {
  if (value == isTrigger_) return;
  if (value && dynamic_cast<CharacterController*>(this)) {
    Log::Warning("CharacterController on '" + gameObject().Path() +
                 "': a controller cannot be a trigger; add a trigger collider beside it instead");
    return;
  }
  isTrigger_ = value;
  if (world_) world_->impl_->ColliderChanged(*this);
}

void Collider::ShapeChanged() {
  if (world_) world_->impl_->ColliderChanged(*this);
}

// A registered collider reads its owner from the world's record, after EnsureOwners; otherwise the
// nearest active Rigidbody on this object or its ancestors is searched for. The controller test
// sits ahead of that search, so an unregistered controller under a body still reports none.
Rigidbody* Collider::attachedRigidbody() const {
  if (world_ && rec_) {
    world_->impl_->EnsureOwners();
    return rec_->owner ? rec_->owner->rb : nullptr;
  }
  if (dynamic_cast<const CharacterController*>(this)) return nullptr;
  for (const SceneObject* o = &gameObject(); o; o = o->ParentObject())
    if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Bounds Collider::bounds() const {
  ColliderWorldShape ws;
  if (!EvaluateWorldShape(ws)) return Bounds(transform().position(), Vector3::zero());
  using K = ColliderWorldShape::Kind;
  auto absv = [](const Vector3& v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); };
  switch (ws.kind) {
    case K::Box: {
      // Each extent sums the absolute world components of the three rotated half axes: half
      // extents (1, 1, 1) turned 45 degrees about y give about (1.414, 1, 1.414).
      const Vector3 ext = absv(ws.rotation * Vector3(ws.halfExtents.x, 0, 0)) +
                          absv(ws.rotation * Vector3(0, ws.halfExtents.y, 0)) +
                          absv(ws.rotation * Vector3(0, 0, ws.halfExtents.z));
      return Bounds(ws.position, ext * 2.0f);
    }
    case K::Sphere: return Bounds(ws.position, Vector3::one() * (2.0f * ws.radius));
    case K::Capsule: {
      // Half the straight part, without the caps: height 2 and radius 0.5 leave 0.5.
      const float half = std::max(0.0f, ws.height * 0.5f - ws.radius);
      const Vector3 ext = absv(ws.rotation * AxisVector(ws.axis)) * half + Vector3::one() * ws.radius;
      return Bounds(ws.position, ext * 2.0f);
    }
    case K::ConvexMesh:
    case K::TriangleMesh: {
      std::vector<Vector3> verts;
      std::vector<int> indices;
      AppendWorldTriangles(verts, indices);
      if (indices.empty()) return Bounds(ws.position, Vector3::zero());
      Bounds b(verts[static_cast<size_t>(indices[0])], Vector3::zero());
      // Growing by index leaves out vertices that no triangle uses. The box starts at the first
      // indexed vertex, because starting at the origin would wrongly include it.
      for (int i : indices) b.Encapsulate(verts[static_cast<size_t>(i)]);
      return b;
    }
  }
  return Bounds(ws.position, Vector3::zero());
}

void Collider::AppendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const {
  ColliderWorldShape ws;
  if (!EvaluateWorldShape(ws)) return;
  using K = ColliderWorldShape::Kind;
  switch (ws.kind) {
    case K::Box: AppendBox(verts, indices, ws.position, ws.rotation, ws.halfExtents); break;
    // A sphere is drawn as a capsule with no straight part; axis 1 then just sets where the poles
    // lie.
    case K::Sphere: AppendCapsule(verts, indices, ws.position, ws.rotation, 1, ws.radius, 0.0f); break;
    case K::Capsule:
      AppendCapsule(verts, indices, ws.position, ws.rotation, ws.axis, ws.radius,
                    std::max(0.0f, ws.height * 0.5f - ws.radius));
      break;
    case K::ConvexMesh:
    case K::TriangleMesh: break;  // MeshCollider appends its own triangles
  }
}

}  // namespace dl
