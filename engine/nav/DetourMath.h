// Private to engine/nav: conversions between engine vectors and Recast/Detour float triples. Both use
// the same axes (y up), so this is a plain copy; what the left-handed frame changes is only which
// winding faces up, handled where triangles are marked (NavMeshBuilder.cpp).
#pragma once

#include "engine/core/Math.h"

namespace dl::nav {

inline void ToDt(const Vector3& v, float out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
inline Vector3 FromDt(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace dl::nav
