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
/// The mesh has room for tiles rebuilt later: up to TileCapacity tiles of up to PolygonCapacity polygons.
DetourMeshPtr CreateDetourMesh(const GraphData& graph, std::string& error);
/// Tiles the mesh of this graph holds at most: its tile count rounded up to a power of two.
int TileCapacity(const GraphData& graph);
/// Polygons a tile of the mesh may have: all that the tile bits leave of a 32-bit reference.
int PolygonCapacity(const GraphData& graph);
/// Detour tile data of a validated tile of graph (dtCreateNavMeshData; the caller owns data, dtFree).
bool CreateDetourTile(const GraphData& graph, const GraphTile& tile, unsigned char*& data, int& size);

}  // namespace dl::nav
