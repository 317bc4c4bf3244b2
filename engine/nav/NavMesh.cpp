/*
 * Replaces and queries the engine's one nav mesh. Build, BuildFromScene and LoadData clear the
 * NavWorld held by NavigationSystem, make a GraphData from triangles, colliders or bytes, and let
 * LoadBuilt move it into that world; a failure on the way is logged and returned as false. The
 * queries turn the area mask into polygon flags, then snap their points to the mesh with
 * FindNearest before using them. The functions keep no state of their own.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/nav/GraphFormat.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/nav/SceneGeometry.h"

namespace dl {

namespace {
constexpr float kMaxSampleDistance = 1.0e5f;
// Reaches further up and down than sideways, so a path end well above its floor can still snap to
// it.
constexpr Vector3 kPathEndExtents{2, 4, 2};

nav::NavWorld& World() { return Engine::Current().System<NavigationSystem>().navMesh(); }

bool LoadBuilt(nav::GraphData graph, const char* what) {
  std::string error;
  // A graph without tiles is a valid result, so it earns a warning and still goes on to Load.
  if (graph.tiles.empty())
    Log::Warning(std::string(what) + ": no surface is walkable for this agent; the nav mesh is empty");
  if (!World().Load(std::move(graph), error)) {
    Log::Error(std::string(what) + ": " + error + "; the nav mesh is empty");
    return false;
  }
  return true;
}
}  // namespace

bool NavMesh::Build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings) {
  // Clearing before the build means an early return leaves no old mesh behind.
  World().Clear();
  nav::GraphData graph;
  std::string error;
  if (!nav::BuildGraph(input, settings, graph, error)) {
    Log::Error("NavMesh.Build: " + error + "; the nav mesh is empty");
    return false;
  }
  return LoadBuilt(std::move(graph), "NavMesh.Build");
}

bool NavMesh::BuildFromScene(const NavMeshBuildSettings& settings, LayerMask layers) {
  NavMeshBuildInput input;
  nav::CollectSceneGeometry(Engine::Current().scene(), layers, input);
  return Build(input, settings);
}

bool NavMesh::LoadData(const std::vector<uint8_t>& bytes) {
  World().Clear();
  nav::GraphData graph;
  std::string error;
  if (!nav::DecodeGraph(bytes.data(), bytes.size(), graph, error)) {
    Log::Error("NavMesh.LoadData: " + error + "; the nav mesh is empty");
    return false;
  }
  return LoadBuilt(std::move(graph), "NavMesh.LoadData");
}

std::vector<uint8_t> NavMesh::SaveData() {
  nav::NavWorld& w = World();
  return w.loaded() ? nav::EncodeGraph(w.data()) : std::vector<uint8_t>{};
}

void NavMesh::Clear() { World().Clear(); }

bool NavMesh::hasData() { return World().loaded(); }

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = NavMeshHit{};
  nav::NavWorld& w = World();
  const uint16_t flags = nav::AreaMaskToFlags(areaMask);
  // NaN fails every comparison, so the test for a negative distance alone would let it through.
  if (!w.loaded() || flags == 0 || std::isnan(maxDistance) || maxDistance < 0) return false;
  // Turns an infinite maxDistance into finite search extents.
  const float r = std::min(maxDistance, kMaxSampleDistance);
  nav::PolyRef ref = 0;
  Vector3 p;
  if (!w.FindNearest(sourcePosition, {r, r, r}, flags, ref, p)) return false;
  const float d = Vector3::Distance(sourcePosition, p);
  // The extents form a box, whose corners lie beyond maxDistance: with maxDistance 1, a point
  // offset by (0.9, 0, 0.9) is 1.27 away and is refused.
  if (d > maxDistance) return false;
  hit.position = p;
  hit.distance = d;
  const int area = w.AreaOf(ref);
  hit.mask = area >= 0 ? (1 << area) : 0;
  hit.hit = true;
  return true;
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
  path.ClearCorners();
  nav::NavWorld& w = World();
  const uint16_t flags = nav::AreaMaskToFlags(areaMask);
  nav::PolyRef from = 0, to = 0;
  Vector3 a, b;
  if (!w.FindNearest(source, kPathEndExtents, flags, from, a) || !w.FindNearest(target, kPathEndExtents, flags, to, b))
    return false;
  bool partial = false;
  // FindPath writes straight into path.corners, so a failure must clear what it may have left
  // there.
  if (!w.FindPath(from, a, to, b, flags, path.corners, partial)) {
    path.ClearCorners();
    return false;
  }
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

}  // namespace dl
