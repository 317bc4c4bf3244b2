// SdlInput: SDL's keyboard, mouse, touch and gamepad events fed to the engine's Input injection.
//  - Keys: the keys KeyCode names, by scancode (layout independent, as WASD play wants); auto-repeat is
//    ignored. Losing the window focus releases everything held.
//  - Mouse: one pointer (the UI's id -1). While the cursor is free its position goes to Input::SetMouse
//    in drawable pixels with the origin at the bottom left, and the move is cancelled out of the look
//    axes (an equal and opposite Input::AddMouseMotion), so pointing at a button does not turn the view;
//    while it is captured (locked, relative mode) the motion goes to Input::AddMouseMotion and looks.
//    Presses and releases go through CursorCapture (CursorCapture.h: a click in the view captures, Escape
//    and focus loss free), after the advertising overlay (AdsOverlay.h), which takes presses on what it
//    shows, touches included. Mouse events SDL makes up from touches (which == SDL_TOUCH_MOUSEID) are
//    dropped.
//  - Touches: SDL fingers become touches with small ids (0, 1, ... in the order they went down, reused
//    once lifted); touches SDL makes up from the mouse (SDL_MOUSE_TOUCHID) are dropped.
//  - Gamepad: the first game controller's sticks (y up, a 0.2 radial dead zone), south button and left
//    stick button, once a frame.
//  - Cursor: BeforeFrame() applies Cursor's lock state and visibility (relative mode, grab, show).
#pragma once

#include <cstdint>
#include <vector>

#include "app/window/CursorCapture.h"
#include "engine/core/Math.h"

union SDL_Event;
struct SDL_Window;
struct _SDL_GameController;

namespace dl::window {

class SdlInput {
 public:
  struct Sizes {
    int windowW, windowH, drawableW, drawableH;
  };
  static constexpr float kStickDeadZone = 0.2f;

  void Open();
  void Close();
  void Handle(const SDL_Event& ev, const Sizes& sizes);
  /// Once a frame before the engine steps: gamepad state and cursor mode.
  void BeforeFrame(SDL_Window* window);

 private:
  int TouchId(int64_t finger, bool create);
  void PointAt(Vector2 p);
  void ReleaseAll();

  struct Finger {
    int64_t sdlId;
    int id;
  };
  std::vector<Finger> fingers_;
  _SDL_GameController* pad_ = nullptr;
  bool subsystem_ = false;
  bool relative_ = false;
  bool grabbed_ = false;
  int shown_ = -1;
  std::vector<int> heldKeys_;
  CursorCapture capture_;
  Vector2 lastPoint_;
  bool havePoint_ = false;
  bool adsTook_[3] = {false, false, false};
};

}  // namespace dl::window
