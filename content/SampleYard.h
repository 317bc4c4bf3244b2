// The sample yard: a fenced test area well off the line, left of the start, where the stand-ins to try
// things on live (the attack zone, the sweeping bullet, pick-ups, a crate, loot, a money bag, a trade zone
// with a display). A path of planks leads from beside the train to its gate; a striped sign stands at the
// gate. The yard rides the first world root, so it stays behind at the start once the line moves on.
//
// Layout (yard-local, +x towards the track; the yard's origin is kSampleYardOrigin in the world):
//   Samples       the pick-ups and the hands rig's stand-ins, around the origin (x -7..4, z -7..5)
//   Fence, Gate   the fence round x -22..6, z -14..14, the gate in its +x side at z -2..2
//   Plots/...     empty points for the content that replaces the stand-ins: Weapons, Targets, Enemies,
//                 Shops; each has about 8 x 8 of free ground around it
//   Sign          the striped board beside the gate; Path  the planks from the track to the gate
#pragma once

#include <functional>

#include "engine/core/Math.h"

namespace dl {
class Scene;
class SceneObject;
class Transform;

namespace content {

/// 35 units left of the start: a newcomer stepping off the deck meets the line, not the fixtures.
inline constexpr Vector3 kSampleYardOrigin{-40.0f, 0.0f, -4.4f};
/// The fence's inner bounds and the gate (yard-local).
inline constexpr float kYardMinX = -22.0f, kYardMaxX = 6.0f, kYardHalfZ = 14.0f, kYardGateHalf = 2.0f;

struct SampleYard {
  SceneObject* root = nullptr;
  /// Where later content goes (yard-local points under root).
  SceneObject* weapons = nullptr;
  SceneObject* targets = nullptr;
  SceneObject* enemies = nullptr;
  SceneObject* shops = nullptr;
};

/// Builds the yard under worldRoot (nullptr: the scene root) with its fence, sign, path, plots and the
/// pick-up samples. fill adds more under the yard's transform while it still stands at the world origin,
/// so builders that place by world position (the hands rig's stand-ins) lay out in yard-local terms;
/// then the yard moves to kSampleYardOrigin.
SampleYard BuildSampleYard(Scene& scene, Transform* worldRoot, const std::function<void(Transform& yard)>& fill = {});

}  // namespace content
}  // namespace dl
