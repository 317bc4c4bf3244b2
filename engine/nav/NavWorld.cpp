#include "engine/nav/NavWorld.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/nav/DetourMath.h"
#include "engine/nav/GraphDetour.h"

namespace dl::nav {

static_assert(std::is_same_v<PolyRef, dtPolyRef>, "PolyRef must match Detour's dtPolyRef");

namespace {
constexpr int kMaxNodes = 8192;
constexpr int kMaxVisited = 16;
constexpr float kMaxCoordinate = 1.0e6f;
constexpr float kMaxExtent = 1.0e5f;

struct FreeQuery {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

dtQueryFilter MakeFilter(uint16_t flags) {
  dtQueryFilter f;
  f.setIncludeFlags(flags);
  f.setExcludeFlags(0);
  return f;
}
}  // namespace

uint16_t AreaMaskToFlags(int areaMask) { return static_cast<uint16_t>(static_cast<uint32_t>(areaMask) & 0xFFFFu); }

bool IsQueryPoint(const Vector3& p) {
  return p.IsFinite() && std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate &&
         std::fabs(p.z) <= kMaxCoordinate;
}

struct NavWorld::Impl {
  DetourMeshPtr mesh;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
  dtPolyRef polys[kMaxPathPolys];
  float straight[kMaxPathCorners * 3];
  unsigned char straightFlags[kMaxPathCorners];
};

NavWorld::NavWorld() : impl_(std::make_unique<Impl>()) {}
NavWorld::~NavWorld() = default;

bool NavWorld::loaded() const { return impl_->query != nullptr; }

void NavWorld::Clear() {
  impl_->query.reset();
  impl_->mesh.reset();
  data_ = GraphData{};
  ++generation_;
}

bool NavWorld::Load(GraphData data, std::string& error) {
  Clear();
  DetourMeshPtr mesh = CreateDetourMesh(data, error);
  if (!mesh) return false;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kMaxNodes))) {
    error = "Detour could not create a query for the graph";
    return false;
  }
  impl_->mesh = std::move(mesh);
  impl_->query = std::move(query);
  data_ = std::move(data);
  ++generation_;
  return true;
}

bool NavWorld::FindNearest(const Vector3& center, const Vector3& halfExtents, uint16_t flags, PolyRef& ref,
                           Vector3& nearest) const {
  ref = 0;
  if (!loaded() || !IsQueryPoint(center) || !halfExtents.IsFinite()) return false;
  float c[3], e[3], pt[3];
  ToDt(center, c);
  ToDt(halfExtents, e);
  for (float& v : e) v = std::clamp(v, 1e-3f, kMaxExtent);
  const dtQueryFilter filter = MakeFilter(flags);
  dtPolyRef r = 0;
  if (dtStatusFailed(impl_->query->findNearestPoly(c, e, &filter, &r, pt)) || r == 0) return false;
  ref = r;
  nearest = FromDt(pt);
  return true;
}

bool NavWorld::FindPath(PolyRef startRef, const Vector3& start, PolyRef endRef, const Vector3& end, uint16_t flags,
                        std::vector<Vector3>& corners, bool& partial) {
  corners.clear();
  partial = false;
  if (!loaded() || !IsValid(startRef) || !IsValid(endRef) || !IsQueryPoint(start) || !IsQueryPoint(end))
    return false;
  float s[3], e[3];
  ToDt(start, s);
  ToDt(end, e);
  const dtQueryFilter filter = MakeFilter(flags);
  int n = 0;
  const dtStatus st = impl_->query->findPath(startRef, endRef, s, e, &filter, impl_->polys, &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  partial = impl_->polys[n - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
  float target[3] = {e[0], e[1], e[2]};
  if (impl_->polys[n - 1] != endRef) impl_->query->closestPointOnPoly(impl_->polys[n - 1], e, target, nullptr);
  int ns = 0;
  const dtStatus ss = impl_->query->findStraightPath(s, target, impl_->polys, n, impl_->straight, impl_->straightFlags,
                                                     nullptr, &ns, kMaxPathCorners, 0);
  if (dtStatusFailed(ss) || ns == 0) return false;
  if (dtStatusDetail(ss, DT_BUFFER_TOO_SMALL)) partial = true;
  corners.reserve(static_cast<size_t>(ns));
  for (int i = 0; i < ns; ++i) corners.push_back(FromDt(&impl_->straight[i * 3]));
  return true;
}

bool NavWorld::MoveAlongSurface(PolyRef& ref, const Vector3& from, const Vector3& to, uint16_t flags, Vector3& out) {
  if (!loaded() || !IsValid(ref) || !IsQueryPoint(from) || !IsQueryPoint(to)) return false;
  float f[3], t[3], res[3];
  ToDt(from, f);
  ToDt(to, t);
  const dtQueryFilter filter = MakeFilter(flags);
  dtPolyRef visited[kMaxVisited];
  int nvisited = 0;
  if (dtStatusFailed(impl_->query->moveAlongSurface(ref, f, t, &filter, res, visited, &nvisited, kMaxVisited)))
    return false;
  if (nvisited > 0) ref = visited[nvisited - 1];
  out = FromDt(res);
  float y = 0;
  if (SurfaceHeight(ref, out, y)) out.y = y;
  return true;
}

bool NavWorld::SurfaceHeight(PolyRef ref, const Vector3& p, float& y) const {
  if (!loaded() || !IsValid(ref) || !IsQueryPoint(p)) return false;
  float pos[3], h = 0;
  ToDt(p, pos);
  if (dtStatusSucceed(impl_->query->getPolyHeight(ref, pos, &h))) {
    y = h;
    return true;
  }
  // On an edge the height test can miss; the closest point on the polygon carries the height too.
  float closest[3];
  if (dtStatusSucceed(impl_->query->closestPointOnPoly(ref, pos, closest, nullptr))) {
    y = closest[1];
    return true;
  }
  return false;
}

bool NavWorld::IsValid(PolyRef ref) const { return ref != 0 && impl_->mesh && impl_->mesh->isValidPolyRef(ref); }

int NavWorld::AreaOf(PolyRef ref) const {
  if (!IsValid(ref)) return -1;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(impl_->mesh->getTileAndPolyByRef(ref, &tile, &poly)) || !poly) return -1;
  return poly->getArea();
}

}  // namespace dl::nav
