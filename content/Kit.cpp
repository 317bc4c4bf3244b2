/*
 * Turns short descriptions into scene objects: primitives, merged box meshes, figures, hooks and
 * UI elements. Child and Ui are the base steps; the object builders go through the first and the
 * widgets through the second, each adding its components to the new object. Builders that take a
 * parent also take the scene from it. UI sizes depend on Ui giving both anchors the same point,
 * which Fill then replaces with a stretch over the parent.
 */
#include "content/Kit.h"

#include <cstdint>
#include <utility>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace dl::content {

// ---------------------------------------------------------------- objects

SceneObject& Child(SceneObject& parent, const std::string& name, Vector3 localPosition) {
  SceneObject& o = parent.scene().CreateObject(name, &parent.transform());
  o.transform().SetLocalPosition(localPosition);
  return o;
}

// Takes the scene explicitly because parent may be null, in which case there is no object to get
// it from and the local position is relative to the scene itself.
SceneObject& Point(Scene& scene, const std::string& name, SceneObject* parent, Vector3 localPosition) {
  SceneObject& o = scene.CreateObject(name, parent ? &parent->transform() : nullptr);
  o.transform().SetLocalPosition(localPosition);
  return o;
}

SceneObject& Box(SceneObject& parent, const std::string& name, Vector3 localPosition, Vector3 size, Color color,
                 bool solid) {
  SceneObject& o = Child(parent, name, localPosition);
  // The scale sits on the box object itself, so anything later parented under it is stretched too.
  // The collider below is added without a size and follows the same scale.
  o.transform().SetLocalScale(size);
  AddPrimitiveRenderer(o, PrimitiveType::Cube, color);
  if (solid) o.AddComponent<BoxCollider>();
  return o;
}

MeshRenderer& Paint(SceneObject& object, PrimitiveType shape, Color color) {
  return AddPrimitiveRenderer(object, shape, color);
}

// Appends one scaled and shifted copy of the unit cube's vertices per box, then the cube's
// triangles pointing at that copy. An empty span gives a mesh without vertices.
std::shared_ptr<Mesh> BoxesMesh(const std::string& name, std::span<const MeshBox> boxes) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  const std::shared_ptr<const Mesh> cube = Mesh::Cube();
  const size_t n = cube->vertices.size();
  mesh->vertices.reserve(n * boxes.size());
  mesh->normals.reserve(n * boxes.size());
  mesh->uv.reserve(n * boxes.size());
  mesh->triangles.reserve(cube->triangles.size() * boxes.size());
  for (const MeshBox& b : boxes) {
    // Must be read before this box's vertices are pushed. With n vertices per cube, the third box
    // has base 2n, so cube index 5 becomes 2n + 5; without the offset every box would reuse the
    // first one's vertices.
    const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
    for (size_t i = 0; i < n; ++i) {
      const Vector3& v = cube->vertices[i];
      mesh->vertices.push_back(b.centre + Vector3{v.x * b.size.x, v.y * b.size.y, v.z * b.size.z});
      // Normals can be copied unchanged because stretching a box along its axes does not turn its
      // faces. That holds for positive sizes only.
      mesh->normals.push_back(cube->normals[i]);
      mesh->uv.push_back(cube->uv[i]);
    }
    for (uint32_t t : cube->triangles) mesh->triangles.push_back(base + t);
  }
  mesh->RecalculateBounds();
  return mesh;
}

SceneObject& MeshObject(SceneObject& parent, const std::string& name, Vector3 localPosition,
                        std::shared_ptr<const Mesh> mesh, Color color) {
  SceneObject& o = Child(parent, name, localPosition);
  // The mesh is held by shared pointer, so one mesh can serve several objects. The object's scale
  // is left alone, since the sizes are already in the vertices.
  o.AddComponent<MeshFilter>(std::move(mesh));
  o.AddComponent<MeshRenderer>(Material::WithColor(color));
  return o;
}

// ---------------------------------------------------------------- figures

