// PathGraph: the scene component that holds the pathfinding graph PathAgents walk on.
//
// PathGraph::active is set by each PathGraph when it is created (OnCreate) and tests false once that
// component is destroyed (a Ref; a scene load clears it with the scene). The graph is fixed in world space.
// DeserializeGraphs reads our graph file (GraphFormat.h): it always clears the current graph first; on
// bad data (truncated, wrong magic or version, bad checksum, an index out of range) it logs one error
// saying why and leaves the graph cleared. Success logs nothing. Agents notice a new or cleared graph by
// themselves and wait while there is none.
//
// The graph follows the scene where it is told to: UpdateGraphs(box) marks the tiles the box reaches (seen
// from above, with the margin a tile's build looks past its sides) and UpdateGraphsFor(tree) does it for
// every standing collider of a tree. Marked tiles are rebuilt a few a frame (kTilesPerFrame, by the
// NavigationSystem before the agents move), first marked first, from the scene as it stands at their
// turn: its standing colliders through updateFilter, with the loaded graph's own settings (updateMaxSlope
// and updateMinRegionArea, which the file does not hold, aside). So a piece put down or moved away is in or
// out of the graph within a few frames, and marking the same tile twice before its turn costs one rebuild.
// A tile's triangles are taken from what the physics world's broadphase finds there, once the world has
// synced (at its next fixed step) after the tile was marked, so the graph never makes the simulation sync
// at another time. Its build (Recast, some milliseconds) runs on a worker thread, and the new tile goes
// into the graph kBuildFrames frames later, waiting for the worker if it has not finished by then, so the
// outcome does not depend on the threads' speed.
// Only the loaded graph's own grid is rebuilt (the span of its tiles), at its height range. Without a graph
// nothing is marked; loading or clearing drops the marks. A tile that fails to build is logged and kept
// as it was. An agent on a rebuilt tile places itself again on the new one.
#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuild.h"
#include "engine/nav/SceneGeometry.h"
#include "engine/scene/Component.h"

namespace dl {

namespace nav {
class NavWorld;
}

class PathGraph final : public Component {
 public:
  static Ref<PathGraph> active;
  static constexpr int kTilesPerFrame = 2;
  static constexpr int kBuildFrames = 2;

  /// What a rebuilt tile is made of (the standing colliders of the scene that pass it).
  nav::GeometryFilter updateFilter;
  /// The walkable slope (degrees) and the smallest region kept (square units) of a rebuilt tile; BuildGraphs
  /// sets them from its settings.
  float updateMaxSlope = 45.0f;
  float updateMinRegionArea = 2.0f;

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

  /// Marks the tiles the box reaches for a rebuild from the scene (ignored without a graph or for a box
  /// that is not finite).
  void UpdateGraphs(const Bounds& bounds);
  /// UpdateGraphs for each standing collider of root's tree as it stands now: call it before the tree
  /// leaves or moves (for where it stood) and after it came or moved (for where it stands).
  void UpdateGraphsFor(const SceneObject& root);
  /// Tiles marked and not in the graph yet (building ones included).
  int pendingUpdates() const { return static_cast<int>(queue_.size() + building_.size()); }
  /// Puts the tiles started kBuildFrames calls ago into the graph, then starts building up to maxTiles
  /// marked tiles; returns how many went into the graph.
  int RunUpdates(int maxTiles);

  /// Engine side: the loaded graph.
  nav::NavWorld& world() { return *world_; }

  void OnCreate() override;
  void OnDestroy() override;

 private:
  struct Build;
  void Loaded();
  void DropUpdates();

  std::unique_ptr<nav::NavWorld> world_;
  // The loaded graph's grid: the span of its tiles and their height range.
  int gridMinX_ = 0, gridMinZ_ = 0, gridMaxX_ = -1, gridMaxZ_ = -1;
  float gridMinY_ = 0, gridMaxY_ = 0;
  std::deque<std::pair<int, int>> queue_;
  // Marked tiles, each with the physics world's sync count when it was last marked.
  std::map<std::pair<int, int>, uint64_t> queued_;
  std::deque<std::unique_ptr<Build>> building_;
  uint64_t runs_ = 0;
};

}  // namespace dl
