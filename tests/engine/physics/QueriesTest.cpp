/*
 * Checks the physics queries (rays, sphere casts, overlaps and the static box lookup) for what
 * they hit, in which order and with what distances. Most tests place a few boxes along +z and
 * query from the origin, so an expected distance is the box's centre less half its depth. Filters
 * by layer and trigger are run through a table against seven queries at once. Many tests change
 * objects and query again without a step, because queries must see the scene as it is now;
 * StaticCollidersInBox is the exception and answers from the last sync.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/render/Mesh.h"

namespace dl::test {
namespace {

class Queries : public PhysicsTest {};

// UseGlobal follows the switch set by SetQueriesHitTriggers; the other two override it for a
// single call.
constexpr auto kUseGlobal = QueryTriggerInteraction::UseGlobal;
constexpr auto kCollide = QueryTriggerInteraction::Collide;
constexpr auto kIgnore = QueryTriggerInteraction::Ignore;

// A closed unit cube as a mesh, front faces out.
std::shared_ptr<Mesh> CubeMesh() {
  auto m = std::make_shared<Mesh>();
  m->name = "Cube";
  // The bits of i choose the corner: bit 0 is x, bit 1 is y and bit 2 is z. Corner 5 is therefore
  // (0.5, -0.5, 0.5).
  for (int i = 0; i < 8; ++i)
    m->vertices.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
  // The corners of each face go round its edge, so the two triangles sharing the first and third
  // corner cover it without overlap.
  const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& f : faces) {
    const int tris[2][3] = {{f[0], f[1], f[2]}, {f[0], f[2], f[3]}};
    for (const auto& t : tris) {
      Vector3 a = m->vertices[t[0]], b = m->vertices[t[1]], c = m->vertices[t[2]];
      // The cube is centred on the origin, so a triangle's midpoint also points outwards and the
      // sign of the dot product tells which way the winding faces. For 0, 2, 6 on the -x side the
      // cross product is (1, 0, 0) and the midpoint's x is -0.5, giving -0.5, so the last two
      // corners are swapped to 0, 6, 2.
      const bool outward = Vector3::Dot(Vector3::Cross(b - a, c - a), (a + b + c) / 3.0f) > 0;
      m->triangles.push_back(static_cast<uint32_t>(t[0]));
      m->triangles.push_back(static_cast<uint32_t>(outward ? t[1] : t[2]));
      m->triangles.push_back(static_cast<uint32_t>(outward ? t[2] : t[1]));
    }
  }
  return m;
}

TEST_F(Queries, RaycastReportsTheNearestHitWithPointNormalAndDistance) {
  // The farther box is made first, so the nearest hit cannot come from creation order.
  Box("Far", {0, 0, 10});
  Box("Near", {0, 0, 5});
  RaycastHit hit;
  // The direction has length 2 and the distance is still 4.5, so distances are in world units and
  // not in multiples of the direction.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "Near");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.0f)) << "beyond maxDistance";
  EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 4.6f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit));
}

TEST_F(Queries, EveryQueryFollowsTheLayerMaskAndTheTriggerMode) {
  SceneObject& target = Box("Target", {0, 0, 3});
  auto& col = *target.GetComponent<BoxCollider>();
  using Query = std::function<bool(LayerMask, QueryTriggerInteraction)>;
  // Brings each query down to a yes or no, so that one table of expectations fits them all.
  struct Named {
    const char* name;
    Query hits;
  };
  const Vector3 o{0, 0, 0}, fwd{0, 0, 1}, at{0, 0, 3};
  const Named queries[] = {
      {"Raycast", [&](LayerMask m, QueryTriggerInteraction q) { return Physics::Raycast(o, fwd, 10.0f, m, q); }},
      {"RaycastAll", [&](LayerMask m, QueryTriggerInteraction q) { return !Physics::RaycastAll(o, fwd, 10.0f, m, q).empty(); }},
      {"RaycastNonAlloc",
       [&](LayerMask m, QueryTriggerInteraction q) {
         // Room for two, so an object reported twice would show up as a count other than one.
         RaycastHit buf[2];
         return Physics::RaycastNonAlloc(Ray(o, fwd), buf, 2, 10.0f, m, q) == 1;
       }},
      {"SphereCast",
       [&](LayerMask m, QueryTriggerInteraction q) {
         RaycastHit h;
         return Physics::SphereCast(o, 0.3f, fwd, h, 10.0f, m, q);
       }},
      {"CheckSphere", [&](LayerMask m, QueryTriggerInteraction q) { return Physics::CheckSphere(at, 0.2f, m, q); }},
      {"OverlapSphere", [&](LayerMask m, QueryTriggerInteraction q) { return Physics::OverlapSphere(at, 0.2f, m, q).size() == 1; }},
      {"OverlapSphereNonAlloc",
       [&](LayerMask m, QueryTriggerInteraction q) {
         Collider* buf[4];
         return Physics::OverlapSphereNonAlloc(at, 0.2f, buf, 4, m, q) == 1 && buf[0] == &col;
       }},
  };
  struct Case {
    int layer;
    bool trigger;
    LayerMask mask;
    QueryTriggerInteraction qti;
    // The value given to the global switch. It should matter only for a trigger queried with
    // UseGlobal; the rows that set it to false check this for each mode.
    bool globalHitsTriggers;
    bool hit;
  };
  const Case cases[] = {
      {0, false, Physics::AllLayers, kUseGlobal, true, true},
      {0, false, Layers::Bit(0), kIgnore, true, true},
      {0, false, ~Layers::Bit(0), kUseGlobal, true, false},
      {31, false, Layers::Bit(31), kUseGlobal, true, true},  // the top bit of a 32-bit mask
      {31, false, ~Layers::Bit(31), kUseGlobal, true, false},
      {17, false, Layers::Bit(16) | Layers::Bit(18), kUseGlobal, true, false},
      {0, true, Physics::AllLayers, kUseGlobal, true, true},
      {0, true, Physics::AllLayers, kCollide, true, true},
      {0, true, Physics::AllLayers, kIgnore, true, false},
      {0, true, Physics::AllLayers, kUseGlobal, false, false},
      {0, true, Physics::AllLayers, kCollide, false, true},
      {0, false, Physics::AllLayers, kIgnore, false, true},
      {Layers::IgnoreRaycast, false, Physics::DefaultRaycastLayers, kUseGlobal, true, false},
  };
  // One target is changed in place for each row with no step between, so a new layer or trigger
  // flag must reach the very next query.
  for (const Case& c : cases) {
    target.SetLayer(c.layer);
    col.SetIsTrigger(c.trigger);
    Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    for (const Named& q : queries)
      EXPECT_EQ(q.hits(c.mask, c.qti), c.hit)
          << q.name << ": layer " << c.layer << ", trigger " << c.trigger << ", mask " << std::hex << c.mask
          << std::dec << ", mode " << static_cast<int>(c.qti) << ", global " << c.globalHitsTriggers;
  }
}

TEST_F(Queries, ARayStartingInsideAColliderDoesNotReportItButReportsWhatIsBehind) {
  auto mesh = CubeMesh();
  struct Case {
    const char* name;
    // Takes the fixture as an argument because the helpers that make objects are its members.
    std::function<SceneObject&(Queries&)> make;  // a shape around the origin
  };
  const Case cases[] = {
      {"box", [](Queries& t) -> SceneObject& { return t.Box("Shell", {0, 0, 0}, {2, 2, 2}); }},
      {"sphere", [](Queries& t) -> SceneObject& { return t.Ball("Shell", {0, 0, 0}, 1.0f); }},
      {"capsule along z",
       [](Queries& t) -> SceneObject& {
         SceneObject& o = t.MakeObj("Shell");
         // The last argument, 2, lays the capsule along z. With a height of 4 it ends at z = 2,
         // well short of the box behind it.
         o.AddComponent<CapsuleCollider>(0.8f, 4.0f, 2);
         return o;
       }},
      {"convex mesh",
       [&](Queries& t) -> SceneObject& {
         SceneObject& o = t.MakeObj("Shell");
         // Doubling the unit cube gives the same 2 m shell as the box case.
         o.transform().SetLocalScale({2, 2, 2});
         o.AddComponent<MeshCollider>(mesh, true);
         return o;
       }},
      {"triangle mesh",
       [&](Queries& t) -> SceneObject& {
         SceneObject& o = t.MakeObj("Shell");
         o.transform().SetLocalScale({2, 2, 2});
         // Not convex, so the ray meets single triangles. From inside, the far wall shows its back
         // face and is passed through.
         o.AddComponent<MeshCollider>(mesh, false);
         return o;
       }},
      {"character controller",
       [](Queries& t) -> SceneObject& {
         SceneObject& o = t.MakeObj("Shell");
         o.AddComponent<CharacterController>();
         return o;
       }},
  };
  Box("Behind", {0, 0, 5});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& shell = c.make(*this);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20.0f));
    EXPECT_EQ(hit.gameObject()->name(), "Behind");
    // The list must leave out the surrounding shell too, so only the box behind remains.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20.0f).size(), 1u);
    // From outside the shell is hit first.
    ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit, 20.0f));
    EXPECT_EQ(hit.gameObject()->name(), "Shell");
    // Destroyed and stepped away so that the next shape has the origin to itself.
    Destroy(shell);
    Steps(1);
  }
}

TEST_F(Queries, RaycastAllIsSortedByDistanceWithOneHitPerCollider) {
  auto mesh = CubeMesh();
  // Made out of order on purpose: C, A, MeshB, Trigger. Only sorting can give the order expected
  // below.
  Box("C", {0, 0, 9});
  Box("A", {0, 0, 3});
  SceneObject& m = MakeObj("MeshB");
  m.transform().SetPosition({0, 0, 6});
  m.AddComponent<MeshCollider>(mesh, false);  // its far side faces away: one hit only
  Box("Trigger", {0, 0, 4.5f}, {1, 1, 0.2f}, true);
  const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20.0f);
  std::vector<std::string> names;
  for (const auto& h : hits) names.push_back(h.gameObject()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "Trigger", "MeshB", "C"}));
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
  // The mesh is centred at z = 6 and is half a metre deep on each side, so its near face is at
  // 5.5.
  EXPECT_NEAR(hits[2].distance, 5.5f, 1e-3f);
  RaycastHit two[2];
  // Four colliders lie on the ray and the buffer holds two. The return value is the number
  // written, and here those are the two nearest.
  EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, 0}, {0, 0, 1}), two, 2, 20.0f), 2);
  EXPECT_EQ(two[1].gameObject()->name(), "Trigger");
}

TEST_F(Queries, OverlapSphereListsTouchingCollidersInEnableOrderOncePerCollider) {
  // Its near face is at 1.4 - 0.5 = 0.9, just within the sphere's radius of 1.
  SceneObject& c = Box("C", {1.4f, 0, 0});
  Ball("A", {0, 0, 1.2f}, 0.5f);
  SceneObject& b = Box("B", {0, 0, 0});
  b.AddComponent<SphereCollider>(0.7f);  // a second collider on one object: its own entry
  // Only its bounds reach the query: a box turned 45 degrees, a face towards the sphere.
  SceneObject& turned = Box("Turned", {-1.9f, 0, -1.9f}, {2, 2, 2});
  // The centre is about 2.69 from the origin, and after the turn a flat face looks that way at
  // about 1.69, out of reach. The bounds grow to a half width of about 1.41, so their corner comes
  // within 0.69 and a test on bounds alone would wrongly list the box.
  turned.transform().SetEulerAngles({0, 45, 0});
  const auto found = Physics::OverlapSphere({0, 0, 0}, 1.0f);
  std::vector<std::string> names;
  for (Collider* col : found) names.push_back(col->gameObject().name());
  // The order is that of creation, not of distance, and B appears once for each of its two
  // colliders.
  EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "B", "B"}));
  Collider* buf[2] = {nullptr, nullptr};
  // Four colliders touch the sphere but the buffer takes two, so the result is the number stored
  // and the first entry is still C.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.0f, buf, 2), 2);
  EXPECT_EQ(buf[0], c.GetComponent<BoxCollider>());
  EXPECT_TRUE(Physics::CheckSphere({-1.9f, 0, -1.9f}, 0.1f)) << "inside the turned box's bounds and shape";
  EXPECT_FALSE(Physics::CheckSphere({-0.7f, 0, -0.7f}, 0.05f)) << "inside its bounds only";
  // A capacity of zero writes nothing and returns zero.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.0f, buf, 0), 0);
}

TEST_F(Queries, StaticCollidersInBoxListsWhatStoodThereAtTheLastSyncAndNothingThatMoves) {
  Box("Far", {30, 0, 0});
  SceneObject& wall = Box("Wall", {0, 0, 0}, {4, 2, 0.2f});
  Box("Trigger", {1, 0, 1}, {1, 1, 1}, true);
  SceneObject& crate = Box("Crate", {-1, 0, 1});
  // The crate is dynamic and the cart kinematic. Both stand inside the box and must be left out,
  // as must the trigger.
  Body(crate, false, false);
  SceneObject& cart = Box("Cart", {1, 0, -1});
  Body(cart, true);
  SceneObject& near = Box("Near", {2.2f, 0, 2.2f});  // reaches into the box's corner
  SceneObject& moved = Box("Moved", {40, 0, 0});
  PhysicsWorld& world = Engine::Current().System<PhysicsWorld>();
  const Bounds box({0, 0, 0}, {4, 4, 4});
  // Reused between calls: the lookup replaces what it held, otherwise the second call would return
  // four names and not two.
  std::vector<Collider*> found;
  auto names = [&] {
    world.StaticCollidersInBox(box, found);
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->gameObject().name());
    return out;
  };
  // The step syncs the world, after which the static colliders can be found.
  Steps(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Wall", "Near"}));
  EXPECT_EQ(found.front(), wall.GetComponent<BoxCollider>());
  // Moved in: found once the world has synced; the query itself does not sync it.
  const uint64_t syncs = world.syncCalls();
  moved.transform().SetPosition({-2, 0, -2});
  // Still two: Moved already stands in the box by its transform, but the world has not taken that
  // over yet.
  EXPECT_EQ(names().size(), 2u);
  EXPECT_EQ(world.syncCalls(), syncs);
  world.SyncTransforms();
  EXPECT_GT(world.syncCalls(), syncs);
  EXPECT_EQ(names(), (std::vector<std::string>{"Wall", "Near", "Moved"}));
  near.SetActive(false);  // gone at once
  EXPECT_EQ(names(), (std::vector<std::string>{"Wall", "Moved"}));
  // The vector still holds two colliders from the call before, so this also checks that a refused
  // box empties it.
  world.StaticCollidersInBox(Bounds({Mathf::Infinity, 0, 0}, {1, 1, 1}), found);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "a non-finite box is not reported";
}

TEST_F(Queries, DisabledAndInactiveCollidersAreNeverHit) {
  SceneObject& target = Box("Target", {0, 0, 3});
  auto* col = target.GetComponent<BoxCollider>();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  // Neither the collider's switch nor the object's needs a step to take effect; the query straight
  // after must already miss.
  col->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 3}, 0.1f));
  col->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  target.SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, 1.0f).empty());
}

TEST_F(Queries, QueriesSeeTransformsMovedSinceTheLastStep) {
  SceneObject& parent = Make("Parent");
  SceneObject& target = Box("Target", {0, 0, 3}, {1, 1, 1}, false, &parent);
  Steps(1);
  RaycastHit hit;
  // Nothing steps from here on, so each query has to pick up the change made just before it.
  target.transform().SetPosition({0, 0, 6});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
  // Moving the parent carries the target from z = 6 to z = 8, so its near face is at 7.5.
  parent.transform().SetPosition({0, 0, 2});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  parent.transform().SetLocalScale({1, 1, 3});  // lossy scale: the box is 3 deep and its centre at z = 2 + 3 * 6
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 20.0f - 1.5f, 1e-3f);
  // The centre offset is in local units and the scale of 3 stretches it, so 1 becomes 3 and the
  // centre goes from 20 to 23.
  target.GetComponent<BoxCollider>()->SetCenter({0, 0, 1});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 23.0f - 1.5f, 1e-3f);
}

TEST_F(Queries, AHitNamesTheColliderItsObjectAndTheObjectOfTheBodyOwningIt) {
  SceneObject& crate = Make("Crate");
  crate.transform().SetPosition({0, 0, 4});
  Rigidbody& rb = Body(crate, true);
  // Lid has the collider and Crate the body. The hit keeps the two apart: gameObject gives the
  // lid, while hitObject and transform give the crate.
  SceneObject& lid = Box("Lid", {0, 0, 4}, {1, 1, 1}, false, &crate);
  Box("Rock", {5, 0, 4});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, lid.GetComponent<BoxCollider>());
  EXPECT_EQ(hit.gameObject(), &lid);
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_EQ(hit.hitObject(), &crate);
  EXPECT_EQ(hit.transform, &crate.transform());
  EXPECT_EQ(lid.GetComponent<BoxCollider>()->attachedRigidbody(), &rb);
  ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, hit));
  // Without a body, hitObject and transform fall back to the collider's own object.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.hitObject()->name(), "Rock");
  EXPECT_EQ(hit.transform->gameObject().name(), "Rock");
}

TEST_F(Queries, EachColliderOfABodyIsMaskedAndStartedInsideOnItsOwn) {
  SceneObject& body = Make("Body");
  Body(body, false, false);
  SceneObject& front = Box("Front", {0, 0, 3}, {1, 1, 1}, false, &body);
  // The front box alone goes on layer 10, so a mask can remove one collider of the body and leave
  // the other.
  front.SetLayer(10);
  Box("Back", {0, 0, 6}, {1, 1, 1}, false, &body);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject(), &front);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20.0f, ~Layers::Bit(10)));
  EXPECT_EQ(hit.gameObject()->name(), "Back");
  EXPECT_EQ(hit.hitObject(), &body);
  // Starts in the front box, which is skipped, but the body's other collider still counts. From z
  // = 3 to the back box's face at 5.5 is 2.5.
  ASSERT_TRUE(Physics::Raycast({0, 0, 3}, {0, 0, 1}, hit)) << "from inside the front one";
  EXPECT_EQ(hit.gameObject()->name(), "Back");
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 2u);
  const auto touching = Physics::OverlapSphere({0, 0, 6}, 0.2f);
  ASSERT_EQ(touching.size(), 1u);
  EXPECT_EQ(touching[0]->gameObject().name(), "Back");
  // The mask works on the collider's layer, so the body's own layer does not bring the front box
  // back in.
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, 0.2f, ~Layers::Bit(10)).empty());
  EXPECT_TRUE(Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, hit, 20.0f, Layers::Bit(0)));
  EXPECT_EQ(hit.gameObject()->name(), "Back");
}

TEST_F(Queries, SphereCastReportsTheDistanceTheCentreTravelled) {
  Box("Wall", {0, 0, 5});
  Ball("AroundStart", {0, 0, 0}, 0.1f);  // touching the start sphere: not reported
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 10.0f));
  EXPECT_EQ(hit.gameObject()->name(), "Wall");
  // The sphere touches the face at z = 4.5 when its centre is at 4.0. The distance is the centre's
  // travel, while the point lies on the wall.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-2f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-2f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-2f);
  // The wall ends at x = 0.5. From x = 0.9 the sphere reaches in to 0.4 and touches; from 1.1 it
  // reaches only 0.6 and passes.
  EXPECT_TRUE(Physics::SphereCast({0.9f, 0, 0}, 0.5f, {0, 0, 1}, hit, 10.0f)) << "a graze off the ray's line";
  EXPECT_FALSE(Physics::SphereCast({1.1f, 0, 0}, 0.5f, {0, 0, 1}, hit, 10.0f));
}

TEST_F(Queries, AnInfiniteRayFarFromTheOriginStaysPrecise) {
  SceneObject& root = Make("World");
  root.transform().SetPosition({2500, 0, 0});
  Box("Target", {2500, 0, 40}, {1, 1, 1}, false, &root);
  RaycastHit hit;
  // No distance is given, so the ray has no limit. The face is at 40 - 0.5 = 39.5 and must be
  // found to within 2 mm, even 2500 m from the origin.
  ASSERT_TRUE(Physics::Raycast({2500, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 39.5f, 2e-3f);
}

}  // namespace
}  // namespace dl::test
