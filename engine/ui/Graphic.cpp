/*
 * Looks up a graphic's layout and canvas afresh on each call, and counts it as shown only when its
 * own state and EventSystem's hierarchy check agree.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace dl {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return Canvas::FindFor(gameObject()); }

bool Graphic::IsShown() const {
  return isActiveAndEnabled() && rectTransform() && EventSystem::IsElementShown(gameObject());
}

}  // namespace dl
