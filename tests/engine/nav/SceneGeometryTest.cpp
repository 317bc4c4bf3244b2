/*
 * Checks which box colliders become navigation-mesh ground, gathered either from the running scene
 * or from one switched-off object tree. The first test sends a table of objects through
 * collection, builds a NavMesh from the triangles and samples it at each box to see whether it
 * counted. The second reads the collected vertices directly, then gathers from the scene to show
 * that the same tree adds nothing there. Both count triangles at 12 a box, so a total tells how
 * many colliders were taken.
 */
#include <gtest/gtest.h>

#include "NavFixture.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/SceneGeometry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace dl::test {
namespace {

using SceneGeometry = EngineTest;

// Leaves out the UI layer, which the "layer not asked for" box is moved to, so that box is refused
// by its layer alone.
constexpr LayerMask kWalk = Layers::kAll & ~Layers::Bit(Layers::UI);

TEST_F(SceneGeometry, OnlyCollidersThatStandStillOnChosenLayersBecomeGround) {
  SceneObject& ground = Make("Ground");
  // The slab is 1 thick, so its top lies at y = 0, and at 80 by 30 it reaches under each box of
  // the table.
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>(Vector3(80, 1, 30));

  enum class Kind {
    Static, BodySwitchedOff, Kinematic, UnderAKinematicBody, Dynamic, Trigger, Disabled, Inactive, OtherLayer,
    UnderAnAgent, LeftOut, UnderLeftOut
  };
  struct Case {
    const char* what;
    Kind kind;
    Vector3 at;
    bool ground;
  };
  const Case cases[] = {
      {"static block", Kind::Static, {-30, 1.5f, -7}, true},
      {"block whose body is switched off", Kind::BodySwitchedOff, {-20, 1.5f, -7}, true},
      {"kinematic deck", Kind::Kinematic, {-10, 1.5f, -7}, false},
      {"rail on a kinematic deck", Kind::UnderAKinematicBody, {0, 1.5f, -7}, false},
      {"dynamic crate", Kind::Dynamic, {10, 1.5f, -7}, false},
      {"trigger", Kind::Trigger, {20, 1.5f, -7}, false},
      {"disabled collider", Kind::Disabled, {30, 1.5f, -7}, false},
      {"inactive object", Kind::Inactive, {-30, 1.5f, 7}, false},
      {"layer not asked for", Kind::OtherLayer, {-20, 1.5f, 7}, false},
      {"part of a bot", Kind::UnderAnAgent, {-10, 1.5f, 7}, false},
      {"left out by the filter", Kind::LeftOut, {0, 1.5f, 7}, false},
      {"under an object left out", Kind::UnderLeftOut, {10, 1.5f, 7}, false},
  };
  for (const Case& c : cases) {
    SceneObject& o = Make(c.what);
    o.transform().SetPosition(c.at);
    auto& box = o.AddComponent<BoxCollider>(Vector3(6, 1, 6));
    // Puts the box under a new parent, so a body, agent or tag on the parent has to be found by
    // looking up from the collider.
    auto under = [&](const char* name) -> SceneObject& {
      SceneObject& parent = Make(name);
      o.transform().SetParent(&parent.transform());
      return parent;
    };
    switch (c.kind) {
      case Kind::BodySwitchedOff: o.AddComponent<Rigidbody>().SetEnabled(false); break;
      case Kind::Kinematic: o.AddComponent<Rigidbody>().SetIsKinematic(true); break;
      case Kind::UnderAKinematicBody: under("Train").AddComponent<Rigidbody>().SetIsKinematic(true); break;
      case Kind::Dynamic: o.AddComponent<Rigidbody>(); break;
      case Kind::Trigger: box.SetIsTrigger(true); break;
      case Kind::Disabled: box.SetEnabled(false); break;
      case Kind::Inactive: o.SetActive(false); break;
      case Kind::OtherLayer: o.SetLayer(Layers::UI); break;
      case Kind::UnderAnAgent: under("Bot").AddComponent<PathAgent>(); break;
      case Kind::LeftOut: o.SetTag("Vehicle"); break;
      case Kind::UnderLeftOut: under("Cart").SetTag("Vehicle"); break;
      case Kind::Static: break;
    }
  }

  nav::GeometryFilter filter;
  filter.layers = kWalk;
  filter.leaveOut = [](const SceneObject& o) { return o.CompareTag("Vehicle"); };
  NavMeshBuildInput input;
  // Three colliders count: the ground slab, the static block and the block whose body is switched
  // off.
  EXPECT_EQ(nav::CollectSceneGeometry(scene(), filter, input), 3);
  EXPECT_EQ(input.triangleCount(), 3 * 12);
  ASSERT_TRUE(NavMesh::Build(input, TestSettings()));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    // A box centred at y = 1.5 has its top at y = 2. The 0.3 search range cannot reach from there
    // to the slab at y = 0, so a hit means the box itself was built in.
    const Vector3 top = c.at + Vector3(0, 0.5f, 0);
    EXPECT_EQ(NavMesh::SamplePosition(top, hit, 0.3f, NavMesh::AllAreas), c.ground);
    // Where a box was left out, the ground under it stays walkable; where it counts, it stands on it.
    EXPECT_EQ(NavMesh::SamplePosition({c.at.x, 0, c.at.z}, hit, 0.3f, NavMesh::AllAreas), !c.ground);
  }
}

TEST_F(SceneGeometry, ASwitchedOffTreeIsTakenAsItWillStandSwitchedOn) {
  // A building that is off until the game shows it: its walls count, what is off inside it does not,
  // nor what the filter leaves out (its gate), nor its bodies.
  SceneObject& building = Make("Building");
  building.transform().SetPosition({100, 0, 0});
  auto part = [&](const char* name, Vector3 at, SceneObject* parent = nullptr) -> SceneObject& {
    SceneObject& p = Make(name, parent ? parent : &building);
    // Places are local to the parent: Tower sits at (0, 2, 4) from Wall, which is (100, 3, 4) in
    // the world.
    p.transform().SetLocalPosition(at);
    p.AddComponent<BoxCollider>(Vector3(2, 2, 2));
    return p;
  };
  SceneObject& wall = part("Wall", {0, 1, 0});
  part("Tower", {0, 2, 4}, &wall);  // under an active child
  part("Lamp", {4, 1, 0}).SetActive(false);
  part("Gate", {8, 1, 0}).SetTag("Gate");
  part("Crate", {12, 1, 0}).AddComponent<Rigidbody>();
  part("Zone", {16, 1, 0}).GetComponent<BoxCollider>()->SetIsTrigger(true);
  // Switched off last, so Lamp is the one part that is off in its own right and the others are off
  // through the building.
  building.SetActive(false);

  nav::GeometryFilter filter;
  filter.leaveOut = [](const SceneObject& o) { return o.CompareTag("Gate"); };
  NavMeshBuildInput tree;
  EXPECT_EQ(nav::CollectTreeGeometry(building, filter, tree), 2);
  // Wall and Tower remain, both at x = 100. The refused parts stand at x = 104 and beyond, so the
  // range check on the vertices below would catch one taken by mistake.
  ASSERT_EQ(tree.triangleCount(), 2 * 12);
  // World space, where the building stands.
  for (const Vector3& v : tree.verts) EXPECT_NEAR(v.x, 100, 1.0f + 1e-4f);

  NavMeshBuildInput whole;
  EXPECT_EQ(nav::CollectSceneGeometry(scene(), filter, whole), 0) << "the scene as it is holds nothing switched on";
}

}  // namespace
}  // namespace dl::test
