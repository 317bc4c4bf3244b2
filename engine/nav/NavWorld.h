// Private to engine/nav: one loaded graph (a Detour mesh plus its query object) and the few queries the
// agents and the NavMesh facade need, in engine types. Both the engine-wide NavMesh and each PathGraph
// own one. generation() changes on every load and clear, so holders of polygon refs know when to let go.
// Query points must be finite and within 1e6 of the origin; others find nothing.
// Regions: the graph's connected parts (polygons joined by a shared edge, whatever their areas), numbered
// at load. A search never leaves its start's region, so a goal in another one is unreachable: the agents
// aim at the nearest point of their own region instead of searching the whole graph in vain.
// SetTile swaps one tile while the graph is in use (the graph follows what the scene places and moves):
// the polygons of the old tile go away, so holders of refs into it must check IsValid; the generation
// stays, and the regions are numbered again when next asked for (once however many tiles were set).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/GraphFormat.h"

namespace dl::nav {

using PolyRef = uint32_t;  // dtPolyRef without DT_POLYREF64 (checked in NavWorld.cpp)

inline constexpr int kMaxPathPolys = 2048;
inline constexpr int kMaxPathCorners = 512;

/// Detour include-flags for an area mask (-1 or any mask with the low 16 bits set: all areas).
uint16_t AreaMaskToFlags(int areaMask);
bool IsQueryPoint(const Vector3& p);

class NavWorld {
 public:
  /// Path searches run on this world since it was made, and the polygons they took up.
  struct SearchStats {
    uint64_t searches = 0;
    uint64_t polygons = 0;
  };

  NavWorld();
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  /// Validates, builds the Detour mesh and keeps the data. On failure the world is empty and error says why.
  bool Load(GraphData data, std::string& error);
  void Clear();
  bool loaded() const;
  uint32_t generation() const { return generation_; }
  const GraphData& data() const { return data_; }
  /// Puts tile in the place of the graph's tile at its cell (tile.x, tile.y), or adds it there; a tile
  /// without polygons removes the cell's tile. The tile is checked first (GraphFormat's rules, and the
  /// room the mesh was made with: see CreateDetourMesh). False with a reason, the graph unchanged.
  bool SetTile(GraphTile tile, std::string& error);
  /// Counts the tiles set since the world was made.
  uint32_t tileRevision() const { return tileRevision_; }

  /// Nearest polygon within the box center +- halfExtents; false when none.
  bool FindNearest(const Vector3& center, const Vector3& halfExtents, uint16_t flags, PolyRef& ref,
                   Vector3& nearest) const;
  /// The nearest polygon of region within the box (the same nearness as FindNearest); false when none.
  bool FindNearestInRegion(const Vector3& center, const Vector3& halfExtents, uint16_t flags, int region,
                           PolyRef& ref, Vector3& nearest) const;
  /// The region a polygon belongs to; -1 for a bad ref.
  int RegionOf(PolyRef ref) const;
  int regionCount() const;
  /// Corners from start to end (both on their polygons). partial: end not reachable, the path stops at
  /// the reachable point nearest to it. False when no path at all. maxIterations above 0 bounds the
  /// search to that many polygons taken up; a search cut short is partial, to the explored polygon that
  /// looked nearest to end.
  bool FindPath(PolyRef startRef, const Vector3& start, PolyRef endRef, const Vector3& end, uint16_t flags,
                std::vector<Vector3>& corners, bool& partial, int maxIterations = 0);
  /// Slides from `from` towards `to` over the surface, ref follows; out gets the surface height when known.
  bool MoveAlongSurface(PolyRef& ref, const Vector3& from, const Vector3& to, uint16_t flags, Vector3& out);
  bool SurfaceHeight(PolyRef ref, const Vector3& p, float& y) const;
  bool IsValid(PolyRef ref) const;
  /// Area id of a polygon, -1 for a bad ref.
  int AreaOf(PolyRef ref) const;
  const SearchStats& searchStats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  GraphData data_;
  uint32_t generation_ = 0;
  uint32_t tileRevision_ = 0;
  SearchStats stats_;
};

}  // namespace dl::nav
