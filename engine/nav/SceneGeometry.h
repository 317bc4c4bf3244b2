// Collecting the standing geometry of a scene for a navigation build (NavMesh::BuildFromScene, the
// graph baker).
//
// What counts: every enabled, non-trigger Collider on an active object whose layer is in the mask and
// that stands still: no enabled Rigidbody on its object or any parent. A body moves, dynamic by physics
// and kinematic by a script, and carries every collider under it: a vehicle's deck baked where it stood
// would be an island nobody reaches once it has moved. Left out as well: CharacterControllers, anything
// on or under an object with a PathAgent or NavMeshAgent (walkers are not ground), and whatever the
// filter's leaveOut picks, with everything under it. Triangles come in world space from
// Collider::AppendWorldTriangles, facing outwards, which is the winding the builder expects (see
// NavMeshBuild.h).
//
// CollectTreeGeometry takes one tree the same way as it will stand once its root is switched on, where it
// stands now: the root's own state and its parents' do not count, objects switched off inside the tree
// do. For a piece the game shows later at the place it already stands in (a switched-off building).
//
// The forms with a box take only the colliders whose world bounds meet the box seen from above (x and z):
// what a rebuild of one stretch of a graph needs. They ask the physics world's broadphase for the
// candidates (the scene of the current engine; without a physics world they look at every collider), so
// their cost follows what stands there, not the size of the scene; the order is the same. The broadphase
// holds the colliders as of the physics world's last sync (PhysicsWorld::StaticCollidersInBox, which
// leaves the simulation alone): what changed since, it finds only after the next one.
// StandingBounds lists the world bounds of the colliders that count in root's tree as it stands now
// (nothing when root is not active): where a change to that tree can touch a graph.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuild.h"
#include "engine/scene/Layers.h"

namespace dl {
class Scene;
class SceneObject;
namespace nav {

struct GeometryFilter {
  LayerMask layers = Layers::kAll;
  /// True for an object to leave out together with everything under it; empty: nothing more.
  std::function<bool(const SceneObject&)> leaveOut;
};

/// Appends the triangles of the scene's standing colliders on layers to out. Returns the colliders used.
int CollectSceneGeometry(const Scene& scene, LayerMask layers, NavMeshBuildInput& out);
int CollectSceneGeometry(const Scene& scene, const GeometryFilter& filter, NavMeshBuildInput& out);
int CollectSceneGeometry(const Scene& scene, const GeometryFilter& filter, const Bounds& within,
                         NavMeshBuildInput& out);
/// The standing colliders of root's tree as it stands switched on. Returns the colliders used.
int CollectTreeGeometry(const SceneObject& root, const GeometryFilter& filter, NavMeshBuildInput& out);
/// Appends the world bounds of the standing colliders of root's tree as it stands; returns how many.
int StandingBounds(const SceneObject& root, const GeometryFilter& filter, std::vector<Bounds>& out);

}  // namespace nav
}  // namespace dl
