/*
 * Checks the data that rendering works from: meshes, materials, textures, renderers and scene
 * render settings. The plain tests use objects on their own, while the RenderData tests need the
 * engine because their components sit on scene objects and the settings last only as long as the
 * scene. Much of it is about sharing: built-in meshes and primitive materials are handed out as
 * common instances, and a renderer gets a copy of its own only when material() is called.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

TEST(Mesh, PrimitivesAreValidClosedToTheirSizeAndWindClockwiseFromOutside) {
  struct Case {
    PrimitiveType type;
    Vector3 size;
    // True for shapes that enclose a volume. A plane or quad has no inside, so the outward check
    // is skipped for them.
    bool closed;
  };
  const Case cases[] = {
      {PrimitiveType::Cube, {1, 1, 1}, true},     {PrimitiveType::Sphere, {1, 1, 1}, true},
      {PrimitiveType::Capsule, {1, 2, 1}, true},  {PrimitiveType::Cylinder, {1, 2, 1}, true},
      {PrimitiveType::Plane, {10, 0, 10}, false}, {PrimitiveType::Quad, {1, 1, 0}, false},
  };
  for (const Case& c : cases) {
    auto m = Mesh::Primitive(c.type);
    const char* name = PrimitiveTypeName(c.type);
    std::string error;
    ASSERT_TRUE(m->IsValid(&error)) << error;
    EXPECT_GT(m->triangleCount(), 0) << name;
    EXPECT_NEAR(m->bounds.size().x, c.size.x, 1e-3f) << name;
    EXPECT_NEAR(m->bounds.size().y, c.size.y, 1e-3f) << name;
    EXPECT_NEAR(m->bounds.size().z, c.size.z, 1e-3f) << name;
    // The outward check below measures from the origin, so it relies on the shape being centred
    // there.
    EXPECT_NEAR(m->bounds.center.magnitude(), 0.0f, 1e-4f) << name;
    int wrongWay = 0, outward = 0, faces = 0;
    for (size_t i = 0; i < m->triangles.size(); i += 3) {
      const Vector3 a = m->vertices[m->triangles[i]], b = m->vertices[m->triangles[i + 1]],
                    d = m->vertices[m->triangles[i + 2]];
      // In left-handed space this cross product points at a viewer who sees the corners run
      // clockwise. For (0,0,0), (0,1,0), (1,0,0) it is (0,0,-1), towards a camera looking along
      // +Z.
      Vector3 f = Vector3::Cross(b - a, d - a);
      // A triangle with almost no area has no usable direction. It is left out of faces as well,
      // so that outward can still equal faces.
      if (f.sqrMagnitude() < 1e-12f) continue;  // pole slivers
      ++faces;
      if (Vector3::Dot(f, m->normals[m->triangles[i]]) <= 0) ++wrongWay;
      // With the shape centred on the origin, the triangle's centroid serves as the outward
      // direction.
      if (c.closed && Vector3::Dot(f, (a + b + d) / 3.0f) > 0) ++outward;
    }
    EXPECT_EQ(wrongWay, 0) << name << ": faces against their normals";
    if (c.closed) {
      EXPECT_EQ(outward, faces) << name << ": faces pointing into the shape";
    }
  }
  EXPECT_EQ(Mesh::Cube(), Mesh::Cube()) << "one shared instance";
  // The quad faces a camera looking along +Z.
  EXPECT_LT(Mesh::Quad()->normals[0].z, 0.0f);
  EXPECT_GT(Mesh::Plane()->normals[0].y, 0.0f);
}

TEST(Mesh, ValidationNamesWhatIsWrong) {
  Mesh m;
  m.name = "Broken";
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
  m.triangles = {0, 1, 3};
  std::string error;
  EXPECT_FALSE(m.IsValid(&error));
  EXPECT_NE(error.find("index 3"), std::string::npos) << error;
  // Two indices do not make a whole triangle.
  m.triangles = {0, 1};
  EXPECT_FALSE(m.IsValid(&error));
  m.triangles = {0, 1, 2};
  // One normal for three vertices is a mismatch, which RecalculateNormals below puts right.
  m.normals = {{0, 0, 1}};
  EXPECT_FALSE(m.IsValid(&error));
  m.RecalculateNormals();
  EXPECT_TRUE(m.IsValid(&error)) << error;
  // Indices and normals are valid again by now, so only the NaN position can cause this failure.
  m.vertices[1].x = std::nanf("");
  EXPECT_FALSE(m.IsValid(&error));
}

TEST(Material, PropertiesAreNamedTypedAndDefaultWhenMissing) {
  Material m("Skybox/Blend");
  EXPECT_FALSE(m.HasProperty("_Color")) << "only Standard starts with a colour";
  EXPECT_FALSE(m.HasProperty("_Blend"));
  // Reading a missing property gives zero, a clear colour or null and does not fail.
  EXPECT_EQ(m.GetFloat("_Blend"), 0.0f);
  EXPECT_EQ(m.GetColor("_Tint"), Color::clear());
  EXPECT_EQ(m.GetTexture("_Texture1"), nullptr);

  m.SetFloat("_Blend", 0.25f);
  m.SetInt("_Grayscale", 1);
  m.SetColor("_Tint", Color(0.1f, 0.2f, 0.3f, 0.4f));
  auto day = Texture::Solid(Color::blue(), 2, 2, "Day");
  m.SetTexture("_Texture1", day);
  EXPECT_TRUE(m.HasProperty("_Blend"));
  EXPECT_FLOAT_EQ(m.GetFloat("_Blend"), 0.25f);
  EXPECT_EQ(m.GetInt("_Grayscale"), 1);
  EXPECT_FLOAT_EQ(m.GetFloat("_Grayscale"), 1.0f) << "ints read as floats";
  m.SetFloat("_Level", 3.9f);
  // 3.9 becomes 3, where rounding would give 4.
  EXPECT_EQ(m.GetInt("_Level"), 3) << "floats read as ints truncate";
  EXPECT_EQ(m.GetColor("_Tint"), Color(0.1f, 0.2f, 0.3f, 0.4f));
  // z is the third channel, blue, which was set to 0.3.
  EXPECT_FLOAT_EQ(m.GetVector("_Tint").z, 0.3f) << "colours are vectors";
  EXPECT_EQ(m.GetTexture("_Texture1"), day);
  EXPECT_EQ(m.GetFloat("_Texture1"), 0.0f) << "another kind reads as missing";

  Material standard;
  EXPECT_TRUE(standard.HasProperty("_Color"));
  EXPECT_EQ(standard.color(), Color::white());
}

TEST(Material, ACopyIsIndependent) {
  auto shared = Material::WithColor(Color::red());
  Material copy(*shared);
  copy.SetColor(Color::green());
  EXPECT_EQ(shared->color(), Color::red());
  EXPECT_EQ(copy.color(), Color::green());
  // Copying an object that supports shared_from_this does not copy its link to the owning
  // shared_ptr, and this copy is on the stack, so there is nothing to lock.
  EXPECT_EQ(copy.weak_from_this().lock(), nullptr) << "a copy is not owned by the original's holder";
}

TEST(Texture, SolidTexturesHoldTheirColourAndBadPixelDataIsRefused) {
  auto t = Texture::Solid(Color(1, 0, 0, 1), 3, 2, "Red");
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  // 3 * 2 pixels at four bytes each make 24.
  EXPECT_EQ(t->pixels().size(), 24u);
  EXPECT_EQ(t->GetPixel(2, 1), Color(1, 0, 0, 1));
  // Valid x runs from 0 to 2, so 3 is outside and reads as clear.
  EXPECT_EQ(t->GetPixel(3, 0), Color::clear());
  LogCapture log;
  // Five bytes do not match the 24 needed, so the call returns false with a warning and the old
  // pixels stay.
  EXPECT_FALSE(t->SetPixels(std::vector<uint8_t>(5, 0)));
  EXPECT_EQ(log.Count(LogLevel::Warning, "SetPixels"), 1);
  EXPECT_EQ(t->GetPixel(0, 0), Color(1, 0, 0, 1));
}

class RenderData : public EngineTest {};

TEST_F(RenderData, RendererMaterialIsItsOwnCopyWhileTheSharedOneStaysShared) {
  auto shared = Material::WithColor(Color::gray());
  SceneObject& a = Make("A");
  SceneObject& b = Make("B");
  a.AddComponent<MeshFilter>(Mesh::Cube());
  b.AddComponent<MeshFilter>(Mesh::Cube());
  auto& ra = a.AddComponent<MeshRenderer>(shared);
  auto& rb = b.AddComponent<MeshRenderer>(shared);
  // Changed only after both renderers have it, so seeing yellow through rb shows that they hold
  // the same object and not a copy.
  shared->SetColor(Color::yellow());
  EXPECT_EQ(rb.sharedMaterial()->color(), Color::yellow()) << "a shared material shows everywhere";
  // The first material() call swaps a copy into this renderer, so the red stays off the shared
  // material and off rb.
  ra.material()->SetColor(Color::red());
  EXPECT_EQ(ra.material(), ra.sharedMaterial()) << "the copy is made once and kept";
  EXPECT_EQ(ra.material()->color(), Color::red());
  EXPECT_EQ(rb.sharedMaterial()->color(), Color::yellow());
  EXPECT_EQ(shared->color(), Color::yellow());
  auto assigned = Material::WithColor(Color::blue());
  rb.SetMaterial(assigned);
  // No copy is made here: material() hands back the very object that was assigned.
  EXPECT_EQ(rb.material(), assigned) << "an assigned material is the renderer's own";
}

TEST_F(RenderData, PrimitivesOfOneKindAndColourShareAMaterialUntilOneAsksForItsOwn) {
  MeshRenderer& a = AddPrimitiveRenderer(Make("A"), PrimitiveType::Cube, Color::green());
  MeshRenderer& b = AddPrimitiveRenderer(Make("B"), PrimitiveType::Cube, Color::green());
  MeshRenderer& otherColour = AddPrimitiveRenderer(Make("C"), PrimitiveType::Cube, Color::red());
  // Same colour but another shape, so the colour alone does not decide which material is shared.
  MeshRenderer& otherKind = AddPrimitiveRenderer(Make("D"), PrimitiveType::Sphere, Color::green());
  EXPECT_EQ(a.sharedMaterial(), b.sharedMaterial());
  EXPECT_NE(a.sharedMaterial(), otherColour.sharedMaterial());
  EXPECT_NE(a.sharedMaterial(), otherKind.sharedMaterial());
  EXPECT_EQ(a.sharedMaterial()->name, "Cube");
  // Tinting one through material() leaves the others as they were.
  a.material()->SetColor(Color::blue());
  EXPECT_EQ(a.material()->color(), Color::blue());
  EXPECT_EQ(b.sharedMaterial()->color(), Color::green());
  // A taking its own copy does not disturb the common material: a later green cube still gets the
  // one B uses.
  EXPECT_EQ(AddPrimitiveRenderer(Make("E"), PrimitiveType::Cube, Color::green()).sharedMaterial(), b.sharedMaterial());
}

TEST_F(RenderData, RenderSettingsGoBackToTheDefaultsWhenTheSceneUnloads) {
  // The scene builds nothing, so any setting that differs from the defaults after the load would
  // be left over from the old scene.
  engine.RegisterScene(0, "Menu", [](Scene&) {});
  Light& sun = Make("Sun").AddComponent<Light>();
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(Color::red());
  RenderSettings::SetFogDensity(-1);  // refused
  EXPECT_EQ(log.Count(LogLevel::Warning, "fog density"), 1);
  RenderSettings::SetSkybox(Material::Create("Skybox/Blend"));
  RenderSettings::SetSun(&sun);
  EXPECT_EQ(RenderSettings::sun(), &sun);
  // The refused -1 leaves the earlier density of 0.01 in place.
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.01f);
  ASSERT_TRUE(engine.LoadSceneNow(0));
  EXPECT_FALSE(RenderSettings::fog());
  EXPECT_EQ(RenderSettings::fogColor(), RenderSettingsState{}.fogColor);
  EXPECT_EQ(RenderSettings::skybox(), nullptr);
  // The sun is a plain pointer to a light in the old scene, so it must be dropped when that scene
  // goes.
  EXPECT_EQ(RenderSettings::sun(), nullptr);
}

}  // namespace
}  // namespace dl::test
