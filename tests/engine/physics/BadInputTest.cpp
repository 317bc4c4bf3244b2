/*
 * Feeds the physics layer broken shapes and numbers and checks that each is warned about, does no
 * harm to the world and can be put right. The first test adds one bad collider per case, steps,
 * queries its place, repairs it and queries again. The others cover a mesh that is only partly
 * bad, and NaN or out-of-range arguments to queries, bodies and the character controller. The
 * captured log is shared state: its counts add up within a test unless it is cleared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "PhysicsFixture.h"
#include "engine/render/Mesh.h"

namespace dl::test {
namespace {

class BadInput : public PhysicsTest {};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Passes the arrays on as given, with no check of indices or vertices, so a test can build a
// broken mesh on purpose.
std::shared_ptr<Mesh> MeshOf(std::vector<Vector3> verts, std::vector<uint32_t> tris) {
  auto m = std::make_shared<Mesh>();
  m->name = "Bad";
  m->vertices = std::move(verts);
  m->triangles = std::move(tris);
  return m;
}

TEST_F(BadInput, BadGeometryIsLoggedOnceAndLeftOutOfTheWorldUntilFixed) {
  struct Case {
    const char* name;
    std::function<void(SceneObject&)> add;  // adds a bad collider at the object's place (the origin)
    // Text looked for in the warning, which ties each case to its own reason and not just to some
    // warning.
    const char* logged;
    std::function<void(SceneObject&)> fix;  // makes it good again
  };
  const Case cases[] = {
      {"zero box size", [](SceneObject& o) { o.AddComponent<BoxCollider>(Vector3{0, 1, 1}); }, "is not positive",
       [](SceneObject& o) { o.GetComponent<BoxCollider>()->SetSize({1, 1, 1}); }},
      {"negative box size", [](SceneObject& o) { o.AddComponent<BoxCollider>(Vector3{1, -2, 1}); }, "is not positive",
       [](SceneObject& o) { o.GetComponent<BoxCollider>()->SetSize({1, 2, 1}); }},
      {"NaN box centre", [](SceneObject& o) { o.AddComponent<BoxCollider>(Vector3{1, 1, 1}, Vector3{kNaN, 0, 0}); },
       "not finite", [](SceneObject& o) { o.GetComponent<BoxCollider>()->SetCenter({0, 0, 0}); }},
      {"zero sphere radius", [](SceneObject& o) { o.AddComponent<SphereCollider>(0.0f); }, "is not positive",
       [](SceneObject& o) { o.GetComponent<SphereCollider>()->SetRadius(0.5f); }},
      {"NaN sphere radius", [](SceneObject& o) { o.AddComponent<SphereCollider>(kNaN); }, "not finite",
       [](SceneObject& o) { o.GetComponent<SphereCollider>()->SetRadius(0.5f); }},
      {"negative capsule height", [](SceneObject& o) { o.AddComponent<CapsuleCollider>(0.5f, -1.0f); },
       "is not positive", [](SceneObject& o) { o.GetComponent<CapsuleCollider>()->SetHeight(2.0f); }},
      {"zero controller radius",
       [](SceneObject& o) { o.AddComponent<CharacterController>().SetRadius(0.0f); }, "is not positive",
       [](SceneObject& o) { o.GetComponent<CharacterController>()->SetRadius(0.5f); }},
      {"zero scale",
       [](SceneObject& o) {
         // A zero on y alone is enough. The scale is set before the collider is added, so the
         // shape is bad from its first moment.
         o.transform().SetLocalScale({1, 0, 1});
         o.AddComponent<BoxCollider>();
       },
       "flattens it", [](SceneObject& o) { o.transform().SetLocalScale({1, 1, 1}); }},
      {"mesh collider without a mesh", [](SceneObject& o) { o.AddComponent<MeshCollider>(); }, "has no mesh",
       [](SceneObject& o) {
         // The triangle lies in the plane z = 0 and is wound to face -z, towards the ray that
         // starts at z = -5. Wound the other way, the check after the fix would miss it.
         o.GetComponent<MeshCollider>()->SetSharedMesh(MeshOf({{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}}, {0, 1, 2}));
       }},
      {"mesh with no triangles", [](SceneObject& o) { o.AddComponent<MeshCollider>(MeshOf({{0, 0, 0}}, {})); },
       "has no triangles",
       [](SceneObject& o) {
         o.GetComponent<MeshCollider>()->SetSharedMesh(MeshOf({{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}}, {0, 1, 2}));
       }},
      {"mesh with only bad indices",
       [](SceneObject& o) { o.AddComponent<MeshCollider>(MeshOf({{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}}, {0, 1, 7})); },
       "no triangle with valid indices",
       [](SceneObject& o) {
         // With three vertices the valid indices are 0 to 2. The bad mesh used 7; this one differs
         // from it in that index alone.
         o.GetComponent<MeshCollider>()->SetSharedMesh(MeshOf({{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}}, {0, 1, 2}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts below expect exactly one warning, so those of earlier cases must go first.
    log.Clear();
    SceneObject& o = MakeObj("Bad");
    c.add(o);
    // Several steps, because a collider that was tried again on each step would log again and
    // break the count of one.
    Steps(3);
    RaycastHit hit;
    // The ray runs from z = -5 to z = 5 through the origin, where the bad collider would stand.
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 10.0f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f));
    EXPECT_EQ(log.Count(LogLevel::Warning, c.logged), 1) << "logged once, with the reason";
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Bad'"), 1) << "naming the object";
    // No step follows the fix: the raycast below has to find the repaired collider straight away.
    c.fix(o);
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 10.0f)) << "back once fixed";
    // Removed and stepped before the next case, which puts its own object at the same place and
    // expects to hit nothing.
    Destroy(o);
    Steps(1);
  }
}

TEST_F(BadInput, AMeshWithSomeBadTrianglesKeepsTheGoodOnesWithOneWarning) {
  SceneObject& o = MakeObj("Partly");
  // Three triangles: 0-1-2 is good, 0-3-1 uses the NaN vertex, and 0-9-1 points past the four
  // vertices. Two are skipped under a single warning, and the good one leaves three indices.
  o.AddComponent<MeshCollider>(MeshOf({{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}, {kNaN, 0, 0}}, {0, 1, 2, 0, 3, 1, 0, 9, 1}));
  Steps(2);
  EXPECT_EQ(log.Count(LogLevel::Warning, "2 triangle(s) with a bad index or vertex were skipped"), 1);
  std::vector<Vector3> verts;
  std::vector<int> indices;
  o.GetComponent<MeshCollider>()->AppendWorldTriangles(verts, indices);
  EXPECT_EQ(indices.size(), 3u);
  // Front faces only: this triangle faces -z (wound clockwise seen from -z).
  EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 10.0f));
  // The same triangle from behind: the ray travels along -z and meets its back.
  EXPECT_FALSE(Physics::Raycast({0, 0, 5}, {0, 0, -1}, 10.0f));
}

TEST_F(BadInput, NonFiniteQueriesAndBodyInputsAreLoggedAndIgnored) {
  Box("Target", {0, 0, 3});
  const Vector3 nan{kNaN, 0, 0};
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(nan, {0, 0, 1}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, nan, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, kNaN));
  EXPECT_TRUE(Physics::RaycastAll(nan, {0, 0, 1}).empty());
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, kNaN, {0, 0, 1}, hit));
  EXPECT_FALSE(Physics::CheckSphere(nan, 1.0f));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, -1.0f).empty());
  // One warning for each of the seven calls above; the negative radius counts as well as the NaN
  // values.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Physics."), 7);
  // Quietly nothing: a zero direction, a zero distance.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 0.0f));
  // The log was not cleared, so an unchanged seven proves that the two calls above added nothing.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Physics."), 7);

  SceneObject& o = Ball("Ball", {10, 0, 0});
  // Without gravity a body that ignores its bad inputs stays exactly where it was made, which
  // allows the exact position check below.
  Rigidbody& rb = Body(o, false, false);
  rb.SetVelocity(nan);
  rb.AddForce(nan, ForceMode::Impulse);
  rb.AddTorque(nan);
  rb.MovePosition(nan);
  rb.SetMass(0.0f);
  rb.SetMass(-1.0f);
  rb.SetDrag(kNaN);
  rb.AddExplosionForce(kNaN, {0, 0, 0}, 5.0f);
  Steps(2);
  // Eight refused calls, eight warnings: velocity, force, torque, move, two masses, drag and
  // explosion. Each setter leaves the old value, so the mass is still 1.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Rigidbody on 'Ball'"), 8);
  EXPECT_FLOAT_EQ(rb.mass(), 1.0f);
  EXPECT_EQ(o.transform().position(), Vector3(10, 0, 0));
  EXPECT_TRUE(rb.velocity().IsFinite());

  SceneObject& player = MakeObj("Player");
  auto& cc = player.AddComponent<CharacterController>();
  // A refused move reports no contact and leaves the transform alone, so the NaN never reaches the
  // position.
  EXPECT_EQ(cc.Move(nan), CollisionFlags::None);
  EXPECT_EQ(log.Count(LogLevel::Warning, "CharacterController on 'Player'"), 1);
  EXPECT_EQ(player.transform().position(), Vector3::zero());
}

}  // namespace
}  // namespace dl::test
