// Small helpers shared by the collider classes (no Bullet here). Private to engine/physics/*.cpp.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Math.h"

namespace dl::physics_detail {

inline std::string VecText(const Vector3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return buf;
}

inline std::string NumText(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}

/// Stores the reason (when asked) and returns false, for EvaluateWorldShape.
inline bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

inline Vector3 AbsScale(const Vector3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

}  // namespace dl::physics_detail
