/*
 * Drives two rig axes from drags on a panel. A press names the axes and is handled at once as a
 * first drag, each drag adds to the running sums and writes them to the rig, and a release blanks
 * names and values.
 */
#include "game/player/FreeLookCamera.h"

#include "engine/camrig/VirtualCamera.h"
#include "engine/core/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace dl {

void FreeLookCamera::OnStart() {
  if (!imgPanel) imgPanel = GetComponent<Image>();
}

void FreeLookCamera::OnPointerDown(PointerEventData& eventData) {
  isDragging = true;
  if (VirtualCamera* rig = camFreeLook.get()) {
    rig->horizontalAxis.inputAxisName = "Mouse X";
    rig->verticalAxis.inputAxisName = "Mouse Y";
  }
  OnDrag(eventData);
}

void FreeLookCamera::OnDrag(PointerEventData& eventData) {
  if (!isDragging) return;
  Image* img = imgPanel.get();
  RectTransform* rect = img ? img->rectTransform() : nullptr;
  // The converted point is not used; the conversion only decides whether the drag counts, and
  // without a panel image it is ignored.
  Vector2 local;
  if (!rect ||
      !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, eventData.position, eventData.enterEventCamera,
                                                                local))
    return;
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  if (!(w > 0.0f) || !(h > 0.0f)) return;
  // Dividing by the screen size makes the step independent of resolution: 192 pixels on a width of
  // 1920 adds 0.1.
  prevDeltaX = prevDeltaX + eventData.delta.x / w;
  prevDeltaY = prevDeltaY + eventData.delta.y / h;
  if (VirtualCamera* rig = camFreeLook.get()) {
    rig->horizontalAxis.inputAxisValue = prevDeltaX;
    rig->verticalAxis.inputAxisValue = prevDeltaY;
  }
}

void FreeLookCamera::OnPointerUp(PointerEventData&) {
  isDragging = false;
  if (VirtualCamera* rig = camFreeLook.get()) {
    rig->horizontalAxis.inputAxisName.clear();
    rig->verticalAxis.inputAxisName.clear();
    // Only the rig's values return to 0.
    rig->horizontalAxis.inputAxisValue = 0;
    rig->verticalAxis.inputAxisValue = 0;
  }
}

}  // namespace dl
