/*
 * Decides which renderers the cameras see without testing each one every frame. Entries sit in
 * cells of the x/z plane, cells in blocks, and oversized or non-finite bounds in a loose list;
 * cells and blocks keep a box, a layer mask and counts of active and visible members. Refresh
 * updates an entry and marks it stale. Evaluate then retests just the stale ones if the views are
 * unchanged, or else walks blocks, cells and entries from coarse to fine. Indices tie entries,
 * member slots and renderers together, so they must change in step.
 */
#include "engine/render/VisibilityGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace dl {

namespace {

// Infinite or NaN values have no cell; casting them to an integer would be undefined.
bool FiniteBounds(const Bounds& b) { return b.center.IsFinite() && b.extents.IsFinite(); }

Bounds Union(const Bounds& a, const Bounds& b) {
  const Vector3 mn = Vector3::Min(a.center - a.extents, b.center - b.extents);
  const Vector3 mx = Vector3::Max(a.center + a.extents, b.center + b.extents);
  Bounds u;
  u.center = (mn + mx) * 0.5f;
  u.extents = (mx - mn) * 0.5f;
  return u;
}

// The mask keeps a negative z from sign-extending over x: Key(1, -1) is 0x1FFFFFFFF.
int64_t Key(int64_t x, int64_t z) { return (x << 32) ^ (z & 0xFFFFFFFF); }

}  // namespace

void VisibilityGrid::Add(MeshRenderer& r) {
  if (r.gridIndex_ >= 0) {
    Refresh(r);
    return;
  }
  Entry e;
  e.renderer = &r;
  e.order = ++nextOrder_;
  // Starts from the renderer's own state, so a later decision reports only a real change.
  e.visible = r.visible_;
  r.gridIndex_ = static_cast<int>(entries_.size());
  entries_.push_back(e);
  Refresh(r);
}

void VisibilityGrid::Remove(MeshRenderer& r) {
  const int i = r.gridIndex_;
  if (i < 0 || static_cast<size_t>(i) >= entries_.size() || entries_[static_cast<size_t>(i)].renderer != &r) return;
  // Must run first: the member list still holds i, which is about to name another entry.
  Unplace(i);
  r.gridIndex_ = -1;
  const int last = static_cast<int>(entries_.size()) - 1;
  if (i != last) {
    // The last entry takes the freed index: its renderer and its cell's member slot follow.
    Entry& moved = entries_[static_cast<size_t>(last)];
    MembersOf(moved)[static_cast<size_t>(moved.slot)] = i;
    moved.renderer->gridIndex_ = i;
    entries_[static_cast<size_t>(i)] = moved;
    if (moved.stale) stale_.push_back(i);  // its old index goes with the pop below
  }
  entries_.pop_back();
}

void VisibilityGrid::Refresh(MeshRenderer& r) {
  const int i = r.gridIndex_;
  if (i < 0 || static_cast<size_t>(i) >= entries_.size()) return;
  Entry& e = entries_[static_cast<size_t>(i)];
  const SceneObject& o = r.gameObject();
  const bool active = o.activeInHierarchy() && !o.IsPendingDestroy() && !r.IsPendingDestroy();
  const Bounds bounds = r.bounds();
  const LayerMask bit = Layers::Bit(o.layer());
  const int cell = CellFor(bounds, e.cell);
  MarkStale(i);
  if (e.slot >= 0 && cell >= 0 && cell == e.cell) {
    // Still in its cell (the usual case for something that moves a little every frame): the boxes only
    // grow, which keeps them true, and shrink when a renderer leaves the cell.
    if (e.active) Count(e, -1, e.visible ? -1 : 0);
    // Old values are counted out above and new ones in below, since activity may have flipped;
    // e.visible outlasts inactivity.
    e.active = active;
    e.bounds = bounds;
    e.layerBit = bit;
    if (e.active) Count(e, 1, e.visible ? 1 : 0);
    Grow(e);
    return;
  }
  Unplace(i);
  e.active = active;
  e.bounds = bounds;
  e.layerBit = bit;
  Place(i, cell);
}

