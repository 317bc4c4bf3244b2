// VisibilityGrid: the render system's index of mesh renderers for the visibility pass, so a frame's pass
// costs what changed and what the view crosses, not the number of renderers the scene keeps.
//  - Each renderer keeps a copy of its world bounds, layer and whether its object is active (active in the
//    hierarchy and neither it nor its object pending destruction). The copy is refreshed only when told
//    (Refresh: the render system calls it for every renderer whose object the scene lists as changed).
//  - Renderers sit in cells of kCellSize x kCellSize on x/z by their bounds' centre, and cells in blocks of
//    kBlockCells x kBlockCells cells; each cell and block keeps the union of its members' bounds and
//    layers, and how many of its active renderers are visible. Renderers wider than a cell, or with bounds
//    that are not finite, are tested one by one every frame.
//  - Evaluate decides, for every active renderer, visible = its bounds meet the frustum of some view whose
//    culling mask holds its layer (FrustumPlanes::Intersects), exactly as a test of each renderer would:
//    a block or cell wholly outside every view decides all its renderers invisible, one wholly inside a
//    view that takes all its layers decides them visible, and only the renderers of the other cells are
//    tested. It
//    reports the renderers whose decision differs from their state, in registration order, and takes the
//    decisions as their new state. Inactive renderers keep their state and are not reported.
//  - A decision depends only on the renderer's copy and the views, so while the views stay exactly those
//    of the last Evaluate (a still camera), only the renderers refreshed since then are decided again: a
//    still camera over a still crowd costs what moved, not what the view's edges cross.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"

namespace dl {

class MeshRenderer;

class VisibilityGrid {
 public:
  static constexpr float kCellSize = 128.0f;
  static constexpr int kBlockCells = 4;

  struct View {
    FrustumPlanes planes;
    LayerMask cullingMask = 0;
  };

  /// Adds a renderer (its state is read at once); a renderer already in the grid is refreshed.
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  /// Reads the renderer's bounds, layer and activity again.
  void Refresh(MeshRenderer& r);
  /// Appends (renderer, new state) for every active renderer whose visibility changed; see the header.
  void Evaluate(std::span<const View> views, std::vector<std::pair<MeshRenderer*, bool>>& changes);

  int size() const { return static_cast<int>(entries_.size()); }
  /// Renderers tested one by one in the last Evaluate (the rest were decided by their cell, or kept their
  /// decision under the same views).
  int lastTestedCount() const { return lastTested_; }

 private:
  enum class Side : uint8_t { Outside, Inside, Partial };
  struct Entry {
    MeshRenderer* renderer = nullptr;
    uint64_t order = 0;  // registration order, for reporting
    Bounds bounds;
    LayerMask layerBit = 0;
    bool active = false;
    bool visible = false;
    int cell = -1;  // -1: the loose list
    int slot = -1;  // index in the cell's (or the loose list's) members
    bool stale = false;  // refreshed since the last Evaluate (listed in stale_)
  };
  struct Cell {
    std::vector<int> members;  // entry indices
    int64_t x = 0, z = 0;      // the cell's coordinates on the grid
    int block = -1;
    Bounds box;
    LayerMask layers = 0;
    bool boxDirty = true;
    int active = 0;   // active members
    int visible = 0;  // active members that are visible
  };
  struct Block {
    std::vector<int> cells;  // cell indices
    Bounds box;
    LayerMask layers = 0;
    bool boxDirty = true;
    int active = 0;
    int visible = 0;
  };

  /// The cell for bounds (made on first use), or -1 for the loose list; `hint` is the cell to try first.
  int CellFor(const Bounds& b, int hint = -1);
  void Place(int index, int cell);
  void Grow(const Entry& e);
  void Unplace(int index);
  void Decide(int index, bool visible, std::vector<std::pair<MeshRenderer*, bool>>& changes);
  bool Seen(const Entry& e, std::span<const View> views) const;
  static Side SideOf(const Bounds& box, LayerMask layers, std::span<const View> views);
  void CleanBox(Cell& c);
  void CleanBox(Block& b);
  void EvaluateCell(Cell& c, Side side, std::span<const View> views, std::vector<std::pair<MeshRenderer*, bool>>& changes);
  void Count(const Entry& e, int active, int visible);
  void MarkStale(int index);
  bool SameViews(std::span<const View> views) const;
  void EvaluateAll(std::span<const View> views, std::vector<std::pair<MeshRenderer*, bool>>& changes);
  std::vector<int>& MembersOf(const Entry& e) { return e.cell < 0 ? loose_ : cells_[static_cast<size_t>(e.cell)].members; }

  std::vector<Entry> entries_;
  std::vector<Cell> cells_;
  std::vector<Block> blocks_;
  std::unordered_map<int64_t, int> cellByKey_;
  std::unordered_map<int64_t, int> blockByKey_;
  std::vector<int> loose_;
  std::vector<int> stale_;      // entries refreshed since the last Evaluate (may repeat or be out of date)
  std::vector<View> lastViews_;  // the views of the last Evaluate
  uint64_t nextOrder_ = 0;
  int lastTested_ = 0;
  int testedScratch_ = 0;
};

}  // namespace dl
