#include "game/line/RotateObject.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"

namespace dl {

void RotateObject::OnPointerDown(PointerEventData& eventData) {
  isDragging = true;
  startDragPos = {eventData.position.x, eventData.position.y, 0.0f};
}

void RotateObject::OnPointerUp(PointerEventData&) { isDragging = false; }

// The stored position is kept: the drag goes on from where the pointer was last seen on the pad.
void RotateObject::OnPointerEnter(PointerEventData&) { isDragging = Input::pointerPressed(); }

void RotateObject::OnPointerExit(PointerEventData&) { isDragging = false; }

void RotateObject::OnUpdate() {
  if (!isDragging) return;
  const Vector3 now = Input::pointerPosition();
  if (obj) obj->transform().Rotate(Vector3{0.0f, -1.0f, 0.0f}, now.x - startDragPos.x, Space::Self);
  startDragPos = now;
}

}  // namespace dl
