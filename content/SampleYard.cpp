/*
 * Builds a fenced yard out of boxes around its own origin and shifts the whole of it into place at
 * the end. Fence, sign, path, plots and samples hang under one root object, so they are laid out
 * in yard-local numbers and the last move carries them along. The returned struct hands out the
 * root and four empty points for later content.
 */
#include "content/SampleYard.h"

#include <string>

#include "content/Kit.h"
#include "content/PlayerRig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl::content {

namespace {

constexpr float kFenceHeight = 1.3f;
constexpr float kPostSpacing = 4.0f;
constexpr Color kHazardYellow = Color::FromBytes(235, 190, 40);
constexpr Color kHazardBlack = Color::FromBytes(30, 30, 30);
constexpr Color kPathPlank = Color::FromBytes(140, 104, 68);

// One straight run of fence from a to b (yard-local, on the ground): a collider the height of the fence,
// two rails and posts.
void FenceRun(SceneObject& fence, const std::string& name, Vector3 a, Vector3 b) {
  const Vector3 d = b - a;
  const float length = d.magnitude();
  SceneObject& run = Child(fence, name, (a + b) * 0.5f);
  // The yaw turns the run's local z onto the line from a to b, so the parts below are placed along
  // z alone. The Left run goes along +x: Atan2(28, 0) gives 90 degrees.
  run.transform().SetLocalEulerAngles({0, Mathf::Atan2(d.x, d.z) * Mathf::Rad2Deg, 0});
  run.AddComponent<BoxCollider>(Vector3{0.15f, kFenceHeight, length}, Vector3{0, kFenceHeight * 0.5f, 0});
  Box(run, "RailTop", {0, 1.15f, 0}, {0.08f, 0.12f, length}, palette::Wood, false);
  Box(run, "RailMid", {0, 0.6f, 0}, {0.08f, 0.12f, length}, palette::Wood, false);
  // The + 1 is the post that closes the run: 28 units give 8 posts 4 apart, the 12-unit front runs
  // give 4. A run must be at least kPostSpacing long, because the placing below divides by posts -
  // 1.
  const int posts = static_cast<int>(length / kPostSpacing) + 1;
  for (int i = 0; i < posts; ++i) {
    const float z = -length * 0.5f + length * static_cast<float>(i) / static_cast<float>(posts - 1);
    Box(run, "Post" + std::to_string(i), {0, 0.65f, z}, {0.15f, kFenceHeight, 0.15f}, palette::PostWood, false);
  }
}

void BuildFence(SceneObject& yard) {
  SceneObject& fence = Child(yard, "Fence");
  const float x0 = kYardMinX, x1 = kYardMaxX, z = kYardHalfZ, g = kYardGateHalf;
  FenceRun(fence, "Back", {x0, 0, -z}, {x0, 0, z});
  FenceRun(fence, "Left", {x0, 0, z}, {x1, 0, z});
  FenceRun(fence, "Right", {x0, 0, -z}, {x1, 0, -z});
  FenceRun(fence, "FrontL", {x1, 0, g}, {x1, 0, z});
  FenceRun(fence, "FrontR", {x1, 0, -z}, {x1, 0, -g});
}

// A striped board on two posts beside the gate, facing the track.
void BuildSign(SceneObject& yard) {
  SceneObject& sign = Child(yard, "Sign", {kYardMaxX + 1.0f, 0, kYardGateHalf + 1.8f});
  AddParts(sign, {{"PostL", Shape::Box, {0, 1.0f, -1.1f}, {0.12f, 2.0f, 0.12f}, palette::PostWood},
                  {"PostR", Shape::Box, {0, 1.0f, 1.1f}, {0.12f, 2.0f, 0.12f}, palette::PostWood},
                  {"Board", Shape::Box, {0, 1.9f, 0}, {0.06f, 1.0f, 2.6f}, kHazardYellow, {}, true}});
  // The stripes are centred at x 0.04 and 0.02 thick, so they start at the board's face (x 0.03)
  // and stand out from it towards the track.
  for (int i = 0; i < 4; ++i)
    AddPart(sign, {"Stripe" + std::to_string(i), Shape::Box, {0.04f, 1.9f, -0.9f + 0.6f * static_cast<float>(i)},
                   {0.02f, 1.2f, 0.2f}, kHazardBlack, {45, 0, 0}});
}

}  // namespace

SampleYard BuildSampleYard(Scene& scene, Transform* worldRoot, const std::function<void(Transform& yard)>& fill) {
  SampleYard yard;
  SceneObject& root = scene.CreateObject("SampleYard", worldRoot);
  yard.root = &root;

  BuildFence(root);
  BuildSign(root);
  // From beside the train (world x -3) to the gate.
  const float pathStart = kYardMaxX, pathEnd = -3.0f - kSampleYardOrigin.x;
  // With the yard's origin at world x -40 the planks end at local x 37, so the box is 31 long and
  // centred on 21.5.
  Box(root, "Path", {(pathStart + pathEnd) * 0.5f, 0.015f, 0}, {pathEnd - pathStart, 0.03f, 1.6f}, kPathPlank, false);

  SceneObject& plots = Child(root, "Plots");
  yard.weapons = &Child(plots, "Weapons", {-16, 0, -8});
  yard.targets = &Child(plots, "Targets", {-16, 0, 0});
  yard.enemies = &Child(plots, "Enemies", {-16, 0, 8});
  yard.shops = &Child(plots, "Shops", {-3, 0, 9.5f});

  BuildPickupSamples(scene, &root.transform());
  // The default fill is an empty function, and calling one would throw.
  if (fill) fill(root.transform());
  root.transform().SetLocalPosition(kSampleYardOrigin);
  return yard;
}

}  // namespace dl::content
