// Widgets the menus are made of, on top of the kit: buttons with a dark rim and a face that dims while the
// button is not interactable (ButtonTint), on/off toggles with a tick, and full-screen shades. Colours are
// exact: a sprite carries the colour, the image's own tint stays white.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {
class Button;
class Image;
class RectTransform;
class SceneObject;
class Text;
class Toggle;
namespace content {

namespace menu_palette {
inline constexpr Color Rim = Color::FromBytes(24, 18, 14);
inline constexpr Color Face = Color::FromBytes(150, 96, 52);
inline constexpr Color Go = Color::FromBytes(70, 150, 70);
inline constexpr Color Gold = Color::FromBytes(214, 160, 40);
inline constexpr Color Quiet = Color::FromBytes(92, 84, 76);
inline constexpr Color Panel = Color(0.13f, 0.09f, 0.06f, 0.97f);
inline constexpr Color Tile = Color::FromBytes(74, 54, 38);
inline constexpr Color Shade = Color(0.0f, 0.0f, 0.0f, 0.72f);
inline constexpr Color Ink = Color::FromBytes(250, 240, 220);
inline constexpr Color Note = Color::FromBytes(255, 214, 90);
}  // namespace menu_palette

/// Dims a button's face and label while the button is not interactable.
class ButtonTint final : public Behaviour {
 public:
  Ref<Button> button;
  Ref<Image> face;
  Ref<Text> label;
  Color normal;
  void OnLateUpdate() override;
  void Apply();
};

/// A button: its own image is the rim (what hides it), a "Face" child in its colour and a "Label" child.
Button& MenuButton(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                   const std::string& label, Color face = menu_palette::Face, int fontSize = 32);

/// A toggle: a rim box with a tick ("Check", the toggle's graphic) and a label beside it.
Toggle& MenuToggle(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                   const std::string& label);

/// A rect over its whole parent with a shade image that takes the pointer (it blocks what lies below).
RectTransform& FullShade(SceneObject& parent, const std::string& name, Color shade = menu_palette::Shade);

/// A rounded box of one exact colour.
Image& Box2D(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, Color color);

}  // namespace content
}  // namespace dl
