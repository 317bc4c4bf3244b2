// Building a navigation graph with Recast from a triangle soup in world space.
//
// Input: triangles as indices into verts. A triangle is walkable when its front faces up within the
// slope limit; the front is the side from which it winds clockwise (the engine's left-handed
// convention), i.e. where cross(b - a, c - a) points. Triangles are one-sided on purpose: the bottom of a
// box must not become floor. Triangles with an index out of range, an area above 15, or a non-finite
// or huge (> 1e6) coordinate are skipped with one warning for the whole build.
//
// The build is tiled (tileSize cells a side); one tile when the geometry fits. Agents narrower than
// agentRadius keep clear of walls, spaces lower than agentHeight are not walkable, steps up to
// agentMaxClimb are climbed. Regions smaller than minRegionArea are dropped. No local avoidance data,
// no off-mesh links. Building runs on the calling thread and takes time: bake big scenes with the tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

struct NavMeshBuildInput {
  std::vector<Vector3> verts;
  std::vector<int> indices;  // three per triangle
  /// Optional area per triangle (0..15; empty: all area 0). The higher area wins where surfaces meet.
  std::vector<uint8_t> areas;

  void Clear() {
    verts.clear();
    indices.clear();
    areas.clear();
  }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;  // degrees
  float cellSize = 0.2f;        // xz voxel size; smaller is finer and slower
  float cellHeight = 0.1f;      // y voxel size
  int tileSize = 128;           // cells per tile side, 16..1024
  float minRegionArea = 2.0f;   // square world units
};

namespace nav {
struct GraphData;
struct GraphTile;
/// Builds the graph. False with a reason (settings out of range, no triangles, too big) on failure.
bool BuildGraph(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings, GraphData& out,
                std::string& error);
/// Builds tile (x, z) of grid's tile grid from the triangles, as BuildGraph builds each of its tiles, with
/// the tile's height range ymin..ymax (a graph built by BuildGraph gives all its tiles one range). The
/// settings must match the grid (cell size and height, tile size). True with out's polygons, none when
/// nothing in the tile is walkable; false with a reason on failure. Only grid's grid is read (its tiles
/// may be left out), and nothing is logged (bad triangles are skipped silently): it may run on any thread.
bool BuildGraphTile(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings, const GraphData& grid,
                    int x, int z, float ymin, float ymax, GraphTile& out, std::string& error);
}  // namespace nav

}  // namespace dl
