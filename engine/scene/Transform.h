// Transform: local pose under an optional parent, ordered children, cached world pose.
// Setting any local value dirties the cached world pose of the whole subtree and bumps each node's
// worldVersion(), which the physics, navigation and render layers compare to know what moved; setting
// the value it already has changes nothing.
// Scale is kept per axis; world scale is the product of local scales (no shear).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dl {

enum class Space { World, Self };

/// The engine systems that keep copies of object state and follow its changes (see Transform::AddWatch).
enum class Watcher : uint8_t { Physics = 0, Render = 1 };
inline constexpr int kWatcherCount = 2;

class Transform final : public Component {
 public:
  Transform() = default;

  // ---- local ----
  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

  // ---- world ----
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Vector3 lossyScale() const;
  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }
  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }

  void Translate(const Vector3& d, Space space = Space::Self);
  void Rotate(const Vector3& euler, Space space = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
  void LookAt(const Transform& target) { LookAt(target.position()); }

  // ---- hierarchy ----
  Transform* parent() const { return parent_; }
  /// Reparents (nullptr: to the scene root). worldPositionStays keeps the world pose.
  /// Refused with a warning when it would make a cycle.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  /// nullptr (and a warning) for an index out of range.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// Child by name, or a path of names joined by '/'.
  Transform* Find(std::string_view path) const;
  /// True for this transform itself and for any descendant of parent.
  bool IsChildOf(const Transform& parent) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  /// Increases whenever this node's world pose may have changed.
  uint64_t worldVersion() const { return worldVersion_; }
  /// Set on every change; cleared by whoever reads it (game code's "hasChanged").
  bool hasChanged = true;

  // ---- engine side: change lists ----
  /// A system that keeps a copy of its object's state (physics: the pose and layer; visibility: the pose,
  /// layer and whether it is active) watches the transform: while watched, every change of the world
  /// pose, the object's activity, layer or pending destruction puts it once on that watcher's change list
  /// of the scene (Scene::TakeChanged). Counted per watcher: each AddWatch needs its RemoveWatch.
  void AddWatch(Watcher w) { ++watch_[static_cast<int>(w)]; }
  void RemoveWatch(Watcher w) {
    auto& n = watch_[static_cast<int>(w)];
    if (n > 0) --n;
  }
  bool watched() const { return (watch_[0] | watch_[1]) != 0; }
  /// One pointer of a watcher's own on the transform (its records for it), so the watcher finds them from a
  /// change list without a lookup. The watcher sets and clears it; the transform never reads it.
  void* watchData(Watcher w) const { return watchData_[static_cast<int>(w)]; }
  void SetWatchData(Watcher w, void* data) { watchData_[static_cast<int>(w)] = data; }

 private:
  friend class SceneObject;
  friend class Scene;
  void Dirty();
  void UpdateWorld() const;

  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable bool worldDirty_ = true;
  mutable Matrix4x4 world_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_{1, 1, 1};
  uint64_t worldVersion_ = 1;
  uint16_t watch_[kWatcherCount] = {};
  void* watchData_[kWatcherCount] = {};
  int32_t changedIndex_[kWatcherCount] = {-1, -1};  // slot on each watcher's change list, -1 when not on it
};

}  // namespace dl
