// Cursor: lock mode and visibility as game code sets them. Headless this is plain state that tests read;
// the window applies it every frame (Locked: relative mouse mode, Confined: grabbed, visible: shown).
// The state lives in the current engine's InputSystem, so a new engine starts unlocked and visible.
// The UI does not look at the lock: pointers keep their reported position.
#pragma once

namespace dl {

enum class CursorLockMode { None, Locked, Confined };

class Cursor {
 public:
  static CursorLockMode lockState();
  static void SetLockState(CursorLockMode mode);
  static bool visible();
  static void SetVisible(bool visible);
};

}  // namespace dl
