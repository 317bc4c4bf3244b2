// The navigation graph data and its file format ("graphs/graph0.bytes", NavMesh::SaveData).
//
// GraphData is a tiled polygon mesh as Recast produces it: for each tile its polygons (up to six
// vertices, quantised to cells from the tile corner), their neighbours across edges, an area per polygon
// and a height detail mesh. It is the safe form we store: the reader checks every index and count in
// it, and only then does GraphDetour.cpp turn it into Detour tiles (Detour trusts its input, so raw
// Detour tile blobs are never read from disk).
//
// File layout, all integers and floats little-endian, no padding:
//
//   header (16 bytes)
//     u32 magic        0x474E4C44, the bytes "DLNG"
//     u32 version      kGraphVersion (1)
//     u32 length       payload bytes that follow the header (the file is exactly 16 + length bytes)
//     u32 crc32        CRC-32 (IEEE 802.3, as zlib) of the payload
//   payload
//     f32 origin[3]            world corner of tile (0, 0)
//     f32 tileWidth, tileDepth  tile size along x and z, world units
//     f32 cellSize, cellHeight  quantisation of the vertices along xz and y
//     f32 walkableHeight, walkableRadius, walkableClimb   the agent the graph was built for
//     u32 vertsPerPoly         3..6
//     u32 tileCount            0..kGraphMaxTiles
//     tileCount times:
//       i32 x, y               tile grid cell (y counts along world z); each pair at most once
//       f32 ymin, ymax         height range; the tile's xz box is origin + (x, y) * tile size
//       u32 vertCount          3..65534
//       u32 polyCount          1..65535
//       u32 detailVertCount    detail vertices
//       u32 detailTriCount     detail triangles
//       u16 verts[vertCount * 3]                 cells: x * cellSize, y * cellHeight, z * cellSize
//       u16 polys[polyCount * 2 * vertsPerPoly]   vertex indices (0xFFFF pads the tail, at least 3 used),
//                                                then per edge: a polygon index, 0x8000 | 0..3 (portal
//                                                to the tile at -x, +z, +x, -z) or 0xFFFF (wall)
//       u8  areas[polyCount]                     0..15
//       u32 detailMeshes[polyCount * 4]          first detail vertex, vertex count (polygon vertices
//                                                first), first triangle, triangle count
//       f32 detailVerts[detailVertCount * 3]     world units
//       u8  detailTris[detailTriCount * 4]       three local vertex indices, then 2 bits per edge
//                                                (bit 0: the edge lies on the polygon outline; every
//                                                polygon needs at least one such edge)
//
// The reader checks the length of every block before reading it, never reads past the end, rejects
// trailing bytes, and reports the first fault as one readable sentence. Then every value is checked as
// Detour will use it: counts and indices in range, numbers finite and near the origin, polygons convex
// (in whole cells) with Recast's winding, each neighbour naming the polygon back across the same edge,
// portals lying on the tile side they lead through, every detail mesh with an outline edge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dl::nav {

inline constexpr uint32_t kGraphMagic = 0x474E4C44u;  // "DLNG" in file order
inline constexpr uint32_t kGraphVersion = 1;
inline constexpr size_t kGraphHeaderSize = 16;
inline constexpr int kGraphMaxVertsPerPoly = 6;
inline constexpr int kGraphMaxAreas = 16;
inline constexpr int kGraphMaxTiles = 1 << 14;
inline constexpr uint16_t kGraphNullIndex = 0xFFFF;
inline constexpr uint16_t kGraphPortalFlag = 0x8000;
/// Bits a 32-bit polygon reference spends on the tile and the polygon; the salt keeps the other 10.
inline constexpr int kGraphMaxRefBits = 22;

struct GraphTile {
  int32_t x = 0, y = 0;
  float ymin = 0, ymax = 0;
  std::vector<uint16_t> verts;
  std::vector<uint16_t> polys;
  std::vector<uint8_t> areas;
  std::vector<uint32_t> detailMeshes;
  std::vector<float> detailVerts;
  std::vector<uint8_t> detailTris;

  int vertCount() const { return static_cast<int>(verts.size() / 3); }
  int polyCount() const { return static_cast<int>(areas.size()); }
};

struct GraphData {
  float origin[3] = {0, 0, 0};
  float tileWidth = 0, tileDepth = 0;
  float cellSize = 0, cellHeight = 0;
  float walkableHeight = 0, walkableRadius = 0, walkableClimb = 0;
  int vertsPerPoly = kGraphMaxVertsPerPoly;
  std::vector<GraphTile> tiles;

  /// World box of a tile; both the builder and the Detour conversion use these so tile edges match exactly.
  void TileBounds(const GraphTile& t, float bmin[3], float bmax[3]) const;
  int polyCount() const;
};

/// CRC-32 (IEEE), as zlib's crc32(0, data, size).
uint32_t Crc32(const uint8_t* data, size_t size);

/// Checks every count, index and number of the data (what Detour would otherwise trust).
bool ValidateGraph(const GraphData& graph, std::string& error);

/// Checks one tile against the graph's grid and agent the way ValidateGraph checks each of its tiles
/// (not whether the graph has room for it).
bool ValidateGraphTile(const GraphData& graph, const GraphTile& tile, std::string& error);

/// The file bytes of a valid graph (see the layout above).
std::vector<uint8_t> EncodeGraph(const GraphData& graph);

/// Reads and validates a file. On failure returns false, leaves out empty and says why in error.
bool DecodeGraph(const uint8_t* data, size_t size, GraphData& out, std::string& error);

}  // namespace dl::nav
