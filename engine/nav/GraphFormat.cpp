// Standard library only: the fuzz target compiles this file on its own.
#include "engine/nav/GraphFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

namespace dl::nav {

namespace {

constexpr float kMaxCoordinate = 1.0e6f;  // keeps Detour's float-to-int quantisation in range
constexpr float kMinCell = 0.01f;
constexpr float kMaxCell = 100.0f;
constexpr uint8_t kAnyBoundaryEdge = 0x01 | 0x04 | 0x10;  // the "boundary" bit of each edge's 2-bit flags

// Each entry is one byte value pushed through eight shift steps of the reflected CRC-32
// polynomial, worked out at compile time. Entry 128, for example, has its only bit reach the
// bottom after seven shifts, so the eighth yields the polynomial itself.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

bool Finite(float v) { return std::isfinite(v); }
// Both limits are inclusive. NaN and infinities fail, so a passing value can be used in arithmetic
// and comparisons without a further check.
bool InRange(float v, float lo, float hi) { return Finite(v) && v >= lo && v <= hi; }

// Bits needed to number n things: 5 gives bit_width(4) = 3, and 8 gives bit_width(7) = 3. Zero has
// to return early, since n - 1 would wrap round to the largest value.
int BitsFor(uint32_t n) {
  // bits of dtNextPow2(n), as dtNavMesh::init computes them
  if (n <= 1) return 0;
  return std::bit_width(n - 1);
}

// ValidateGraphTile cuts this prefix off again by its length, so the two must change together.
std::string Tile(size_t i) { return "tile " + std::to_string(i) + ": "; }

// ---- little-endian writer and checked reader --------------------------------------------------------

class Writer {
 public:
  // Keeps a reference, so the vector has to outlive the writer; bytes are appended after whatever
  // it already holds.
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  // Low byte first whatever the machine's own order: 0x1234 is stored as 34 12.
  void U16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    for (int s = 0; s < 32; s += 8) out_.push_back(static_cast<uint8_t>(v >> s));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  // Stores the bit pattern, so a float comes back exactly as it was, with no rounding through
  // text.
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }

