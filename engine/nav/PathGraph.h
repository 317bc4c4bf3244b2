// PathGraph: the scene component that holds the pathfinding graph PathAgents walk on.
//
// PathGraph::active is set by each PathGraph when it is created (OnCreate) and tests false once that
// component is destroyed (a Ref; a scene load clears it with the scene). The graph is fixed in world space.
// DeserializeGraphs reads our graph file (GraphFormat.h): it always clears the current graph first; on
// bad data (truncated, wrong magic or version, bad checksum, an index out of range) it logs one error
// saying why and leaves the graph cleared. Success logs nothing. Agents notice a new or cleared graph by
// themselves and wait while there is none.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuild.h"
#include "engine/scene/Component.h"

namespace dl {

namespace nav {
class NavWorld;
}

class PathGraph final : public Component {
 public:
  static Ref<PathGraph> active;

  PathGraph();
  ~PathGraph() override;

  void ClearGraphs();
  bool DeserializeGraphs(const std::vector<uint8_t>& bytes);
  /// The graph as file bytes; empty when none is loaded.
  std::vector<uint8_t> SerializeGraphs() const;
  /// Builds the graph from triangles (tools and tests; the game loads a baked file).
  bool BuildGraphs(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings);

  bool hasGraph() const;
  int tileCount() const;
  int polygonCount() const;
  /// The graph point nearest to position within maxDistance.
  bool GetNearest(const Vector3& position, float maxDistance, Vector3& onGraph) const;

  /// Engine side: the loaded graph.
  nav::NavWorld& world() { return *world_; }

  void OnCreate() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<nav::NavWorld> world_;
};

}  // namespace dl
