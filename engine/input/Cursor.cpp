/*
 * Reads and writes the lock mode and visibility held by the current engine's InputSystem. The
 * getters only look the system up and fall back to None and visible; the setters go through
 * Writer, which can create it.
 */
#include "engine/input/Cursor.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace dl {

namespace {
// Null means there is no engine and the warning is already logged, so the caller just skips its
// write.
InputSystem* Writer(const char* what) {
  Engine* e = Engine::TryCurrent();
  if (!e) {
    Log::Warning(std::string("Cursor: ") + what + " without a running engine; ignored");
    return nullptr;
  }
  return &e->System<InputSystem>();
}
}  // namespace

CursorLockMode Cursor::lockState() {
  Engine* e = Engine::TryCurrent();
  InputSystem* s = e ? e->FindSystem<InputSystem>() : nullptr;
  return s ? s->lockState : CursorLockMode::None;
}
void Cursor::SetLockState(CursorLockMode mode) {
  if (InputSystem* s = Writer("SetLockState")) s->lockState = mode;
}
bool Cursor::visible() {
  Engine* e = Engine::TryCurrent();
  InputSystem* s = e ? e->FindSystem<InputSystem>() : nullptr;
  return s ? s->cursorVisible : true;
}
void Cursor::SetVisible(bool visible) {
  if (InputSystem* s = Writer("SetVisible")) s->cursorVisible = visible;
}

}  // namespace dl
