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

TEST_F(SceneGeometry, StaticAndKinematicCollidersOnChosenLayersBecomeGround) {
  SceneObject& ground = Make("Ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>(Vector3(60, 1, 30));

  enum class Kind { Static, Kinematic, Dynamic, Trigger, Disabled, Inactive, OtherLayer, UnderAnAgent };
  struct Case {
    const char* what;
    Kind kind;
    Vector3 at;
    bool ground;
  };
  const Case cases[] = {
      {"static block", Kind::Static, {-20, 1.5f, -7}, true},
      {"kinematic deck", Kind::Kinematic, {-10, 1.5f, -7}, true},
      {"dynamic crate", Kind::Dynamic, {0, 1.5f, -7}, false},
      {"trigger", Kind::Trigger, {10, 1.5f, -7}, false},
      {"disabled collider", Kind::Disabled, {20, 1.5f, -7}, false},
      {"inactive object", Kind::Inactive, {-20, 1.5f, 7}, false},
      {"layer not asked for", Kind::OtherLayer, {-10, 1.5f, 7}, false},
      {"part of a bot", Kind::UnderAnAgent, {0, 1.5f, 7}, false},
  };
  for (const Case& c : cases) {
    SceneObject& o = Make(c.what);
    o.transform().SetPosition(c.at);
    auto& box = o.AddComponent<BoxCollider>(Vector3(6, 1, 6));
    switch (c.kind) {
      case Kind::Kinematic: o.AddComponent<Rigidbody>().SetIsKinematic(true); break;
      case Kind::Dynamic: o.AddComponent<Rigidbody>(); break;
      case Kind::Trigger: box.SetIsTrigger(true); break;
      case Kind::Disabled: box.SetEnabled(false); break;
      case Kind::Inactive: o.SetActive(false); break;
      case Kind::OtherLayer: o.SetLayer(Layers::UI); break;
      case Kind::UnderAnAgent: {
        SceneObject& bot = Make("Bot");
        bot.AddComponent<PathAgent>();
        o.transform().SetParent(&bot.transform());
        break;
      }
      case Kind::Static: break;
    }
  }

  NavMeshBuildInput input;
  EXPECT_EQ(nav::CollectSceneGeometry(scene(), Layers::kAll & ~Layers::Bit(Layers::UI), input), 3);
  EXPECT_EQ(input.triangleCount(), 3 * 12);
  ASSERT_TRUE(NavMesh::Build(input, TestSettings()));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    const Vector3 top = c.at + Vector3(0, 0.5f, 0);
    EXPECT_EQ(NavMesh::SamplePosition(top, hit, 0.3f, NavMesh::AllAreas), c.ground);
    // Where a box was left out, the ground under it stays walkable; where it counts, it stands on it.
    EXPECT_EQ(NavMesh::SamplePosition({c.at.x, 0, c.at.z}, hit, 0.3f, NavMesh::AllAreas), !c.ground);
  }
}

}  // namespace
}  // namespace dl::test
