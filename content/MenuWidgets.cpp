/*
 * Assembles menu controls out of kit rects, images and labels, parenting them to the object passed
 * in and returning a reference so the caller can add listeners. Colours go into sprites through
 * Exact, except in FullShade, which tints a plain image. A button also gets a ButtonTint, which
 * polls its interactable flag in every late update and recolours face and label to match.
 */
#include "content/MenuWidgets.h"

#include "content/Kit.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace dl::content {

namespace {
Image& Exact(SceneObject& o, Color c, const std::string& sprite) {
  Image& img = o.AddComponent<Image>();
  img.sprite = Sprite{sprite, c};
  return img;
}
}  // namespace

void ButtonTint::OnLateUpdate() { Apply(); }

void ButtonTint::Apply() {
  const bool on = button && button->interactable;
  // Squeezes 0..1 into 0.2..0.65: a channel of 1 becomes 0.65, while 0 rises to 0.2, so dark faces
  // grow lighter rather than darker. Alpha becomes 0.6 whatever normal holds.
  const Color faceColour = on ? normal : Color(normal.r * 0.45f + 0.2f, normal.g * 0.45f + 0.2f, normal.b * 0.45f + 0.2f, 0.6f);
  if (face && face->sprite) face->sprite->color = faceColour;
  if (label) label->color = on ? menu_palette::Ink : Color(0.75f, 0.72f, 0.68f, 0.7f);
}

Button& MenuButton(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                   const std::string& label, Color face, int fontSize) {
  RectTransform& r = Ui(parent, name, anchor, position, size);
  Image& rim = Exact(r.gameObject(), menu_palette::Rim, name);
  Button& b = r.gameObject().AddComponent<Button>();
  b.targetGraphic = &rim;
  RectTransform& f = Ui(r.gameObject(), "Face", {0.5f, 0.5f}, {0, 3}, {0, 0});
  Fill(f, 5.0f);
  f.anchoredPosition = {0, 3};  // a darker lip below the face
  Image& faceImage = Exact(f.gameObject(), face, name + "Face");
  // Leaves the pointer to the rim, the graphic the button is tied to.
  faceImage.raycastTarget = false;
  Text& text = Label(r.gameObject(), "Label", {0.5f, 0.5f}, {0, 3}, size, label,
                     {fontSize, TextAnchor::MiddleCenter, menu_palette::Ink});
  ButtonTint& tint = r.gameObject().AddComponent<ButtonTint>();
  tint.button = &b;
  tint.face = &faceImage;
  tint.label = &text;
  tint.normal = face;
  // Needs the fields above set first, since a null button counts as not interactable; gives the
  // right look before the first late update.
  tint.Apply();
  return b;
}

// The label ends 185 units from the plate's left edge, past its width of 160, so toggles side by
// side need centres further apart than that.
Toggle& MenuToggle(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                   const std::string& label) {
  RectTransform& r = Ui(parent, name, anchor, position, {160, 56});
  Exact(r.gameObject(), Color(0, 0, 0, 0.45f), name);
  Toggle& t = r.gameObject().AddComponent<Toggle>();
  RectTransform& box = Ui(r.gameObject(), "Box", {0, 0.5f}, {28, 0}, {40, 40});
  Exact(box.gameObject(), menu_palette::Ink, "ToggleBox").raycastTarget = false;
  RectTransform& check = Ui(box.gameObject(), "Check", {0.5f, 0.5f}, {0, 0}, {26, 26});
  Image& tick = Exact(check.gameObject(), menu_palette::Go, "ToggleCheck");
  tick.raycastTarget = false;
  t.graphic = &tick;
  Label(r.gameObject(), "Label", {0, 0.5f}, {120, 0}, {130, 56}, label,
        {28, TextAnchor::MiddleLeft, menu_palette::Ink});
  return t;
}

RectTransform& FullShade(SceneObject& parent, const std::string& name, Color shade) {
  RectTransform& r = Ui(parent, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Fill(r);
  r.gameObject().AddComponent<Image>().color = shade;
  return r;
}

Image& Box2D(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, Color color) {
  RectTransform& r = Ui(parent, name, anchor, position, size);
  return Exact(r.gameObject(), color, name);
}

}  // namespace dl::content
