// CursorCapture: when the window takes the mouse for looking, as desktop games do.
//  - The state is the engine's Cursor lock: Locked is captured (relative mouse, hidden cursor), anything
//    else is free. The game writes it too (a pause or the dead panel frees it) and the window follows
//    whatever it holds at each frame.
//  - A left press while free captures the cursor, unless it lands on a UI element, which gets the press as
//    usual. A UI element is the topmost hit graphic (EventSystem's draw list) that can be seen (alpha above
//    0) or belongs to a control (a Selectable on it or a parent); an invisible touch zone (the look panel,
//    the stick area) is part of the view. The capturing press and its release are not passed on.
//  - While captured, mouse buttons are not passed on (the pointer is hidden; no click should land on a
//    control nobody can see). Escape frees the cursor (the key still reaches the game), so does losing the
//    window's focus.
// Engine side only (no SDL): SdlInput asks it what to do with each press and release.
#pragma once

#include "engine/core/Math.h"

namespace dl::window {

class CursorCapture {
 public:
  enum class Press { PassOn, Capture, Swallow };

  /// A press of mouse button 0-2 at screenPoint (engine pixels, origin bottom left).
  Press OnButtonDown(int button, Vector2 screenPoint);
  /// False when the release belongs to a press that was not passed on.
  bool OnButtonUp(int button);
  void OnEscape();
  void OnFocusLost();

  static bool Captured();
  /// The UI element rule above, at screenPoint.
  static bool OverUiElement(Vector2 screenPoint);

 private:
  bool swallowed_[3] = {false, false, false};
};

}  // namespace dl::window
