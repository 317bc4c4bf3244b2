/*
 * Decides whether a mouse press captures the cursor, is withheld or goes on to the game, reading
 * the captured state from the engine's Cursor each time. The one thing kept here is which held
 * buttons were withheld, so that a release follows its press.
 */
#include "app/window/CursorCapture.h"

#include <vector>

#include "engine/input/Cursor.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace dl::window {

bool CursorCapture::Captured() { return Cursor::lockState() == CursorLockMode::Locked; }

bool CursorCapture::OverUiElement(Vector2 p) {
  Engine* e = Engine::TryCurrent();
  EventSystem* es = e ? e->FindSystem<EventSystem>() : nullptr;
  if (!es) return false;
  std::vector<UIDrawItem> items;
  es->CollectDrawList(items);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const Graphic* g = it->graphic;
    // Front to back, the first raycast target under p decides alone; an invisible one ends the
    // search even with a visible graphic beneath.
    if (!g || !g->raycastTarget || !it->screenRect.Contains(p)) continue;
    return g->color.a > 0.0f || g->gameObject().GetComponentInParent<Selectable>() != nullptr;
  }
  return false;
}

CursorCapture::Press CursorCapture::OnButtonDown(int button, Vector2 p) {
  if (button < 0 || button > 2) return Press::Swallow;
  Press what = Press::PassOn;
  if (Captured()) what = Press::Swallow;
  else if (button == 0 && !OverUiElement(p)) what = Press::Capture;
  if (what == Press::Capture) Cursor::SetLockState(CursorLockMode::Locked);
  // Remembered per button because the lock can change before the release: after Escape in
  // mid-press, the release is still withheld.
  swallowed_[button] = what != Press::PassOn;
  return what;
}

bool CursorCapture::OnButtonUp(int button) {
  if (button < 0 || button > 2) return false;
  const bool passOn = !swallowed_[button];
  swallowed_[button] = false;
  return passOn;
}

void CursorCapture::OnEscape() {
  if (Captured()) Cursor::SetLockState(CursorLockMode::None);
}

void CursorCapture::OnFocusLost() { OnEscape(); }

}  // namespace dl::window
