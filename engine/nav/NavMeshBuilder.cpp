// Recast pipeline per tile: rasterise, filter, erode by the agent radius, watershed regions, contours,
// polygons, height detail. The result is our GraphData (see GraphFormat.h), never raw Detour data.
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/nav/GraphFormat.h"
#include "engine/nav/NavMeshBuild.h"

namespace dl::nav {

namespace {

constexpr float kMaxCoordinate = 1.0e6f;
constexpr int kMaxGridTiles = 1 << 22;

class BuildContext final : public rcContext {
 public:
  BuildContext() : rcContext(true) {}
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<size_t>(std::max(0, len)));
  }
};

struct FreeHeightfield { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct FreeCompact { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct FreeContours { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct FreePolyMesh { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct FreeDetail { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

bool InRange(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

bool CheckSettings(const NavMeshBuildSettings& s, std::string& error) {
  if (!InRange(s.agentRadius, 0, 100) || !InRange(s.agentHeight, 0.01f, 100) || !InRange(s.agentMaxClimb, 0, 100)) {
    error = "agent radius, height and climb must be finite, height above 0";
    return false;
  }
  if (!InRange(s.agentMaxSlope, 0, 89.9f)) {
    error = "the agent's maximum slope must lie in 0..89.9 degrees";
    return false;
  }
  if (!InRange(s.cellSize, 0.01f, 100) || !InRange(s.cellHeight, 0.01f, 100)) {
    error = "cell size and cell height must lie in 0.01..100";
    return false;
  }
  if (s.tileSize < 16 || s.tileSize > 1024) {
    error = "the tile size must lie in 16..1024 cells";
    return false;
  }
  if (!InRange(s.minRegionArea, 0, 1.0e6f)) {
    error = "the minimum region area must be finite and not negative";
    return false;
  }
  if (std::ceil(s.agentHeight / s.cellHeight) < 3) {
    error = "the agent height must span at least 3 cell heights";
    return false;
  }
  return true;
}

bool FiniteVertex(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::fabs(v.x) <= kMaxCoordinate &&
         std::fabs(v.y) <= kMaxCoordinate && std::fabs(v.z) <= kMaxCoordinate;
}

}  // namespace

bool BuildGraph(const NavMeshBuildInput& input, const NavMeshBuildSettings& s, GraphData& out, std::string& error) {
  out = GraphData{};
  if (!CheckSettings(s, error)) return false;
  if (input.indices.size() % 3 != 0) {
    error = "the triangle index count " + std::to_string(input.indices.size()) + " is not a multiple of 3";
    return false;
  }
  const int triCount = input.triangleCount();
  if (!input.areas.empty() && static_cast<int>(input.areas.size()) != triCount) {
    error = "the input has " + std::to_string(input.areas.size()) + " areas for " + std::to_string(triCount) +
            " triangles";
    return false;
  }

  // Keep the usable triangles, and mark each walkable (our area + 1; Recast's 0 is "not walkable") or not.
  const int nv = static_cast<int>(input.verts.size());
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  tris.reserve(input.indices.size());
  areas.reserve(static_cast<size_t>(triCount));
  const float walkableY = std::cos(s.agentMaxSlope * Mathf::Deg2Rad);
  int skipped = 0;
  float bmin[3] = {kMaxCoordinate, kMaxCoordinate, kMaxCoordinate};
  float bmax[3] = {-kMaxCoordinate, -kMaxCoordinate, -kMaxCoordinate};
  for (int t = 0; t < triCount; ++t) {
    const int* idx = &input.indices[static_cast<size_t>(t) * 3];
    bool ok = true;
    for (int k = 0; k < 3; ++k) ok = ok && idx[k] >= 0 && idx[k] < nv && FiniteVertex(input.verts[idx[k]]);
    const int area = input.areas.empty() ? 0 : input.areas[t];
    if (!ok || area >= kGraphMaxAreas) {
      ++skipped;
      continue;
    }
    const Vector3& a = input.verts[idx[0]];
    const Vector3& b = input.verts[idx[1]];
    const Vector3& c = input.verts[idx[2]];
    const Vector3 n = Vector3::Cross(b - a, c - a);
    const float len = n.magnitude();
    const bool walkable = len > 0 && n.y / len > walkableY;
    tris.insert(tris.end(), idx, idx + 3);
    areas.push_back(walkable ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA);
    for (const Vector3* v : {&a, &b, &c}) {
      for (int k = 0; k < 3; ++k) {
        bmin[k] = std::min(bmin[k], (*v)[k]);
        bmax[k] = std::max(bmax[k], (*v)[k]);
      }
    }
  }
  if (skipped > 0)
    Log::Warning("NavMesh build: skipped " + std::to_string(skipped) +
                 " triangles with a bad index, area or coordinate");

  out.cellSize = s.cellSize;
  out.cellHeight = s.cellHeight;
  out.walkableHeight = s.agentHeight;
  out.walkableRadius = s.agentRadius;
  out.walkableClimb = s.agentMaxClimb;
  out.vertsPerPoly = kGraphMaxVertsPerPoly;
  out.tileWidth = out.tileDepth = static_cast<float>(s.tileSize) * s.cellSize;
  if (tris.empty()) return true;  // nothing to walk on: a valid, empty graph
  bmax[1] += s.agentHeight;       // headroom above the highest floor
  std::copy(bmin, bmin + 3, out.origin);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = kGraphMaxVertsPerPoly;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = s.cellSize * 6.0f;
  cfg.detailSampleMaxError = s.cellHeight;

  // Heights. Recast puts a surface at the top of its voxel, rounded up, so a floor lies up to one cell
  // high, and its detail mesh adds one more cell. Starting the heightfield half a cell below the lowest
  // point, then reading the polygons back half a cell lower and the detail mesh one and a half cells
  // lower, puts floors at whole cells above the lowest point exactly where they are, any other floor
  // within half a cell.
  const float fieldMinY = bmin[1] - 0.5f * s.cellHeight;
  const float surfaceMinY = fieldMinY - 0.5f * s.cellHeight;
  const float detailDrop = 1.5f * s.cellHeight;

  const float tileWorld = out.tileWidth;
  const int tilesX = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tileWorld)));
  const int tilesZ = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tileWorld)));
  if (static_cast<int64_t>(tilesX) * tilesZ > kMaxGridTiles) {
    error = "the geometry spans " + std::to_string(tilesX) + " x " + std::to_string(tilesZ) +
            " tiles; raise cellSize or tileSize";
    return false;
  }

  // Bucket the triangles by the tiles their box (plus the border) touches.
  std::vector<std::vector<int>> bucket(static_cast<size_t>(tilesX) * tilesZ);
  const float border = static_cast<float>(cfg.borderSize) * s.cellSize;
  for (int t = 0; t < static_cast<int>(areas.size()); ++t) {
    float lo[2] = {kMaxCoordinate, kMaxCoordinate}, hi[2] = {-kMaxCoordinate, -kMaxCoordinate};
    for (int k = 0; k < 3; ++k) {
      const Vector3& v = input.verts[tris[t * 3 + k]];
      lo[0] = std::min(lo[0], v.x);
      hi[0] = std::max(hi[0], v.x);
      lo[1] = std::min(lo[1], v.z);
      hi[1] = std::max(hi[1], v.z);
    }
    const int x0 = std::clamp(static_cast<int>(std::floor((lo[0] - border - bmin[0]) / tileWorld)), 0, tilesX - 1);
    const int x1 = std::clamp(static_cast<int>(std::floor((hi[0] + border - bmin[0]) / tileWorld)), 0, tilesX - 1);
    const int z0 = std::clamp(static_cast<int>(std::floor((lo[1] - border - bmin[2]) / tileWorld)), 0, tilesZ - 1);
    const int z1 = std::clamp(static_cast<int>(std::floor((hi[1] + border - bmin[2]) / tileWorld)), 0, tilesZ - 1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) bucket[static_cast<size_t>(z) * tilesX + x].push_back(t);
  }

  std::vector<float> fverts(static_cast<size_t>(nv) * 3);
  for (int i = 0; i < nv; ++i) {
    fverts[i * 3] = input.verts[i].x;
    fverts[i * 3 + 1] = input.verts[i].y;
    fverts[i * 3 + 2] = input.verts[i].z;
  }

  BuildContext ctx;
  std::vector<int> tileTris;
  std::vector<unsigned char> tileAreas;
  auto fail = [&](const char* step, int x, int z) {
    error = std::string("Recast failed to ") + step + " for tile (" + std::to_string(x) + ", " +
            std::to_string(z) + ")" + (ctx.firstError.empty() ? "" : ": " + ctx.firstError);
    out.tiles.clear();
    return false;
  };
  for (int z = 0; z < tilesZ; ++z) {
    for (int x = 0; x < tilesX; ++x) {
      const std::vector<int>& mine = bucket[static_cast<size_t>(z) * tilesX + x];
      if (mine.empty()) continue;
      GraphTile tile;
      tile.x = x;
      tile.y = z;
      tile.ymin = surfaceMinY;
      tile.ymax = bmax[1];
      out.TileBounds(tile, cfg.bmin, cfg.bmax);
      cfg.bmin[0] -= border;
      cfg.bmin[1] = fieldMinY;
      cfg.bmin[2] -= border;
      cfg.bmax[0] += border;
      cfg.bmax[2] += border;

      tileTris.clear();
      tileAreas.clear();
      for (int t : mine) {
        tileTris.insert(tileTris.end(), &tris[t * 3], &tris[t * 3] + 3);
        tileAreas.push_back(areas[t]);
      }
      std::unique_ptr<rcHeightfield, FreeHeightfield> hf(rcAllocHeightfield());
      if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("create the heightfield", x, z);
      if (!rcRasterizeTriangles(&ctx, fverts.data(), nv, tileTris.data(), tileAreas.data(),
                                static_cast<int>(tileAreas.size()), *hf, cfg.walkableClimb))
        return fail("rasterise the triangles", x, z);
      rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
      rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
      rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

      std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
      if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return fail("compact the heightfield", x, z);
      hf.reset();
      if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erode the walkable area", x, z);
      if (!rcBuildDistanceField(&ctx, *chf)) return fail("build the distance field", x, z);
      if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("build regions", x, z);

      std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
      if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("build contours", x, z);
      if (cset->nconts == 0) continue;
      std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
      if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("build polygons", x, z);
      if (pmesh->npolys == 0) continue;
      std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
      if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("build the detail mesh", x, z);

      const int nvp = pmesh->nvp;
      tile.verts.assign(pmesh->verts, pmesh->verts + pmesh->nverts * 3);
      tile.polys.assign(pmesh->polys, pmesh->polys + pmesh->npolys * 2 * nvp);
      tile.areas.resize(static_cast<size_t>(pmesh->npolys));
      for (int p = 0; p < pmesh->npolys; ++p) {
        const int a = pmesh->areas[p];
        tile.areas[p] = static_cast<uint8_t>(a >= 1 && a <= kGraphMaxAreas ? a - 1 : 0);
      }
      tile.detailMeshes.assign(dmesh->meshes, dmesh->meshes + dmesh->nmeshes * 4);
      tile.detailVerts.assign(dmesh->verts, dmesh->verts + dmesh->nverts * 3);
      for (size_t i = 1; i < tile.detailVerts.size(); i += 3) tile.detailVerts[i] -= detailDrop;
      tile.detailTris.assign(dmesh->tris, dmesh->tris + dmesh->ntris * 4);
      out.tiles.push_back(std::move(tile));
    }
  }
  if (!ValidateGraph(out, error)) {
    error = "the built graph is not usable: " + error;
    out.tiles.clear();
    return false;
  }
  return true;
}

}  // namespace dl::nav