namespace {

// Box leaves the switch and shares the final return, so a value outside the enum also becomes a
// cube.
PrimitiveType PrimitiveOf(Shape shape) {
  switch (shape) {
    case Shape::Sphere: return PrimitiveType::Sphere;
    case Shape::Cylinder: return PrimitiveType::Cylinder;
    case Shape::Capsule: return PrimitiveType::Capsule;
    case Shape::Box: break;
  }
  return PrimitiveType::Cube;
}

}  // namespace

SceneObject& AddPart(SceneObject& parent, const Part& part) {
  SceneObject& o = Child(parent, part.name, part.position);
  o.transform().SetLocalEulerAngles(part.euler);
  // Cylinders and capsules are 2 units tall as primitives.
  const bool tall = part.shape == Shape::Cylinder || part.shape == Shape::Capsule;
  // A capsule of size.y 1.8 gets a y scale of 0.9, and 2 x 0.9 restores the 1.8. Spheres and boxes
  // use their size directly.
  o.transform().SetLocalScale(tall ? Vector3{part.size.x, part.size.y * 0.5f, part.size.z} : part.size);
  Paint(o, PrimitiveOf(part.shape), part.color);
  // Colliders sit on the scaled object and are sized in its unscaled units. The box standing in
  // for a cylinder is therefore 2 high: for a 1.8 tall part, 2 x 0.9 matches the drawn height.
  if (part.solid) {
    switch (part.shape) {
      case Shape::Sphere: o.AddComponent<SphereCollider>(); break;
      case Shape::Capsule: o.AddComponent<CapsuleCollider>(); break;
      case Shape::Cylinder: o.AddComponent<BoxCollider>(Vector3{1, 2, 1}); break;
      case Shape::Box: o.AddComponent<BoxCollider>(); break;
    }
  }
  return o;
}

void AddParts(SceneObject& parent, std::span<const Part> parts) {
  for (const Part& p : parts) AddPart(parent, p);
}

void AddParts(SceneObject& parent, std::initializer_list<Part> parts) {
  // The span only views the list's array. That array outlives this call, and the parts are used up
  // before it returns.
  AddParts(parent, std::span<const Part>(parts.begin(), parts.size()));
}

SceneObject& Figure(SceneObject& parent, const std::string& name, Vector3 localPosition,
                    std::initializer_list<Part> parts) {
  SceneObject& root = Child(parent, name, localPosition);
  AddParts(root, parts);
  return root;
}

// ---------------------------------------------------------------- bindings

StartHook& OnFirstFrame(SceneObject& object, std::function<void()> action) {
  // Each call adds its own hook, so several actions can be bound to one object.
  StartHook& hook = object.AddComponent<StartHook>();
  hook.onStart = std::move(action);
  return hook;
}

ActiveHook& OnActiveChange(SceneObject& object, std::function<void(bool)> action) {
  // The action is assigned after the component exists. If adding it already triggers OnEnable,
  // onChange is still empty and nothing runs, so a caller that needs the initial state should
  // apply it itself.
  ActiveHook& hook = object.AddComponent<ActiveHook>();
  hook.onChange = std::move(action);
  return hook;
}

// ---------------------------------------------------------------- audio

AudioSource& AddSfxSource(SceneObject& object) {
  AudioSource& src = object.AddComponent<AudioSource>();
  src.playOnAwake = false;
  // Without a mixer the source keeps its default output.
  if (auto mixer = AudioSystem::Current().mixer()) src.outputAudioMixerGroup = mixer->FindGroup("SFX");
  return src;
}

// ---------------------------------------------------------------- UI

SceneObject& ScreenCanvas(Scene& scene, const std::string& name, int sortingOrder) {
  SceneObject& o = scene.CreateObject(name);
  RectTransform::GetOrAdd(o);
  o.AddComponent<Canvas>().sortingOrder = sortingOrder;
  CanvasScaler& scaler = o.AddComponent<CanvasScaler>();
  scaler.referenceResolution = kDesignSize;
  // Width and height count equally: a 1080 x 1920 screen is 1.5 times the design size both ways
  // and scales by 1.5.
  scaler.matchWidthOrHeight = 0.5f;
  return o;
}