void VisibilityGrid::MarkStale(int index) {
  Entry& e = entries_[static_cast<size_t>(index)];
  if (e.stale) return;
  e.stale = true;
  stale_.push_back(index);
}

void VisibilityGrid::Count(const Entry& e, int active, int visible) {
  if (e.cell < 0) return;
  Cell& c = cells_[static_cast<size_t>(e.cell)];
  Block& b = blocks_[static_cast<size_t>(c.block)];
  c.active += active;
  b.active += active;
  c.visible += visible;
  b.visible += visible;
}

int VisibilityGrid::CellFor(const Bounds& b, int hint) {
  // Cells ignore height. A box no wider than a cell reaches at most half a cell past the one
  // holding its centre, which keeps cell boxes tight.
  const bool loose = !FiniteBounds(b) || b.extents.x > kCellSize * 0.5f || b.extents.z > kCellSize * 0.5f;
  if (loose) return -1;
  const auto cx = static_cast<int64_t>(std::floor(b.center.x / kCellSize));
  const auto cz = static_cast<int64_t>(std::floor(b.center.z / kCellSize));
  // Something that moves a little stays in its cell: no lookup.
  if (hint >= 0 && cells_[static_cast<size_t>(hint)].x == cx && cells_[static_cast<size_t>(hint)].z == cz) return hint;
  // The value is the index the new cell will get from the append below, so cells_ must not grow in
  // between.
  auto [it, added] = cellByKey_.try_emplace(Key(cx, cz), static_cast<int>(cells_.size()));
  if (added) {
    // Floor division keeps negative coordinates in whole blocks.
    const int64_t bx = cx >= 0 ? cx / kBlockCells : (cx - kBlockCells + 1) / kBlockCells;
    const int64_t bz = cz >= 0 ? cz / kBlockCells : (cz - kBlockCells + 1) / kBlockCells;
    auto [bt, newBlock] = blockByKey_.try_emplace(Key(bx, bz), static_cast<int>(blocks_.size()));
    if (newBlock) blocks_.emplace_back();
    cells_.emplace_back();
    cells_.back().block = bt->second;
    cells_.back().x = cx;
    cells_.back().z = cz;
    blocks_[static_cast<size_t>(bt->second)].cells.push_back(it->second);
  }
  return it->second;
}

void VisibilityGrid::Grow(const Entry& e) {
  Cell& c = cells_[static_cast<size_t>(e.cell)];
  // A dirty box is skipped because it will be rebuilt from its members anyway. A lone member
  // replaces its cell's box, so a single mover leaves no trail there; the block's box only widens
  // until it is next marked dirty.
  if (!c.boxDirty) {
    c.box = c.members.size() == 1 ? e.bounds : Union(c.box, e.bounds);
    c.layers |= e.layerBit;
  }
  Block& b = blocks_[static_cast<size_t>(c.block)];
  if (!b.boxDirty) {
    b.box = Union(b.box, e.bounds);
    b.layers |= e.layerBit;
  }
}

void VisibilityGrid::Place(int index, int cell) {
  Entry& e = entries_[static_cast<size_t>(index)];
  e.cell = cell;
  if (cell < 0) {
    e.slot = static_cast<int>(loose_.size());
    loose_.push_back(index);
    return;
  }
  Cell& c = cells_[static_cast<size_t>(cell)];
  e.slot = static_cast<int>(c.members.size());
  c.members.push_back(index);
  // A new (or emptied) cell's box is rebuilt from its members when it is next needed.
  if (c.members.size() == 1) {
    c.boxDirty = true;
    blocks_[static_cast<size_t>(c.block)].boxDirty = true;
  }
  Grow(e);
  if (e.active) Count(e, 1, e.visible ? 1 : 0);
}

