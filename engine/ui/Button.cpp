/*
 * Turns a left click into onClick, checking interactability and the image's enabled state at the
 * moment the click arrives; a button without an image counts as shown.
 */
#include "engine/ui/Button.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

namespace dl {

Image* Button::image() const {
  if (auto* img = dynamic_cast<Image*>(targetGraphic.get())) return img;
  return GetComponent<Image>();
}

bool Button::IsShown() const {
  const Image* img = image();
  return !img || img->enabled();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != 0 || !IsInteractable() || !IsShown()) return;
  onClick.Invoke();
}

}  // namespace dl
