// Small walkable worlds for the navigation tests: floors, walls, and a fixture that steps frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/nav/NavMeshBuild.h"
#include "support/EngineFixture.h"

namespace dl::test {

/// A floor rectangle at height y, wound so its front faces up (clockwise seen from above).
inline void AddFloor(NavMeshBuildInput& in, float x0, float z0, float x1, float z1, float y = 0.0f,
                     bool faceDown = false) {
  const int b = static_cast<int>(in.verts.size());
  in.verts.insert(in.verts.end(), {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}});
  if (faceDown) in.indices.insert(in.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
  else in.indices.insert(in.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

/// A closed axis-aligned box with outward faces (a wall or a block).
inline void AddBox(NavMeshBuildInput& in, const Vector3& mn, const Vector3& mx) {
  const int b = static_cast<int>(in.verts.size());
  for (int i = 0; i < 8; ++i)
    in.verts.push_back({(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z});
  // Each face as two triangles wound clockwise seen from outside.
  const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces)
    in.indices.insert(in.indices.end(), {b + f[0], b + f[1], b + f[2], b + f[0], b + f[2], b + f[3]});
}

inline NavMeshBuildSettings TestSettings() {
  NavMeshBuildSettings s;
  s.cellSize = 0.25f;
  s.cellHeight = 0.1f;
  return s;
}

inline float PathLength(const std::vector<Vector3>& corners) {
  float d = 0;
  for (size_t i = 1; i < corners.size(); ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
  return d;
}

inline float Flat(const Vector3& a, const Vector3& b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

}  // namespace dl::test
