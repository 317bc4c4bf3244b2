/*
 * OnStart fetches the line and prepares its two points; OnLateUpdate then moves both ends,
 * provided all three references are still set.
 */
#include "game/line/Arrow.h"

#include "engine/anim/LineRenderer.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace dl {

void Arrow::OnStart() {
  lineRenderer = GetComponent<LineRenderer>();
  if (!lineRenderer) {
    Log::Warning("Arrow: no LineRenderer on '" + gameObject().name() + "'; the pointer line is not drawn");
    return;
  }
  // OnLateUpdate writes indexes 0 and 1, so the line needs both points beforehand.
  lineRenderer->SetPositionCount(2);
  lineRenderer->SetEnabled(true);
}

void Arrow::OnLateUpdate() {
  // A target that is gone leaves the line where it was.
  if (!startObject || !endObject || !lineRenderer) return;
  lineRenderer->SetPosition(0, startObject->transform().position());
  lineRenderer->SetPosition(1, endObject->transform().position());
}

}  // namespace dl