void VisibilityGrid::Unplace(int index) {
  Entry& e = entries_[static_cast<size_t>(index)];
  if (e.slot < 0) return;
  // Count reads e.cell, so it has to come before the reset at the end.
  if (e.active) Count(e, -1, e.visible ? -1 : 0);
  std::vector<int>& members = MembersOf(e);
  const int last = members.back();
  // The last member fills the hole in constant time; if the entry is itself last, both writes
  // change nothing.
  members[static_cast<size_t>(e.slot)] = last;
  entries_[static_cast<size_t>(last)].slot = e.slot;
  members.pop_back();
  if (e.cell >= 0) {
    // It may have been the renderer that widened the boxes.
    Cell& c = cells_[static_cast<size_t>(e.cell)];
    c.boxDirty = true;
    blocks_[static_cast<size_t>(c.block)].boxDirty = true;
  }
  e.cell = -1;
  e.slot = -1;
}

// One and the same view must both draw the layer and meet the box; with no views nothing is seen.
bool VisibilityGrid::Seen(const Entry& e, std::span<const View> views) const {
  for (const View& v : views)
    if ((v.cullingMask & e.layerBit) != 0 && v.planes.Intersects(e.bounds)) return true;
  return false;
}

void VisibilityGrid::CleanBox(Cell& c) {
  if (!c.boxDirty) return;
  c.boxDirty = false;
  // An empty cell keeps its old box but ends with no layers, which SideOf reports as Outside.
  c.layers = 0;
  for (size_t i = 0; i < c.members.size(); ++i) {
    const Entry& e = entries_[static_cast<size_t>(c.members[i])];
    c.box = i == 0 ? e.bounds : Union(c.box, e.bounds);
    c.layers |= e.layerBit;
  }
}

void VisibilityGrid::CleanBox(Block& b) {
  if (!b.boxDirty) return;
  b.boxDirty = false;
  b.layers = 0;
  bool first = true;
  for (int ci : b.cells) {
    Cell& c = cells_[static_cast<size_t>(ci)];
    if (c.members.empty()) continue;
    CleanBox(c);
    b.box = first ? c.box : Union(b.box, c.box);
    b.layers |= c.layers;
    first = false;
  }
}

VisibilityGrid::Side VisibilityGrid::SideOf(const Bounds& box, LayerMask layers, std::span<const View> views) {
  bool outside = true;
  for (const View& v : views) {
    if ((v.cullingMask & layers) == 0) continue;
    bool partial = false;
    bool out = false;
    for (const Vector4& p : v.planes.planes) {
      // r is the box's reach along the plane's normal and s the signed distance of its centre, on
      // the same scale. For the plane x >= 0 and extents.x of 2, a centre at -3 gives s + r = -1,
      // outside; a centre at -1 gives s + r = 1 and s - r = -3, straddling.
      const float r = std::fabs(p.x) * box.extents.x + std::fabs(p.y) * box.extents.y + std::fabs(p.z) * box.extents.z;
      const float s = p.x * box.center.x + p.y * box.center.y + p.z * box.center.z + p.w;
      if (s + r < 0.0f) {
        out = true;
        break;
      }
      if (s - r < 0.0f) partial = true;
    }
    if (out) continue;
    outside = false;
    // Wholly inside a view that draws every layer in the box: everything in it is seen.
    if (!partial && (v.cullingMask & layers) == layers) return Side::Inside;
  }
  return outside ? Side::Outside : Side::Partial;
}

void VisibilityGrid::Decide(int index, bool visible, std::vector<std::pair<MeshRenderer*, bool>>& changes) {
  Entry& e = entries_[static_cast<size_t>(index)];
  if (e.visible == visible) return;
  e.visible = visible;
  // Callers pass active entries only, which keeps visible counts within active counts.
  Count(e, 0, visible ? 1 : -1);
  changes.emplace_back(e.renderer, visible);
}

