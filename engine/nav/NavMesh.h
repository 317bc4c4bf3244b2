// The engine-wide navigation mesh (NavMeshAgent walks on it) and its queries.
//
// There is one nav mesh per engine. It belongs to the scene: a scene load clears it, so build or load it
// after the scene is up (in the scene builder or a component's OnCreate). Build runs Recast at once
// (see NavMeshBuild.h for what counts as walkable); BuildFromScene collects the static colliders first
// (see SceneGeometry.h). LoadData/SaveData use the graph file format (GraphFormat.h).
// Area masks: bit n selects area n (0..15); AllAreas (-1) selects every area.
// A failed build or load logs an error and leaves the mesh empty; queries on an empty mesh find nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuild.h"
#include "engine/scene/Layers.h"

namespace dl {

struct NavMeshHit {
  Vector3 position{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
  Vector3 normal{0, 1, 0};
  float distance = Mathf::Infinity;
  int mask = 0;  // area bit of the polygon found
  bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMeshPath {
 public:
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
};

class NavMesh {
 public:
  static constexpr int AllAreas = -1;

  /// Replaces the nav mesh with one built from the triangles. False (and an error) when the build fails.
  static bool Build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings);
  /// Builds from the static colliders of the current scene on the given layers.
  static bool BuildFromScene(const NavMeshBuildSettings& settings, LayerMask layers = Layers::kAll);
  static bool LoadData(const std::vector<uint8_t>& bytes);
  /// The current mesh as graph file bytes; empty when there is none.
  static std::vector<uint8_t> SaveData();
  static void Clear();
  static bool hasData();

  /// The nearest point on the mesh within maxDistance of sourcePosition, on an area of areaMask.
  static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
  /// The path between the mesh points near source and target. True with PathComplete or PathPartial
  /// (target unreachable: the path ends at the nearest reachable point); false and PathInvalid when either
  /// end is off the mesh or nothing connects.
  static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
};

}  // namespace dl
