// Standard library and Detour only: the fuzz target compiles this file on its own.
#include "engine/nav/GraphDetour.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <vector>

namespace dl::nav {

// Defined here because the header only forward-declares dtNavMesh; the mesh must go back through
// Detour's own allocator.
void DetourMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {
int BitsFor(unsigned int n) {  // bits of dtNextPow2(n), as dtNavMesh::init counts them
  int bits = 0;
  while ((1u << bits) < n) ++bits;
  return bits;
}
}  // namespace

// Five tiles need 3 bits and give room for 8; an empty graph still gets room for 1.
int TileCapacity(const GraphData& g) { return 1 << BitsFor(static_cast<unsigned int>(std::max<size_t>(1, g.tiles.size()))); }

// With 5 tiles, 3 bits go to the tile and 19 are left, capped at 16: 65536 polygons. With 100
// tiles, 7 bits go and 15 are left: 32768. The largest existing tile sets the lower limit.
int PolygonCapacity(const GraphData& g) {
  int maxPolys = 1;
  for (const GraphTile& t : g.tiles) maxPolys = std::max(maxPolys, t.polyCount());
  // Whatever the tile bits leave of the 22 bits a reference spends on tile and polygon (salt keeps 10).
  const int spare = std::min(16, kGraphMaxRefBits - BitsFor(static_cast<unsigned int>(TileCapacity(g))));
  return std::max(maxPolys, 1 << std::max(0, spare));
}

// The parameters only borrow the tile's tables and the local flags; dtCreateNavMeshData copies
// them into one new block, so nothing here has to outlive the call.
bool CreateDetourTile(const GraphData& g, const GraphTile& t, unsigned char*& data, int& size) {
  std::vector<uint16_t> flags(t.areas.size());
  for (size_t p = 0; p < t.areas.size(); ++p) flags[p] = AreaFlag(t.areas[p]);
  // Zeroed so that the fields not set below, such as the off-mesh connections, read as absent.
  dtNavMeshCreateParams cp{};
  cp.verts = t.verts.data();
  cp.vertCount = t.vertCount();
  cp.polys = t.polys.data();
  cp.polyFlags = flags.data();
  cp.polyAreas = t.areas.data();
  cp.polyCount = t.polyCount();
  cp.nvp = g.vertsPerPoly;
  cp.detailMeshes = t.detailMeshes.data();
  cp.detailVerts = t.detailVerts.data();
  cp.detailVertsCount = static_cast<int>(t.detailVerts.size() / 3);
  cp.detailTris = t.detailTris.data();
  cp.detailTriCount = static_cast<int>(t.detailTris.size() / 4);
  cp.tileX = t.x;
  cp.tileY = t.y;
  cp.tileLayer = 0;
  g.TileBounds(t, cp.bmin, cp.bmax);
  cp.walkableHeight = g.walkableHeight;
  cp.walkableRadius = g.walkableRadius;
  cp.walkableClimb = g.walkableClimb;
  cp.cs = g.cellSize;
  cp.ch = g.cellHeight;
  cp.buildBvTree = true;
  data = nullptr;
  size = 0;
  return dtCreateNavMeshData(&cp, &data, &size);
}

DetourMeshPtr CreateDetourMesh(const GraphData& g, std::string& error) {
  // Comes first because dtCreateNavMeshData follows the indices in the tables without checking
  // them.
  if (!ValidateGraph(g, error)) return nullptr;
  DetourMeshPtr mesh(dtAllocNavMesh());
  if (!mesh) {
    error = "out of memory for the navigation mesh";
    return nullptr;
  }
  dtNavMeshParams params{};
  std::copy(g.origin, g.origin + 3, params.orig);
  params.tileWidth = g.tileWidth;
  params.tileHeight = g.tileDepth;
  params.maxTiles = TileCapacity(g);
  params.maxPolys = PolygonCapacity(g);
  if (dtStatusFailed(mesh->init(&params))) {
    error = "Detour refused the graph parameters";
    return nullptr;
  }
  for (size_t i = 0; i < g.tiles.size(); ++i) {
    unsigned char* data = nullptr;
    int size = 0;
    if (!CreateDetourTile(g, g.tiles[i], data, size)) {
      error = "Detour could not build tile " + std::to_string(i);
      return nullptr;
    }
    // DT_TILE_FREE_DATA hands the block to the mesh only when the tile is added. After a failure
    // it is still ours, hence the dtFree; the tiles added earlier go with the mesh when the smart
    // pointer is destroyed.
    if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      error = "Detour could not add tile " + std::to_string(i);
      return nullptr;
    }
  }
  return mesh;
}

}  // namespace dl::nav
