/*
 * Stores each node's pose relative to its parent and derives the world pose on demand. Local
 * setters drop non-finite or unchanged values, then Dirty marks the whole subtree and informs the
 * scene. World reads go through UpdateWorld, which refreshes dirty ancestors before the node
 * itself. World setters convert into the parent's space and end in the local setters. Reparenting
 * writes the local fields directly and calls Dirty once the links are in place.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace dl {

namespace {
bool Finite(const Vector3& v) { return v.IsFinite(); }
// Exactly the same value (Vector3's == allows a small tolerance, which would swallow slow motion).
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

void Transform::Dirty() {
  Scene& scene = gameObject().scene();
  scene.NoteTransformChanged();
  hasChanged = true;
  ++worldVersion_;
  worldDirty_ = true;
  if (watched()) scene.NoteChanged(*this);
  // The recursion does not stop at children that are already dirty: their versions must still
  // rise, and their watchers must still hear of the change.
  for (Transform* c : children_) c->Dirty();
}

namespace {

// The world pose is rebuilt for every part of whatever moved, each frame: the same arithmetic as
// Matrix4x4::TRS, the matrix product and Quaternion::Normalize, term for term (so the results are the
// same to the bit), with the products by the zeros and ones of an affine matrix left out.

/// q * (s, 0, 0), q * (0, s, 0), q * (0, 0, s): the columns of TRS.
Vector3 RotateX(const Quaternion& q, float s) {
  // Uses v + w*t + q x t with t = 2(q x v), where the zero parts of v drop out. For 90 degrees
  // about z, q is (0, 0, 0.707, 0.707); with s = 2, ty is 2.83 and the result is about (0, 2, 0).
  const float ty = (q.z * s) * 2.0f, tz = -(q.y * s) * 2.0f;
  return {s + (q.y * tz - q.z * ty), ty * q.w - q.x * tz, tz * q.w + q.x * ty};
}
Vector3 RotateY(const Quaternion& q, float s) {
  const float tx = -(q.z * s) * 2.0f, tz = (q.x * s) * 2.0f;
  return {tx * q.w + q.y * tz, s + (q.z * tx - q.x * tz), tz * q.w - q.y * tx};
}
Vector3 RotateZ(const Quaternion& q, float s) {
  const float tx = (q.y * s) * 2.0f, ty = -(q.x * s) * 2.0f;
  return {tx * q.w - q.z * ty, ty * q.w + q.z * tx, s + (q.x * ty - q.y * tx)};
}

Matrix4x4 LocalMatrix(const Vector3& t, const Quaternion& r, const Vector3& s) {
  Matrix4x4 m;
  // The first index of m is the column: three rotated, scaled axes, then the translation.
  const Vector3 cx = RotateX(r, s.x), cy = RotateY(r, s.y), cz = RotateZ(r, s.z);
  m.m[0][0] = cx.x; m.m[0][1] = cx.y; m.m[0][2] = cx.z; m.m[0][3] = 0;
  m.m[1][0] = cy.x; m.m[1][1] = cy.y; m.m[1][2] = cy.z; m.m[1][3] = 0;
  m.m[2][0] = cz.x; m.m[2][1] = cz.y; m.m[2][2] = cz.z; m.m[2][3] = 0;
  m.m[3][0] = t.x;  m.m[3][1] = t.y;  m.m[3][2] = t.z;  m.m[3][3] = 1;
  return m;
}

/// a * b for two affine matrices (bottom row 0, 0, 0, 1).
void MultiplyAffine(const Matrix4x4& a, const Matrix4x4& b, Matrix4x4& r) {
  // r is written while a and b are still being read, so it must not be the same matrix as either.
  for (int c = 0; c < 3; ++c) {
    for (int row = 0; row < 3; ++row)
      r.m[c][row] = a.m[0][row] * b.m[c][0] + a.m[1][row] * b.m[c][1] + a.m[2][row] * b.m[c][2];
    r.m[c][3] = 0;
  }
  // Only this column picks up a's translation. With a parent at x = 10 scaled by 2, a child at
  // local x = 3 lands at 2 * 3 + 10 = 16.
  for (int row = 0; row < 3; ++row)
    r.m[3][row] = a.m[0][row] * b.m[3][0] + a.m[1][row] * b.m[3][1] + a.m[2][row] * b.m[3][2] + a.m[3][row];
  r.m[3][3] = 1;
}

Quaternion NormalizedProduct(const Quaternion& a, const Quaternion& b) {
  const Quaternion q{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                     a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  const float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A product of almost no length cannot be normalized; identity avoids dividing by zero.
  if (m < 1e-12f) return Quaternion::identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

}  // namespace

void Transform::UpdateWorld() const {
  // Dirty marks whole subtrees and a parent is refreshed before its child, so a clean node has
  // clean ancestors and its cache can be used as it is.
  if (!worldDirty_) return;
  if (parent_) {
    parent_->UpdateWorld();
    MultiplyAffine(parent_->world_, LocalMatrix(localPosition_, localRotation_, localScale_), world_);
    worldRotation_ = NormalizedProduct(parent_->worldRotation_, localRotation_);
    // A component-wise product, so it does not carry the skew that a non-uniform parent scale
    // gives a rotated child; world_ does.
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
  } else {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
  // A NaN stored here would spread into the world matrix of every descendant, so the old value is
  // kept.
  if (!Finite(p)) {
    Log::Warning("Transform: ignored a non-finite position for '" + gameObject().name() + "'");
    return;
  }
  if (Same(p, localPosition_)) return;  // nothing moved: watchers hear of nothing
  localPosition_ = p;
  Dirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  if (!q.IsFinite()) {
    Log::Warning("Transform: ignored a non-finite rotation for '" + gameObject().name() + "'");
    return;
  }
  // Normalizing before the comparison makes (0, 0, 0, 2) count as the identity (0, 0, 0, 1), so it
  // does not dirty an unrotated node.
  const Quaternion n = Quaternion::Normalize(q);
  if (n.x == localRotation_.x && n.y == localRotation_.y && n.z == localRotation_.z && n.w == localRotation_.w) return;
  localRotation_ = n;
  Dirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  if (!Finite(s)) {
    Log::Warning("Transform: ignored a non-finite scale for '" + gameObject().name() + "'");
    return;
  }
  if (Same(s, localScale_)) return;
  localScale_ = s;
  Dirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
  // Each part is checked on its own: a refused rotation still leaves the new position applied.
  SetLocalPosition(p);
  SetLocalRotation(q);
}

Vector3 Transform::position() const {
  UpdateWorld();
  return world_.GetPosition();
}
void Transform::SetPosition(const Vector3& p) {
  if (parent_) {
    // Reverses the parent's pose: with the parent at x = 10 scaled by 2, world x = 16 becomes
    // local (16 - 10) / 2 = 3.
    SetLocalPosition(parent_->InverseTransformPoint(p));
  } else {
    SetLocalPosition(p);
  }
}
Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent * local, so local is inverse(parent) * world; the order matters.
  if (parent_) SetLocalRotation(Quaternion::Inverse(parent_->rotation()) * q);
  else SetLocalRotation(q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}
Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}
const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}
Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  // Inverse of T*R*S without a general matrix inverse: S^-1 * R^-1 * (p - t).
  UpdateWorld();
  Vector3 d = Quaternion::Inverse(worldRotation_) * (p - world_.GetPosition());
  // A zero scale has no inverse; using 0 keeps the result finite, so SetLocalPosition does not
  // refuse it.
  auto inv = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
  return {d.x * inv(worldScale_.x), d.y * inv(worldScale_.y), d.z * inv(worldScale_.z)};
}

void Transform::Translate(const Vector3& d, Space space) {
  if (space == Space::World) SetPosition(position() + d);
  else SetPosition(position() + TransformDirection(d));
}
void Transform::Rotate(const Vector3& euler, Space space) {
  Quaternion q = Quaternion::Euler(euler);
  // Multiplying on the right turns about the node's own axes, on the left about the world's.
  if (space == Space::Self) SetLocalRotation(localRotation_ * q);
  else SetRotation(q * rotation());
}
void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  if (space == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  else SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // The offset from the point is turned, then the node itself by the same q, so it keeps the same
  // side towards the point. From (1, 0, 0), 90 degrees about z through the origin leads to (0, 1,
  // 0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}
void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  Vector3 d = worldPosition - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf also accepts the node itself, so self-parenting is refused too. A cycle would make
  // Dirty and UpdateWorld recurse without end.
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Warning("Transform: refused to parent '" + gameObject().name() + "' under its own descendant '" +
                 newParent->gameObject().name() + "'");
    return;
  }
  if (newParent && &newParent->gameObject().scene() != &gameObject().scene()) {
    Log::Warning("Transform: refused to parent across scenes");
    return;
  }
  // The world pose is read while the old parent is still linked; later a dirty cache would be
  // rebuilt against the new one.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  // If false, the local values stay and the node moves to wherever they place it under the new
  // parent.
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * wr);
      Vector3 ps = parent_->lossyScale();
      // World scale 3 under parent scale 2 gives 1.5; under parent scale 0 it stays 3.
      auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
      localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  Dirty();
  gameObject().scene().NoteHierarchyChanged();
  // Comes last because the new parent can change whether this object is active, and links and pose
  // must be final by then.
  gameObject().scene().OnActiveChanged(gameObject());
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}
Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Warning("Transform: child index " + std::to_string(index) + " out of range for '" + gameObject().name() +
                 "'");
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // Takes the first child of that name and never backtracks to a later one with the same name.
    for (Transform* c : cur->children_)
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  // An empty path never leaves this node and gives null, while "Buttons/" still gives Buttons.
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}
bool Transform::IsChildOf(const Transform& p) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &p) return true;
  return false;
}
int Transform::GetSiblingIndex() const {
  if (!parent_) {
    auto roots = gameObject().scene().roots();
    for (size_t i = 0; i < roots.size(); ++i)
      if (&roots[i]->transform() == this) return static_cast<int>(i);
    return 0;
  }
  auto& v = parent_->children_;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}
void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  // Removing first makes index the final position: moving B to 2 in A B C D gives A C B D.
  // Out-of-range values clamp to either end.
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, this);
}
void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}
void Transform::DetachChildren() {
  // SetParent erases from children_, so the loop needs a copy.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace dl
