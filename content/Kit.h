// The content kit: the small builders every scene, template and figure in content/ is made from, and the
// palette they share. Builders create objects under a parent (so they work inside templates, whose root is
// the parent) and return what they made, so the caller can set the rest.
//
// UI: every screen canvas has the 720 x 1280 design size (CanvasScaler, match 0.5). `Ui` places a rect by
// one anchor point; anchors that span (bars, fills, full-screen panels) are set on the returned rect.
// Figures: a figure is an empty root with parts of primitives under it. A part's `size` is its extent
// along its own axes in the parent's units (a capsule or cylinder of size (0.4, 1.8, 0.4) is 1.8 tall),
// whatever the primitive's own unit size is.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace dl {
class Scene;
class SceneObject;
class RectTransform;
class Image;
class Button;
class Slider;
class Canvas;
class AudioSource;
class MeshRenderer;

namespace content {

// ---------------------------------------------------------------- palette

namespace palette {
// the world
inline constexpr Color Ground = Color::FromBytes(214, 184, 132);
inline constexpr Color FinalGround = Color::FromBytes(186, 150, 110);
inline constexpr Color Sand = Color::FromBytes(196, 160, 112);
inline constexpr Color TrackBed = Color::FromBytes(110, 100, 90);
inline constexpr Color Rock = Color::FromBytes(150, 96, 66);
inline constexpr Color DarkRock = Color::FromBytes(120, 76, 54);
inline constexpr Color Mesa = Color::FromBytes(170, 110, 80);
inline constexpr Color Cactus = Color::FromBytes(70, 130, 60);
inline constexpr Color Leaves = Color::FromBytes(90, 120, 50);
inline constexpr Color Water = Color::FromBytes(80, 110, 150);
// materials
inline constexpr Color Wood = Color::FromBytes(120, 84, 50);
inline constexpr Color Plank = Color::FromBytes(160, 120, 80);
inline constexpr Color Roof = Color::FromBytes(90, 60, 40);
inline constexpr Color Canvas = Color::FromBytes(210, 200, 170);
inline constexpr Color Iron = Color::FromBytes(60, 60, 66);
inline constexpr Color Gunmetal = Color::FromBytes(70, 70, 76);
inline constexpr Color Steel = Color::FromBytes(120, 120, 128);
inline constexpr Color FortWall = Color::FromBytes(150, 110, 70);
inline constexpr Color Coal = Color::FromBytes(30, 30, 32);
inline constexpr Color PostWood = Color::FromBytes(60, 50, 40);
inline constexpr Color Sleeper = Color::FromBytes(84, 62, 44);
inline constexpr Color LampGlass = Color::FromBytes(250, 220, 150);
inline constexpr Color LampLight = Color::FromBytes(255, 200, 120);
inline constexpr Color Signal = Color::FromBytes(200, 40, 30);
// pick-ups
inline constexpr Color Bond = Color::FromBytes(90, 160, 90);
inline constexpr Color Bandage = Color::FromBytes(235, 235, 235);
inline constexpr Color Aloe = Color::FromBytes(60, 170, 80);
inline constexpr Color Gold = Color::FromBytes(220, 190, 60);
// the UI
inline constexpr Color ButtonFace = Color(0.15f, 0.12f, 0.1f, 0.75f);
inline constexpr Color PanelShade = Color(0.08f, 0.06f, 0.05f, 0.8f);
inline constexpr Color BarBack = Color(0, 0, 0, 0.5f);
inline constexpr Color Health = Color(0.8f, 0.1f, 0.1f, 1);
inline constexpr Color Heal = Color(0.2f, 0.8f, 0.3f, 1);
inline constexpr Color Sensitivity = Color(0.3f, 0.6f, 1, 1);
inline constexpr Color Warning = Color(1, 0.3f, 0.2f, 1);
inline constexpr Color Tick = Color(0.3f, 1, 0.4f, 1);
inline constexpr Color Clear = Color(1, 1, 1, 0);
}  // namespace palette

// ---------------------------------------------------------------- objects

/// An empty child at a local position.
SceneObject& Child(SceneObject& parent, const std::string& name, Vector3 localPosition = {});
/// The same under the scene root (parent nullptr) or under any transform's object.
SceneObject& Point(Scene& scene, const std::string& name, SceneObject* parent, Vector3 localPosition = {});
/// A child box: a cube scaled to size, with its colour and, when solid, a box collider.
SceneObject& Box(SceneObject& parent, const std::string& name, Vector3 localPosition, Vector3 size, Color color,
                 bool solid = true);
/// A primitive renderer on an existing object, its colour in an own "Standard" material.
MeshRenderer& Paint(SceneObject& object, PrimitiveType shape, Color color);

/// One box of a merged mesh, in the mesh's own frame.
struct MeshBox {
  Vector3 centre;
  Vector3 size;
};
/// Many boxes as one mesh: repeated geometry (sleepers, fence boards) drawn as one object, one draw.
std::shared_ptr<Mesh> BoxesMesh(const std::string& name, std::span<const MeshBox> boxes);
/// A child that draws mesh in one colour (no collider).
SceneObject& MeshObject(SceneObject& parent, const std::string& name, Vector3 localPosition,
                        std::shared_ptr<const Mesh> mesh, Color color);

// ---------------------------------------------------------------- figures

enum class Shape { Box, Sphere, Cylinder, Capsule };

/// One part of a figure: a primitive of `size` (its extent along its own axes) at a local pose.
struct Part {
  std::string name;
  Shape shape = Shape::Box;
  Vector3 position{};
  Vector3 size{1, 1, 1};
  Color color = Color::white();
  Vector3 euler{};
  /// A collider of the part's shape (a cylinder gets a box).
  bool solid = false;
};

/// One part under parent.
SceneObject& AddPart(SceneObject& parent, const Part& part);
/// Every part under parent, in order.
void AddParts(SceneObject& parent, std::span<const Part> parts);
void AddParts(SceneObject& parent, std::initializer_list<Part> parts);
/// A figure: an empty child at a local position with its parts under it.
SceneObject& Figure(SceneObject& parent, const std::string& name, Vector3 localPosition,
                    std::initializer_list<Part> parts);

// ---------------------------------------------------------------- bindings

/// Runs a scene binding on its object's first frame (after every creation handler of the scene), e.g.
/// a UI state to load when the HUD starts. Scene builders attach it next to what it binds.
class StartHook final : public Behaviour {
 public:
  std::function<void()> onStart;
  void OnStart() override {
    if (onStart) onStart();
  }
};
/// A StartHook on object with the given action.
StartHook& OnFirstFrame(SceneObject& object, std::function<void()> action);
/// Runs a scene binding each time its object is switched on (true) or off (false), e.g. a HUD part that
/// belongs to one of the trains.
class ActiveHook final : public Behaviour {
 public:
  std::function<void(bool)> onChange;
  void OnEnable() override {
    if (onChange) onChange(true);
  }
  void OnDisable() override {
    if (onChange) onChange(false);
  }
};
/// An ActiveHook on object with the given action.
ActiveHook& OnActiveChange(SceneObject& object, std::function<void(bool)> action);

// ---------------------------------------------------------------- audio

/// An effects source that does not play by itself, on the mixer's "SFX" group when there is a mixer.
AudioSource& AddSfxSource(SceneObject& object);

// ---------------------------------------------------------------- UI

/// The design size every screen canvas is laid out in.
inline constexpr Vector2 kDesignSize{720, 1280};

/// A root screen canvas with the design size's scaler; higher sorting orders draw on top.
SceneObject& ScreenCanvas(Scene& scene, const std::string& name, int sortingOrder = 0);
/// A rect under parent, anchored at one point.
RectTransform& Ui(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                  Vector2 pivot = {0.5f, 0.5f});
/// Stretches a rect over its parent's whole rect (with a margin inside each edge).
RectTransform& Fill(RectTransform& rect, float margin = 0.0f);
/// An image drawn in one colour; with a sprite name, that sprite (white) tinted by the colour.
Image& AddImage(SceneObject& object, Color color, const char* sprite = nullptr);

struct TextStyle {
  int fontSize = 28;
  TextAnchor align = TextAnchor::MiddleCenter;
  Color color = Color::white();
};
/// A text that takes no pointer events.
Text& Label(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
            const std::string& value, TextStyle style = {});

struct ButtonStyle {
  Color face = palette::ButtonFace;
  int fontSize = 24;
  /// A hidden button (its image off) takes no clicks until something shows it.
  bool shown = true;
};
/// A button with its face image (sprite named after the button) and a centred label child "Label".
Button& LabelledButton(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                       const std::string& label, ButtonStyle style = {});

/// A horizontal bar: a slider with a "Background" image and a "Fill" image whose rect the slider stretches
/// from the left edge to the value.
Slider& Bar(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, Color fill);

/// A panel: a shaded rect with a "Title" text along its top edge.
struct Panel {
  RectTransform* rect = nullptr;
  Text* title = nullptr;
  SceneObject& object() const;
};
Panel TitledPanel(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                  const std::string& title, Color shade = palette::PanelShade, int titleSize = 40);

}  // namespace content
}  // namespace dl
