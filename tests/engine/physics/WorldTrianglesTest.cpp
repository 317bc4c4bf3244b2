/*
 * Checks the triangles that colliders append to a vertex and index list in world space: where the
 * corners lie, which way the faces point and how much area they cover. Of collects a collider's
 * output in a Soup that already holds one far-off vertex, so indices that ignore earlier content
 * show up as wrong positions. Winding decides the facing: the cross product of the edges from
 * corner 0 to corners 1 and 2 must point outward.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PhysicsFixture.h"
#include "engine/render/Mesh.h"

namespace dl::test {
namespace {

class WorldTriangles : public PhysicsTest {};

struct Soup {
  std::vector<Vector3> verts;
  std::vector<int> indices;
  Vector3 Corner(size_t tri, int k) const { return verts[static_cast<size_t>(indices[tri * 3 + static_cast<size_t>(k)])]; }
  size_t count() const { return indices.size() / 3; }
  float Area() const {
    float a = 0;
    for (size_t t = 0; t < count(); ++t)
      a += 0.5f * Vector3::Cross(Corner(t, 1) - Corner(t, 0), Corner(t, 2) - Corner(t, 0)).magnitude();
    return a;
  }
  /// Every triangle faces away from the nearest point of the segment [a, b] (a point for spheres).
  bool FacesOut(const Vector3& a, const Vector3& b) const {
    for (size_t t = 0; t < count(); ++t) {
      const Vector3 c = (Corner(t, 0) + Corner(t, 1) + Corner(t, 2)) / 3.0f;
      const Vector3 ab = b - a;
      // Nearest point of the segment as a fraction from a to b. When both ends are equal the
      // division would be by zero, so a itself is used.
      const float s = ab.sqrMagnitude() > 0 ? Mathf::Clamp01(Vector3::Dot(c - a, ab) / ab.sqrMagnitude()) : 0.0f;
      const Vector3 n = Vector3::Cross(Corner(t, 1) - Corner(t, 0), Corner(t, 2) - Corner(t, 0));
      // Zero counts as a failure too, so a triangle without area is rejected.
      if (Vector3::Dot(n, c - (a + ab * s)) <= 0) return false;
    }
    return true;
  }
};

Soup Of(const Collider& c) {
  Soup s;
  s.verts.push_back({999, 999, 999});  // triangles are appended after what is already there
  c.AppendWorldTriangles(s.verts, s.indices);
  return s;
}

TEST_F(WorldTriangles, ABoxGivesItsExactCornersFacingOut) {
  // A parent stretched along its x and turned 90 degrees: its x runs along world -z, its z along world x.
  SceneObject& parent = MakeObj("Parent");
  parent.transform().SetLocalScale({2, 1, 1});
  parent.transform().SetEulerAngles({0, 90, 0});
  SceneObject& o = Box("Box", {5, 1, 0}, {1, 2, 3}, false, &parent);
  o.GetComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
  const Soup s = Of(*o.GetComponent<BoxCollider>());
  // One vertex was there before, plus 8 corners; six faces of two triangles make 12.
  ASSERT_EQ(s.verts.size(), 9u);
  ASSERT_EQ(s.count(), 12u);
  for (int i : s.indices) EXPECT_GE(i, 1);
  const Vector3 c{5, 1.5f, 0};
  const Vector3 he{1, 1, 1.5f};  // (1 * 2, 2 * 1, 3 * 1) / 2
  const Bounds b = o.GetComponent<BoxCollider>()->bounds();
  EXPECT_NEAR(b.center.y, c.y, 1e-4f);
  for (size_t i = 1; i < s.verts.size(); ++i) {
    const Vector3 d = s.verts[i] - c;
    EXPECT_NEAR(std::fabs(d.y), he.y, 1e-4f);
    EXPECT_NEAR(std::fabs(d.x), he.z, 1e-4f) << "local z runs along world x";
    EXPECT_NEAR(std::fabs(d.z), he.x, 1e-4f);
  }
  // The half sizes 1, 1 and 1.5 give 8 * (1 + 1.5 + 1.5) = 32. A missing or doubled face would
  // change the sum even with all corners right.
  EXPECT_NEAR(s.Area(), 8 * (he.x * he.y + he.y * he.z + he.x * he.z), 1e-3f);
  EXPECT_TRUE(s.FacesOut(c, c));
}

TEST_F(WorldTriangles, SpheresAndCapsulesAreRingsOnTheirSurfaceFacingOut) {
  SceneObject& ball = Ball("Ball", {0, 2, 0}, 0.5f);
  ball.transform().SetLocalScale({1, 3, 1});  // the radius takes the largest axis: 1.5
  const Soup sphere = Of(*ball.GetComponent<SphereCollider>());
  ASSERT_GE(sphere.count(), 24u);
  for (size_t i = 1; i < sphere.verts.size(); ++i)
    EXPECT_NEAR((sphere.verts[i] - Vector3(0, 2, 0)).magnitude(), 1.5f, 1e-4f);
  EXPECT_TRUE(sphere.FacesOut({0, 2, 0}, {0, 2, 0}));
  const float sphereArea = 4 * Mathf::PI * 1.5f * 1.5f;
  // Flat triangles with their corners on the sphere cover less than its 28.27, so the area must
  // fall below that but above 21.2; a large gap would break the lower limit.
  EXPECT_GT(sphere.Area(), 0.75f * sphereArea);
  EXPECT_LT(sphere.Area(), sphereArea);

  SceneObject& cap = MakeObj("Capsule");
  cap.transform().SetPosition({10, 0, 0});
  // Radius 0.5 and full height 3 leave a segment of 3 - 2 * 0.5 = 2, and the round ends reach 0.5
  // further, to 8.5 and 11.5.
  cap.AddComponent<CapsuleCollider>(0.5f, 3.0f, 0);  // along x: segment from x = 9 to 11
  const Soup capsule = Of(*cap.GetComponent<CapsuleCollider>());
  const Vector3 a{9, 0, 0}, b{11, 0, 0};
  for (size_t i = 1; i < capsule.verts.size(); ++i) {
    const Vector3 p = capsule.verts[i];
    const Vector3 q{std::clamp(p.x, 9.0f, 11.0f), 0, 0};
    EXPECT_NEAR((p - q).magnitude(), 0.5f, 1e-4f);
  }
  EXPECT_TRUE(capsule.FacesOut(a, b));
  float minX = 1e9f, maxX = -1e9f;
  for (size_t i = 1; i < capsule.verts.size(); ++i) {
    minX = std::min(minX, capsule.verts[i].x);
    maxX = std::max(maxX, capsule.verts[i].x);
  }
  EXPECT_NEAR(minX, 8.5f, 1e-4f);
  EXPECT_NEAR(maxX, 11.5f, 1e-4f);
}

TEST_F(WorldTriangles, MeshesKeepTheirTrianglesAndBadGeometryGivesNone) {
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  mesh->triangles = {0, 1, 2};  // faces up
  SceneObject& o = MakeObj("Floor");
  o.transform().SetPosition({0, 3, 0});
  o.transform().SetLocalScale({2, 1, 2});
  auto& mc = o.AddComponent<MeshCollider>(mesh);
  Soup s = Of(mc);
  ASSERT_EQ(s.count(), 1u);
  EXPECT_EQ(s.Corner(0, 1), Vector3(0, 3, 2));
  EXPECT_EQ(s.Corner(0, 2), Vector3(2, 3, 0));
  EXPECT_GT(Vector3::Cross(s.Corner(0, 1) - s.Corner(0, 0), s.Corner(0, 2) - s.Corner(0, 0)).y, 0.0f);
  // A mirroring scale keeps the face up.
  o.transform().SetLocalScale({-2, 1, 2});
  s = Of(mc);
  // With x scaled by -2, corner 2 goes to x = -2 and the same corner order would face down, so the
  // collider has to turn the order round.
  EXPECT_GT(Vector3::Cross(s.Corner(0, 1) - s.Corner(0, 0), s.Corner(0, 2) - s.Corner(0, 0)).y, 0.0f);

  SceneObject& bad = MakeObj("BadBox");
  auto& box = bad.AddComponent<BoxCollider>(Vector3{1, 0, 1});
  const Soup none = Of(box);
  // A box with no height adds nothing, and only the vertex put there by Of remains.
  EXPECT_EQ(none.verts.size(), 1u);
  EXPECT_TRUE(none.indices.empty());
}

}  // namespace
}  // namespace dl::test
