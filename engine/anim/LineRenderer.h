// LineRenderer: a polyline the window draws, from startWidth/startColor at the first point to
// endWidth/endColor at the last. Points are world positions when useWorldSpace, otherwise local to the
// object (GetWorldPositions converts). It starts with two points, (0, 0, 0) and (0, 0, 1). Indexes are
// checked: a bad one is logged and the call does nothing (GetPosition gives (0, 0, 0)). Drawn only while
// enabled on an active object.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dl {

class LineRenderer : public Behaviour {
 public:
  static constexpr int kMaxPositions = 100000;

  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  bool useWorldSpace = true;
  bool loop = false;  // join the last point back to the first

  int positionCount() const { return static_cast<int>(positions_.size()); }
  /// New points are (0, 0, 0); a negative count is logged and taken as 0.
  void SetPositionCount(int count);
  void SetPosition(int index, const Vector3& position);
  Vector3 GetPosition(int index) const;
  /// Replaces every point (and the count).
  void SetPositions(const std::vector<Vector3>& positions);
  const std::vector<Vector3>& positions() const { return positions_; }
  /// The points in world space, into out (no allocation once out has grown).
  void GetWorldPositions(std::vector<Vector3>& out) const;

 private:
  std::vector<Vector3> positions_{Vector3::zero(), Vector3::forward()};
};

}  // namespace dl