void VisibilityGrid::EvaluateCell(Cell& c, Side side, std::span<const View> views,
                                  std::vector<std::pair<MeshRenderer*, bool>>& changes) {
  if (c.active == 0) return;
  // The block was undecided, so the cell's own tighter box gets a try; Inside and Outside carry
  // over from the block without using the box.
  if (side == Side::Partial) {
    CleanBox(c);
    side = SideOf(c.box, c.layers, views);
  }
  // The counts show whether anything can change: a cell wholly in view with 5 active and 5 visible
  // is done without touching its members.
  if (side == Side::Outside && c.visible == 0) return;
  if (side == Side::Inside && c.visible == c.active) return;
  for (int m : c.members) {
    const Entry& e = entries_[static_cast<size_t>(m)];
    if (!e.active) continue;
    bool seen = side == Side::Inside;
    if (side == Side::Partial) {
      seen = Seen(e, views);
      ++testedScratch_;
    }
    Decide(m, seen, changes);
  }
}

bool VisibilityGrid::SameViews(std::span<const View> views) const {
  if (views.size() != lastViews_.size()) return false;
  for (size_t i = 0; i < views.size(); ++i) {
    if (views[i].cullingMask != lastViews_[i].cullingMask) return false;
    for (int k = 0; k < 6; ++k) {
      const Vector4& a = views[i].planes.planes[k];
      const Vector4& b = lastViews_[i].planes.planes[k];
      // Exact comparison: the smallest change in a plane forces the full walk, and so does NaN,
      // which never equals itself.
      if (!(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w)) return false;
    }
  }
  return true;
}

void VisibilityGrid::Evaluate(std::span<const View> views, std::vector<std::pair<MeshRenderer*, bool>>& changes) {
  const size_t first = changes.size();
  testedScratch_ = 0;
  const bool same = SameViews(views);
  for (int i : stale_) {
    // Removals can leave indices past the end.
    if (static_cast<size_t>(i) >= entries_.size()) continue;
    Entry& e = entries_[static_cast<size_t>(i)];
    if (!e.stale) continue;  // listed twice
    e.stale = false;
    // Under the views of the last pass every other renderer's decision stands.
    if (same && e.active) {
      ++testedScratch_;
      Decide(i, Seen(e, views), changes);
    }
  }
  stale_.clear();
  // The full walk covers the active stale entries too, so the loop above only cleared their flags.
  if (!same) {
    EvaluateAll(views, changes);
    lastViews_.assign(views.begin(), views.end());
  }
  lastTested_ = testedScratch_;
  // Report in registration order, as a walk over the renderers would.
  std::sort(changes.begin() + static_cast<std::ptrdiff_t>(first), changes.end(),
            [this](const std::pair<MeshRenderer*, bool>& a, const std::pair<MeshRenderer*, bool>& b) {
              // order survives removals, while entry indices are reshuffled by them.
              return entries_[static_cast<size_t>(a.first->gridIndex_)].order <
                     entries_[static_cast<size_t>(b.first->gridIndex_)].order;
            });
}

void VisibilityGrid::EvaluateAll(std::span<const View> views, std::vector<std::pair<MeshRenderer*, bool>>& changes) {
  for (Block& b : blocks_) {
    if (b.active == 0) continue;
    CleanBox(b);
    const Side side = SideOf(b.box, b.layers, views);
    if (side == Side::Outside && b.visible == 0) continue;
    if (side == Side::Inside && b.visible == b.active) continue;
    for (int ci : b.cells) EvaluateCell(cells_[static_cast<size_t>(ci)], side, views, changes);
  }
  // Loose entries have no shared box to decide them in bulk.
  for (int m : loose_) {
    const Entry& e = entries_[static_cast<size_t>(m)];
    if (!e.active) continue;
    ++testedScratch_;
    Decide(m, Seen(e, views), changes);
  }
}

}  // namespace dl
