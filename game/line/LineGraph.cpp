/*
 * Describes the bots' navigation build: one function gives the grid and agent sizes, the other
 * decides what geometry is left out. The gates are gathered once, before the filter is asked about
 * objects.
 */
#include "game/line/LineGraph.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/line/Door.h"
#include "game/line/Loco.h"
#include "game/line/TriggerDeactive.h"

namespace dl {

NavMeshBuildSettings LineGraphSettings() {
  NavMeshBuildSettings s;
  s.agentRadius = 0.35f;
  s.agentHeight = 1.8f;
  s.agentMaxClimb = 0.4f;
  s.agentMaxSlope = 45.0f;
  s.cellSize = 0.2f;
  s.cellHeight = 0.1f;
  s.tileSize = 128;
  return s;
}

nav::GeometryFilter LineGraphFilter(const Scene& scene) {
  std::vector<Ref<SceneObject>> gates;
  for (const TriggerDeactive* entry : scene.FindObjectsOfType<TriggerDeactive>(true))
    if (entry->objFortOff) gates.push_back(entry->objFortOff);
  nav::GeometryFilter filter;
  filter.layers = Layers::kAll & ~Layers::Bit(Layers::UI);
  // The list moves into the closure, so the filter can outlive this call; a gate that appears
  // later is not in it.
  filter.leaveOut = [gates = std::move(gates)](const SceneObject& o) {
    if (o.GetComponent<Loco>() || o.GetComponent<Door>() || o.CompareTag("Enemy")) return true;
    // Gates are known only through their entries, so they are matched by identity.
    return std::any_of(gates.begin(), gates.end(), [&](const Ref<SceneObject>& g) { return g.get() == &o; });
  };
  return filter;
}

}  // namespace dl