 private:
  std::vector<uint8_t>& out_;
};

// Walks a borrowed byte range. A scalar read checks remaining() before it touches memory and, when
// too little is left, returns false without moving pos_. So pos_ never passes size_, and the
// subtraction in remaining() cannot wrap.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), size_(size) {}
  size_t remaining() const { return size_ - pos_; }
  bool U8(uint8_t& v) {
    if (remaining() < 1) return false;
    v = p_[pos_++];
    return true;
  }
  bool U16(uint16_t& v) {
    if (remaining() < 2) return false;
    v = static_cast<uint16_t>(p_[pos_] | (p_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (remaining() < 4) return false;
    // Widened to unsigned before shifting: a byte of 0x80 or more shifted by 24 as a plain int
    // would run into the sign bit.
    v = static_cast<uint32_t>(p_[pos_]) | (static_cast<uint32_t>(p_[pos_ + 1]) << 8) |
        (static_cast<uint32_t>(p_[pos_ + 2]) << 16) | (static_cast<uint32_t>(p_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool F32(float& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    v = std::bit_cast<float>(u);
    return true;
  }
  /// Reads count elements of elemSize bytes each after checking they are all there.
  template <class T, class ReadOne>
  bool Array(std::vector<T>& out, uint64_t count, uint64_t elemSize, ReadOne one) {
    // Dividing avoids the overflow that count * elemSize could have, and checking before the
    // resize stops a wrong count from asking for huge memory. With 100 bytes left and 4-byte
    // elements, a count above 25 is refused.
    if (count > remaining() / elemSize) return false;
    out.resize(static_cast<size_t>(count));
    for (auto& v : out)
      if (!(this->*one)(v)) return false;
    return true;
  }

 private:
  const uint8_t* p_;
  size_t size_;
  size_t pos_ = 0;
};

// Vertices used by each polygon. A polygon takes 2 * nvp words: nvp vertex indices padded with
// kGraphNullIndex, then nvp neighbour entries, one per edge. ValidateTile needs the counts up
// front, as a polygon may name a neighbour that comes later in the table. The size of polys must
// have been checked before.
std::vector<int> VertCounts(const GraphTile& t, int nvp) {
  std::vector<int> counts(static_cast<size_t>(t.polyCount()));
  for (int p = 0; p < t.polyCount(); ++p) {
    const uint16_t* pv = &t.polys[static_cast<size_t>(p) * 2 * nvp];
    int nv = 0;
    while (nv < nvp && pv[nv] != kGraphNullIndex) ++nv;
    counts[p] = nv;
  }
  return counts;
}

/// Every vertex on the inner side of every edge (in whole cells, so exact), with some area, wound the
/// way Recast winds: (x0, z0) -> (x0, z1) -> (x1, z1) is a right turn. Vertex indices are checked already.
bool Convex(const GraphTile& t, const uint16_t* pv, int nv) {
  // Only x and z matter, as the shape is judged from above. The stored coordinates are whole
  // 16-bit cells, so the 64-bit products below neither round nor overflow.
  auto x = [&](int i) { return static_cast<int64_t>(t.verts[pv[i] * 3]); };
  auto z = [&](int i) { return static_cast<int64_t>(t.verts[pv[i] * 3 + 2]); };
  int64_t area2 = 0;
  for (int j = 0; j < nv; ++j) {
    const int k = (j + 1) % nv;
    // The shoelace sum, twice the signed area. The triangle (0, 0), (0, 1), (1, 1) adds 0, -1 and
    // 0, so -1: negative is the accepted winding.
    area2 += x(j) * z(k) - x(k) * z(j);
    for (int c = 0; c < nv; ++c) {
      const int64_t cross = (x(k) - x(j)) * (z(c) - z(j)) - (z(k) - z(j)) * (x(c) - x(j));
      // Zero is let through, so vertices in line along an edge are fine. A polygon squashed flat
      // onto one line passes this test too, and is then caught by its zero area.
      if (cross > 0) return false;
    }
  }
  return area2 < 0;
}

/// Polygon q (of nvq vertices) has the edge b -> a and names p across it.
bool NamesBack(const GraphTile& t, int nvp, int nvq, int q, int p, uint16_t a, uint16_t b) {
  // Both polygons wind the same way, so they run along a shared edge in opposite directions: if p
  // goes from vertex 4 to 7, q must go from 7 to 4, and that edge's neighbour entry must be p.
  const uint16_t* qv = &t.polys[static_cast<size_t>(q) * 2 * nvp];
  for (int j = 0; j < nvq; ++j)
    if (qv[j] == b && qv[(j + 1) % nvq] == a) return qv[nvp + j] == p;
  return false;
}

// Checks one tile and stops at the first problem, with the reason in error. The order matters:
// table sizes come before anything indexes the tables, and a polygon's vertex indices before its
// shape. The graph's own parameters must be valid already, since this divides by cellSize and
// steps through polys by vertsPerPoly. ti only serves the message.
bool ValidateTile(const GraphData& g, size_t ti, const GraphTile& t, std::string& error) {
  const std::string at = Tile(ti);
  const int nvp = g.vertsPerPoly;
  if (t.x < 0 || t.y < 0 || t.x > 0xFFFF || t.y > 0xFFFF) {
    error = at + "grid cell (" + std::to_string(t.x) + ", " + std::to_string(t.y) + ") is out of range";
    return false;
  }
  // Worked out in double so that large grid numbers do not lose precision. Only the far side needs
  // a check: cell numbers are not negative, so a tile cannot lie below the origin, which
  // ValidateGraph limits.
  const double maxX = static_cast<double>(g.origin[0]) + (static_cast<double>(t.x) + 1.0) * g.tileWidth;
  const double maxZ = static_cast<double>(g.origin[2]) + (static_cast<double>(t.y) + 1.0) * g.tileDepth;
  if (maxX > 2.0 * kMaxCoordinate || maxZ > 2.0 * kMaxCoordinate) {
    error = at + "lies too far from the origin";
    return false;
  }
  // Using ymin as the lower limit for ymax checks their order as well; a flat tile with equal
  // heights passes.
  if (!InRange(t.ymin, -kMaxCoordinate, kMaxCoordinate) || !InRange(t.ymax, t.ymin, kMaxCoordinate)) {
    error = at + "has a bad height range";
    return false;
  }
  if (t.verts.size() % 3 != 0 || t.vertCount() < 3 || t.vertCount() >= 0xFFFF) {
    error = at + "has " + std::to_string(t.verts.size()) + " vertex coordinates (need 3..65534 vertices)";
    return false;
  }
  // Rounded to the nearest cell because the float quotient may fall just short of a whole number.
  // A tile 32 wide with cells of 0.25 has 128, and the vertex check below allows one more, up to
  // 129.
  const long cellsX = std::lround(g.tileWidth / g.cellSize);  // the tile's far sides, in cells
  const long cellsZ = std::lround(g.tileDepth / g.cellSize);
  for (int v = 0; v < t.vertCount(); ++v) {
    if (t.verts[v * 3] > cellsX + 1 || t.verts[v * 3 + 2] > cellsZ + 1) {
      error = at + "vertex " + std::to_string(v) + " lies outside the tile";
      return false;
    }
  }
  const int np = t.polyCount();
  if (np < 1 || np > 0xFFFF) {
    error = at + "has " + std::to_string(np) + " polygons (need 1..65535)";
    return false;
  }
  // The pointers taken into these tables below rely on the exact sizes. With 6 vertices per
  // polygon, 100 polygons need 1200 words in polys and 400 in detailMeshes.
  if (t.polys.size() != static_cast<size_t>(np) * 2 * nvp || t.detailMeshes.size() != static_cast<size_t>(np) * 4) {
    error = at + "polygon tables do not match its polygon count";
    return false;
  }
  if (t.detailVerts.size() % 3 != 0 || t.detailTris.size() % 4 != 0) {
    error = at + "detail tables have a partial entry";
    return false;
  }
  const uint64_t detailVertCount = t.detailVerts.size() / 3;
  const uint64_t detailTriCount = t.detailTris.size() / 4;
  uint64_t uniqueDetail = 0;
  const std::vector<int> counts = VertCounts(t, nvp);
  for (int p = 0; p < np; ++p) {
    const std::string poly = at + "polygon " + std::to_string(p) + " ";
    const uint16_t* pv = &t.polys[static_cast<size_t>(p) * 2 * nvp];
    int nv = 0;
    while (nv < nvp && pv[nv] != kGraphNullIndex) ++nv;
    if (nv < 3) {
      error = poly + "has fewer than 3 vertices";
      return false;
    }
    for (int j = 0; j < nvp; ++j) {
      const uint16_t vi = pv[j];
      const uint16_t nei = pv[nvp + j];
      if (j >= nv) {
        // Unused slots must be null in both halves, so that the vertex count means the same to
        // whoever scans up to the first null.
        if (vi != kGraphNullIndex || nei != kGraphNullIndex) {
          error = poly + "has data after its last vertex";
          return false;
        }
        continue;
      }
      // Has to come before Convex and the portal test, which use these indices to read verts
      // directly.
      if (vi >= t.vertCount()) {
        error = poly + "uses vertex " + std::to_string(vi) + " of " + std::to_string(t.vertCount());
        return false;
      }
      // With the flag set the entry is either null or a portal whose low bits give a side from 0
      // to 3. Without it the entry is the index of another polygon in this tile.
      if (nei & kGraphPortalFlag) {
        if (nei != kGraphNullIndex && (nei & 0x7FFF) > 3) {
          error = poly + "has an unknown portal direction";
          return false;
        }
      } else if (nei >= np || nei == p) {
        error = poly + "names neighbour " + std::to_string(nei) + " of " + std::to_string(np);
        return false;
      }
    }
    // Shape and links as Recast makes them: convex, neighbours on the other side of a shared edge and
    // naming us back, portals on the tile side they lead through. Detour walks these without checks;
    // a polygon that is its own neighbour, for one, sends its raycast round for ever.
    if (!Convex(t, pv, nv)) {
      error = poly + "is not a convex polygon";
      return false;
    }
    for (int j = 0; j < nv; ++j) {
      const uint16_t nei = pv[nvp + j];
      const uint16_t a = pv[j], b = pv[(j + 1) % nv];
      // Null marks an edge with nothing across it, so there is no link to check.
      if (nei == kGraphNullIndex) continue;
      if (nei & kGraphPortalFlag) {
        const int dir = nei & 0x7FFF;
        // Directions 0 and 2 are the low and high x sides, 3 and 1 the low and high z sides. In a
        // tile 128 cells wide, a portal in direction 2 needs both ends of its edge at x = 128.
        const int axis = (dir == 0 || dir == 2) ? 0 : 2;
        const long side = (dir == 0 || dir == 3) ? 0 : (axis == 0 ? cellsX : cellsZ);
        if (t.verts[a * 3 + axis] != side || t.verts[b * 3 + axis] != side) {
          error = poly + "has a portal edge that is not on the tile's side";
          return false;
        }
        continue;
      }
      if (!NamesBack(t, nvp, counts[nei], nei, p, a, b)) {
        error = poly + "and polygon " + std::to_string(nei) + " do not share the edge they link across";
        return false;
      }
    }
    if (t.areas[p] >= kGraphMaxAreas) {
      error = poly + "has area " + std::to_string(t.areas[p]) + " (areas are 0..15)";
      return false;
    }
    const uint32_t* dm = &t.detailMeshes[static_cast<size_t>(p) * 4];
    // Held in 64 bits so that adding a base and a count read from 32-bit fields cannot wrap past
    // the range checks.
    const uint64_t vb = dm[0], ndv = dm[1], tb = dm[2], ntri = dm[3];
    // ndv includes the polygon's own nv vertices, so 8 detail vertices on a 5-sided polygon are 3
    // extra ones. The first comparison must stay in front: it keeps the unsigned ndv - nv from
    // wrapping. Detour holds the extra count in one byte, hence 255.
    if (ndv < static_cast<uint64_t>(nv) || ndv - nv > 255 || vb + ndv > detailVertCount) {
      error = poly + "has a detail vertex range outside the detail vertices";
      return false;
    }
    if (ntri < 1 || ntri > 255 || tb + ntri > detailTriCount) {
      error = poly + "has a detail triangle range outside the detail triangles";
      return false;
    }
    bool boundary = false;
    for (uint64_t k = tb; k < tb + ntri; ++k) {
      const uint8_t* tri = &t.detailTris[static_cast<size_t>(k) * 4];
      // The three corners count from the start of this polygon's own detail range, not from the
      // start of the tile's table.
      if (tri[0] >= ndv || tri[1] >= ndv || tri[2] >= ndv) {
        error = poly + "has a detail triangle with a vertex outside its detail mesh";
        return false;
      }
      boundary = boundary || (tri[3] & kAnyBoundaryEdge) != 0;
    }
    // Detour's closest-point search walks the edges flagged as the polygon's outline and needs one.
    if (!boundary) {
      error = poly + "has a detail mesh without an outline edge";
      return false;
    }
    // Only the extra vertices add up here, because Detour takes the polygon's own corners from the
    // tile's vertices and does not store them again.
    uniqueDetail += ndv - nv;
  }
  if (uniqueDetail > 0xFFFF) {
    error = at + "has more than 65535 detail vertices";
    return false;
  }
  float bmin[3], bmax[3];
  g.TileBounds(t, bmin, bmax);
  // Detail heights and edges may stray a little from the tile's box, so the limit is loose: a 32
  // by 32 tile allows 42 units beyond each side. It still rejects NaN and far-off values.
  const float margin = std::max(g.tileWidth, g.tileDepth) + 10.0f;
  for (size_t i = 0; i < t.detailVerts.size(); ++i) {
    const int axis = static_cast<int>(i % 3);
    const float lo = (axis == 1 ? t.ymin : bmin[axis]) - margin;
    const float hi = (axis == 1 ? t.ymax : bmax[axis]) + margin;
    if (!InRange(t.detailVerts[i], lo, hi)) {
      error = at + "detail vertex " + std::to_string(i / 3) + " lies outside the tile";
      return false;
    }
  }
  return true;
}

}  // namespace

// The sides come from the grid cell, the heights from the tile itself. With origin 0 and width 32,
// cell 2 spans 64 to 96. The far side uses the same expression as the next cell's near side, so
// adjacent tiles meet without a gap from rounding.
void GraphData::TileBounds(const GraphTile& t, float bmin[3], float bmax[3]) const {
  bmin[0] = origin[0] + static_cast<float>(t.x) * tileWidth;
  bmin[1] = t.ymin;
  bmin[2] = origin[2] + static_cast<float>(t.y) * tileDepth;
  bmax[0] = origin[0] + static_cast<float>(t.x + 1) * tileWidth;
  bmax[1] = t.ymax;
  bmax[2] = origin[2] + static_cast<float>(t.y + 1) * tileDepth;
}

// Checks a tile on its own, for which an index would mean nothing. It passes index 0, then
// replaces the "tile 0" at the front of the message with the grid cell, keeping the colon: "tile
// (3, 4): lies too far from the origin". Graph parameters, repeated cells and the reference bit
// budget are left to ValidateGraph.
bool ValidateGraphTile(const GraphData& graph, const GraphTile& tile, std::string& error) {
  if (ValidateTile(graph, 0, tile, error)) return true;
  error = "tile (" + std::to_string(tile.x) + ", " + std::to_string(tile.y) + ")" + error.substr(Tile(0).size() - 2);
  return false;
}

int GraphData::polyCount() const {
  int n = 0;
  for (const auto& t : tiles) n += t.polyCount();
  return n;
}

// The usual CRC-32, starting from all ones and inverted at the end; empty input gives 0.
uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Parameters come first because ValidateTile calculates with them. A graph without tiles is valid.
// On failure error holds the first problem found.
bool ValidateGraph(const GraphData& g, std::string& error) {
  for (float v : g.origin) {
    if (!InRange(v, -kMaxCoordinate, kMaxCoordinate)) {
      error = "the graph origin is not a usable position";
      return false;
    }
  }
  if (!InRange(g.cellSize, kMinCell, kMaxCell) || !InRange(g.cellHeight, kMinCell, kMaxCell)) {
    error = "the cell size must lie in 0.01..100";
    return false;
  }
  // The cell limit keeps vertex coordinates, with their one cell of slack, inside 16 bits.
  if (!InRange(g.tileWidth, g.cellSize, 1.0e5f) || !InRange(g.tileDepth, g.cellSize, 1.0e5f) ||
      g.tileWidth / g.cellSize > 65000.0f || g.tileDepth / g.cellSize > 65000.0f) {
    error = "the tile size must lie between one cell and 65000 cells";
    return false;
  }
  if (!InRange(g.walkableHeight, 0, 1.0e4f) || !InRange(g.walkableRadius, 0, 1.0e4f) ||
      !InRange(g.walkableClimb, 0, 1.0e4f)) {
    error = "the agent size is not a usable number";
    return false;
  }
  if (g.vertsPerPoly < 3 || g.vertsPerPoly > kGraphMaxVertsPerPoly) {
    error = "polygons must have 3..6 vertices, not " + std::to_string(g.vertsPerPoly);
    return false;
  }
  if (g.tiles.size() > static_cast<size_t>(kGraphMaxTiles)) {
    error = "the graph has " + std::to_string(g.tiles.size()) + " tiles (at most " +
            std::to_string(kGraphMaxTiles) + ")";
    return false;
  }
  std::set<std::pair<int32_t, int32_t>> cells;
  uint32_t maxPolys = 1;
  for (size_t i = 0; i < g.tiles.size(); ++i) {
    const GraphTile& t = g.tiles[i];
    if (!ValidateTile(g, i, t, error)) return false;
    // CreateDetourTile puts each tile on layer 0, and Detour refuses a second tile at the same
    // cell and layer.
    if (!cells.insert({t.x, t.y}).second) {
      error = Tile(i) + "repeats grid cell (" + std::to_string(t.x) + ", " + std::to_string(t.y) + ")";
      return false;
    }
    maxPolys = std::max(maxPolys, static_cast<uint32_t>(t.polyCount()));
  }
  // Tile and polygon numbers share the bits of a reference. 100 tiles take 7 bits, so 30000
  // polygons in the largest tile (15 bits) just fit in 22, while 40000 (16 bits) do not.
  if (BitsFor(static_cast<uint32_t>(std::max<size_t>(1, g.tiles.size()))) + BitsFor(maxPolys) > kGraphMaxRefBits) {
    error = "the graph has too many tiles and polygons per tile for 32-bit polygon references";
    return false;
  }
  return true;
}

// Builds the payload first, since the header in front of it carries its length and checksum.
// DecodeGraph reads the fields in this same order, so a change here needs the same change there.
// The graph is written as it stands, without validation.
std::vector<uint8_t> EncodeGraph(const GraphData& g) {
  std::vector<uint8_t> payload;
  Writer w(payload);
  for (float v : g.origin) w.F32(v);
  w.F32(g.tileWidth);
  w.F32(g.tileDepth);
  w.F32(g.cellSize);
  w.F32(g.cellHeight);
  w.F32(g.walkableHeight);
  w.F32(g.walkableRadius);
  w.F32(g.walkableClimb);
  w.U32(static_cast<uint32_t>(g.vertsPerPoly));
  w.U32(static_cast<uint32_t>(g.tiles.size()));
  for (const GraphTile& t : g.tiles) {
    w.I32(t.x);
    w.I32(t.y);
    w.F32(t.ymin);
    w.F32(t.ymax);
    // Only these four counts are stored; the reader derives the table lengths from them and
    // vertsPerPoly.
    w.U32(static_cast<uint32_t>(t.vertCount()));
    w.U32(static_cast<uint32_t>(t.polyCount()));
    w.U32(static_cast<uint32_t>(t.detailVerts.size() / 3));
    w.U32(static_cast<uint32_t>(t.detailTris.size() / 4));
    for (uint16_t v : t.verts) w.U16(v);
    for (uint16_t v : t.polys) w.U16(v);
    for (uint8_t v : t.areas) w.U8(v);
    for (uint32_t v : t.detailMeshes) w.U32(v);
    for (float v : t.detailVerts) w.F32(v);
    for (uint8_t v : t.detailTris) w.U8(v);
  }
  std::vector<uint8_t> out;
  out.reserve(kGraphHeaderSize + payload.size());
  Writer h(out);
  h.U32(kGraphMagic);
  h.U32(kGraphVersion);
  h.U32(static_cast<uint32_t>(payload.size()));
  h.U32(Crc32(payload.data(), payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Checks from the outside in: header, length, checksum, tables, then the meaning of the graph. out
// is emptied at once and filled only at the very end, so a failure leaves an empty graph and a
// reason in error.
bool DecodeGraph(const uint8_t* data, size_t size, GraphData& out, std::string& error) {
  out = GraphData{};
  if (!data && size > 0) {
    error = "no graph data";
    return false;
  }
  if (size < kGraphHeaderSize) {
    error = "the graph data is truncated: " + std::to_string(size) + " bytes, the header alone needs " +
            std::to_string(kGraphHeaderSize);
    return false;
  }
  // The size check above already covers the header, so the results of these four reads can be
  // ignored.
  Reader head(data, kGraphHeaderSize);
  uint32_t magic = 0, version = 0, length = 0, crc = 0;
  head.U32(magic);
  head.U32(version);
  head.U32(length);
  head.U32(crc);
  if (magic != kGraphMagic) {
    error = "the data is not a graph file (wrong magic number)";
    return false;
  }
  if (version != kGraphVersion) {
    error = "graph file version " + std::to_string(version) + " is not supported (this build reads version " +
            std::to_string(kGraphVersion) + ")";
    return false;
  }
  const size_t available = size - kGraphHeaderSize;
  if (length > available) {
    error = "the graph data is truncated: the header announces " + std::to_string(length) +
            " payload bytes, only " + std::to_string(available) + " are present";
    return false;
  }
  if (length < available) {
    error = "the graph data has " + std::to_string(available - length) + " unexpected bytes after its payload";
    return false;
  }
  const uint8_t* payload = data + kGraphHeaderSize;
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION  // let the fuzzer reach the payload checks
  // A match says nothing about whether the graph makes sense; ValidateGraph still has to decide
  // that below.
  if (Crc32(payload, length) != crc) {
    error = "the graph data is corrupt (checksum mismatch)";
    return false;
  }
#else
  (void)crc;
#endif

  Reader r(payload, length);
  GraphData g;
  uint32_t nvp = 0, tileCount = 0;
  bool ok = r.F32(g.origin[0]) && r.F32(g.origin[1]) && r.F32(g.origin[2]) && r.F32(g.tileWidth) &&
            r.F32(g.tileDepth) && r.F32(g.cellSize) && r.F32(g.cellHeight) && r.F32(g.walkableHeight) &&
            r.F32(g.walkableRadius) && r.F32(g.walkableClimb) && r.U32(nvp) && r.U32(tileCount);
  if (!ok) {
    error = "the graph data is truncated inside its parameters";
    return false;
  }
  // ValidateGraph tests this again, but the value is needed before that to work out the length of
  // each polygon table.
  if (nvp < 3 || nvp > static_cast<uint32_t>(kGraphMaxVertsPerPoly)) {
    error = "polygons must have 3..6 vertices, not " + std::to_string(nvp);
    return false;
  }
  g.vertsPerPoly = static_cast<int>(nvp);
  constexpr uint64_t kTileHeaderBytes = 32;
  // A tile header is eight 4-byte fields, so 64 bytes left can hold at most 2 tiles. Testing this
  // before the resize keeps the allocation in proportion to the data.
  if (tileCount > static_cast<uint32_t>(kGraphMaxTiles) || tileCount > r.remaining() / kTileHeaderBytes) {
    error = "the graph data announces " + std::to_string(tileCount) + " tiles, more than it can hold";
    return false;
  }
  g.tiles.resize(tileCount);
  for (uint32_t i = 0; i < tileCount; ++i) {
    GraphTile& t = g.tiles[i];
    uint32_t nverts = 0, npolys = 0, ndverts = 0, ndtris = 0;
    if (!(r.I32(t.x) && r.I32(t.y) && r.F32(t.ymin) && r.F32(t.ymax) && r.U32(nverts) && r.U32(npolys) &&
          r.U32(ndverts) && r.U32(ndtris))) {
      error = Tile(i) + "the graph data is truncated inside the tile header";
      return false;
    }
    // Widened before multiplying so that a large count cannot wrap to a small one: 1000 polygons
    // of up to 6 vertices give 12000 words.
    const uint64_t polyWords = static_cast<uint64_t>(npolys) * 2 * nvp;
    ok = r.Array(t.verts, static_cast<uint64_t>(nverts) * 3, 2, &Reader::U16) &&
         r.Array(t.polys, polyWords, 2, &Reader::U16) && r.Array(t.areas, npolys, 1, &Reader::U8) &&
         r.Array(t.detailMeshes, static_cast<uint64_t>(npolys) * 4, 4, &Reader::U32) &&
         r.Array(t.detailVerts, static_cast<uint64_t>(ndverts) * 3, 4, &Reader::F32) &&
         r.Array(t.detailTris, static_cast<uint64_t>(ndtris) * 4, 1, &Reader::U8);
    if (!ok) {
      error = Tile(i) + "the graph data is truncated inside the tile's tables";
      return false;
    }
  }
  // Leftover bytes mean the counts do not describe the payload, even though each read succeeded.
  if (r.remaining() != 0) {
    error = "the graph payload has " + std::to_string(r.remaining()) + " bytes after its last tile";
    return false;
  }
  if (!ValidateGraph(g, error)) return false;
  out = std::move(g);
  return true;
}

}  // namespace dl::nav
