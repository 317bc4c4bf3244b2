// Private to engine/nav and the fuzz target: turns a validated GraphData into a Detour navigation mesh.
// Only forward declarations of Detour here; the conversion is in GraphDetour.cpp (standard library and
// Detour only, so the fuzz target compiles it on its own).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/nav/GraphFormat.h"

class dtNavMesh;

namespace dl::nav {

struct DetourMeshDeleter {
  void operator()(dtNavMesh* mesh) const;
};
using DetourMeshPtr = std::unique_ptr<dtNavMesh, DetourMeshDeleter>;

/// Polygon flags: bit n set for area n, so a query's area mask is its include-flags.
inline uint16_t AreaFlag(int area) { return static_cast<uint16_t>(1u << (area & 15)); }

/// Validates the graph again (Detour must never see an unchecked index), then builds the mesh: one Detour
/// tile per graph tile, made by dtCreateNavMeshData. nullptr and a reason on failure.
DetourMeshPtr CreateDetourMesh(const GraphData& graph, std::string& error);

}  // namespace dl::nav
