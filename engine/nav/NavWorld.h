// Private to engine/nav: one loaded graph (a Detour mesh plus its query object) and the few queries the
// agents and the NavMesh facade need, in engine types. Both the engine-wide NavMesh and each PathGraph
// own one. generation() changes on every load and clear, so holders of polygon refs know when to let go.
// Query points must be finite and within 1e6 of the origin; others find nothing.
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

  /// Nearest polygon within the box center +- halfExtents; false when none.
  bool FindNearest(const Vector3& center, const Vector3& halfExtents, uint16_t flags, PolyRef& ref,
                   Vector3& nearest) const;
  /// Corners from start to end (both on their polygons). partial: end not reachable, the path stops at
  /// the reachable point nearest to it. False when no path at all.
  bool FindPath(PolyRef startRef, const Vector3& start, PolyRef endRef, const Vector3& end, uint16_t flags,
                std::vector<Vector3>& corners, bool& partial);
  /// Slides from `from` towards `to` over the surface, ref follows; out gets the surface height when known.
  bool MoveAlongSurface(PolyRef& ref, const Vector3& from, const Vector3& to, uint16_t flags, Vector3& out);
  bool SurfaceHeight(PolyRef ref, const Vector3& p, float& y) const;
  bool IsValid(PolyRef ref) const;
  /// Area id of a polygon, -1 for a bad ref.
  int AreaOf(PolyRef ref) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  GraphData data_;
  uint32_t generation_ = 0;
};

}  // namespace dl::nav