RectTransform& Ui(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                  Vector2 pivot) {
  SceneObject& o = parent.scene().CreateObject(name, &parent.transform());
  RectTransform& r = RectTransform::GetOrAdd(o);
  // With both anchors on one point, sizeDelta is the rect's actual size and position is the offset
  // of the pivot from that point.
  r.anchorMin = r.anchorMax = anchor;
  r.pivot = pivot;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return r;
}

RectTransform& Fill(RectTransform& rect, float margin) {
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.pivot = {0.5f, 0.5f};
  rect.anchoredPosition = {0, 0};
  // With stretched anchors, sizeDelta is added to the parent's size. A margin of 10 in a 720 wide
  // parent gives -20, so the rect is 700 wide and 10 inside each edge.
  rect.sizeDelta = {-2.0f * margin, -2.0f * margin};
  return rect;
}

Image& AddImage(SceneObject& object, Color color, const char* sprite) {
  Image& img = object.AddComponent<Image>();
  img.color = color;
  // The sprite is the shape; the image's colour tints it once.
  if (sprite) img.sprite = Sprite{sprite, Color::white()};
  return img;
}

Text& Label(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
            const std::string& value, TextStyle style) {
  Text& t = Ui(parent, name, anchor, position, size).gameObject().AddComponent<Text>();
  t.text = value;
  t.fontSize = style.fontSize;
  t.alignment = style.align;
  t.color = style.color;
  // LabelledButton relies on this: its label covers the whole face, and presses have to reach the
  // image beneath.
  t.raycastTarget = false;
  return t;
}

Button& LabelledButton(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                       const std::string& label, ButtonStyle style) {
  RectTransform& r = Ui(parent, name, anchor, position, size);
  Image& img = AddImage(r.gameObject(), style.face, name.c_str());
  // Only the face image is switched off; the button's object and its label stay active.
  img.SetEnabled(style.shown);
  Button& b = r.gameObject().AddComponent<Button>();
  b.targetGraphic = &img;
  Label(r.gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, size, label, {style.fontSize, TextAnchor::MiddleCenter});
  return b;
}

Slider& Bar(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, Color fill) {
  RectTransform& r = Ui(parent, name, anchor, position, size);
  Slider& slider = r.gameObject().AddComponent<Slider>();
  RectTransform& bg = Ui(r.gameObject(), "Background", {0.5f, 0.5f}, {0, 0}, size);
  AddImage(bg.gameObject(), palette::BarBack);
  // The fill spans the bar's height; the slider moves its right anchor with the value.
  RectTransform& f = Fill(Ui(r.gameObject(), "Fill", {0, 0}, {0, 0}, {0, 0}));
  // Fill has just set the right anchor to 1, which would show a full bar. Taking the slider's
  // current value makes the first picture agree with it: 0.25 fills 50 units of a 200 wide bar.
  f.anchorMax.x = slider.normalizedValue();
  AddImage(f.gameObject(), fill).raycastTarget = false;
  slider.fillRect = &f;
  return slider;
}

// Needs a panel whose rect is set, as TitledPanel returns it; a default Panel holds null.
SceneObject& Panel::object() const { return rect->gameObject(); }

Panel TitledPanel(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                  const std::string& title, Color shade, int titleSize) {
  Panel p;
  p.rect = &Ui(parent, name, anchor, position, size);
  AddImage(p.rect->gameObject(), shade, name.c_str());
  // The title strip is twice the font size high. At size 40 it is 80 high with its centre 40 below
  // the top edge, so it touches that edge exactly.
  const float titleHeight = static_cast<float>(titleSize) * 2.0f;
  p.title = &Label(p.rect->gameObject(), "Title", {0.5f, 1}, {0, -titleHeight * 0.5f}, {size.x, titleHeight}, title,
                   {titleSize, TextAnchor::MiddleCenter});
  return p;
}

}  // namespace dl::content
