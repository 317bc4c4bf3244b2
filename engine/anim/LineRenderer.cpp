/*
 * Stores the points of a line and hands them out in world space. Every write passes through the
 * count and index checks here, so the list stays within 0 to kMaxPositions points and holds only
 * finite values. Rejected calls are logged with the object's path.
 */
#include "engine/anim/LineRenderer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

namespace {
std::string Where(const LineRenderer& l) { return "LineRenderer on '" + l.gameObject().Path() + "'"; }
}  // namespace

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    Log::Warning(Where(*this) + ": position count " + std::to_string(count) + " is negative; using 0");
    count = 0;
  }
  if (count > kMaxPositions) {
    Log::Warning(Where(*this) + ": position count " + std::to_string(count) + " is too large; using 100000");
    count = kMaxPositions;
  }
  // Points below the new count keep their values; shrinking drops them from the end.
  positions_.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error(Where(*this) + ": SetPosition(" + std::to_string(index) + ") is outside its " +
               std::to_string(positionCount()) + " points; ignored");
    return;
  }
  // A refused point leaves the one already stored at this index as it was.
  if (!position.IsFinite()) {
    Log::Warning(Where(*this) + ": SetPosition(" + std::to_string(index) + ") with a non-finite point; ignored");
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::Error(Where(*this) + ": GetPosition(" + std::to_string(index) + ") is outside its " +
               std::to_string(positionCount()) + " points");
    return Vector3::zero();
  }
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
  // The size is capped while still a size_t, so the cast to int cannot overflow. A longer list is
  // cut to its first 100000 points without a warning.
  SetPositionCount(static_cast<int>(std::min(positions.size(), static_cast<size_t>(kMaxPositions))));
  for (int i = 0; i < positionCount(); ++i) SetPosition(i, positions[static_cast<size_t>(i)]);
}

void LineRenderer::GetWorldPositions(std::vector<Vector3>& out) const {
  out.clear();
  // World points are copied as they are; local ones go through the transform on each call, so they
  // follow the object.
  if (useWorldSpace) {
    out.insert(out.end(), positions_.begin(), positions_.end());
    return;
  }
  const Transform& t = transform();
  for (const Vector3& p : positions_) out.push_back(t.TransformPoint(p));
}

}  // namespace dl
