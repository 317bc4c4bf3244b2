// TrailRenderer: the path its object leaves behind, as a list of points with their age. While
// `emitting`, each step (OnLateUpdate, after tweens moved the object) adds the object's world position
// when it has moved at least minVertexDistance from the last point laid (so a trail standing still fades
// away); points older than `time` seconds of game time are dropped. The window draws the points as a
// strip from startWidth/startColor at the newest point to endWidth/endColor at the oldest. Only enabled
// trails on active objects step.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dl {

struct TrailPoint {
  Vector3 position;
  float age = 0.0f;  // seconds since the point was laid
};

class TrailRenderer : public Behaviour {
 public:
  /// Beyond this many points the oldest are dropped.
  static constexpr int kMaxPoints = 4096;

  float time = 5.0f;  // seconds a point lasts
  float startWidth = 1.0f;
  float endWidth = 0.0f;
  Color startColor = Color::white();
  Color endColor = Color(1, 1, 1, 0);
  float minVertexDistance = 0.1f;
  bool emitting = true;

  int positionCount() const { return static_cast<int>(points_.size()); }
  /// Oldest first; a bad index is logged and gives (0, 0, 0).
  Vector3 GetPosition(int index) const;
  const std::vector<TrailPoint>& points() const { return points_; }
  /// Adds a world-space point now (a non-finite one is logged and skipped).
  void AddPosition(const Vector3& position);
  /// Drops every point; the next step lays a new one where the object is.
  void Clear();

  /// One step of seconds of game time (OnLateUpdate calls it with Time::deltaTime()).
  void Simulate(float seconds);
  void OnLateUpdate() override;

 private:
  std::vector<TrailPoint> points_;
  Vector3 lastLaid_;
  bool hasLast_ = false;
};

}  // namespace dl
