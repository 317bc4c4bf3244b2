// Collecting the static geometry of a scene for a navigation build (NavMesh::BuildFromScene, the
// graph baker).
//
// What counts: every enabled, non-trigger Collider on an active object whose layer is in the mask and
// that physics does not move, i.e. whose attachedRigidbody is none or kinematic (kinematic bodies are
// taken where they stand now). Left out: triggers, dynamic bodies (crates, coal, live ragdolls),
// CharacterControllers, and anything on or under an object with a PathAgent or NavMeshAgent (walkers
// are not ground). Triangles come in world space from Collider::AppendWorldTriangles, facing outwards,
// which is the winding the builder expects (see NavMeshBuild.h).
#pragma once

#include "engine/nav/NavMeshBuild.h"
#include "engine/scene/Layers.h"

namespace dl {
class Scene;
namespace nav {

/// Appends the triangles of the scene's static colliders on layers to out. Returns the colliders used.
int CollectSceneGeometry(const Scene& scene, LayerMask layers, NavMeshBuildInput& out);

}  // namespace nav
}  // namespace dl
