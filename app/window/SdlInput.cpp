/*
 * Feeds SDL events to the engine's Input between Open() and Close(). Handle() takes one event at a
 * time and passes on keys, pointer and touches at once, while BeforeFrame() polls the gamepad and
 * brings SDL's cursor mode in line with Cursor. The two meet in relative_: BeforeFrame() sets it
 * and Handle() reads it to choose between looking and pointing, so a new lock state changes the
 * mouse handling only from the next frame on. Held keys and live fingers are remembered so that a
 * focus loss can undo them.
 */
#include "app/window/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/window/AdsOverlay.h"
#include "engine/input/Cursor.h"
#include "engine/platform/Ads.h"
#include "engine/input/Input.h"

namespace dl::window {

namespace {

// Relies on the letters and the digits 1 to 9 being consecutive in both enums: C is two past A, so
// it becomes KeyCode::A + 2. SDL puts 0 after 9, hence its own case. Handle() ignores a key that
// gives nullopt.
std::optional<KeyCode> FromScancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
  switch (s) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    default: return std::nullopt;
  }
}

// SDL's range is -32768 to 32767, so a full negative push comes out a hair below -1; DeadZone()
// caps the length afterwards.
float Axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
  return static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f;
}

Vector2 DeadZone(Vector2 v) {
  const float m = v.magnitude();
  if (m < SdlInput::kStickDeadZone) return {};
  const float scaled = std::min(1.0f, (m - SdlInput::kStickDeadZone) / (1.0f - SdlInput::kStickDeadZone));
  return v * (scaled / m);
}

}  // namespace

// No pad is opened here: SDL reports those already plugged in as SDL_CONTROLLERDEVICEADDED events,
// which Handle() picks up. On failure the other devices still work.
void SdlInput::Open() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) subsystem_ = true;
}

void SdlInput::Close() {
  // The pad has to be closed while its subsystem is still running.
  if (pad_) SDL_GameControllerClose(pad_);
  pad_ = nullptr;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  subsystem_ = false;
  fingers_.clear();
  heldKeys_.clear();
  relative_ = grabbed_ = false;
  // -1 equals neither 0 nor 1, so the next BeforeFrame() applies the cursor's visibility whatever
  // it is.
  shown_ = -1;
  havePoint_ = false;
  capture_ = CursorCapture{};
  for (bool& t : adsTook_) t = false;
}

// Gives the id of a known finger; for an unknown one it returns -1, or with create registers it
// under the lowest free id. With ids 0 and 2 down, the next finger gets 1.
int SdlInput::TouchId(int64_t finger, bool create) {
  for (const Finger& f : fingers_)
    if (f.sdlId == finger) return f.id;
  if (!create) return -1;
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) ++id;
  fingers_.push_back({finger, id});
  return id;
}

// Used on focus loss, when the matching key-up events may never arrive. Touches are cancelled, not
// ended, and a late lift of a forgotten finger finds no id in Handle() and is dropped.
void SdlInput::ReleaseAll() {
  for (int k : heldKeys_) Input::SetKeyState(static_cast<KeyCode>(k), false);
  heldKeys_.clear();
  for (int b = 0; b < 3; ++b) Input::SetMouseButton(b, false);
  for (const Finger& f : fingers_) Input::CancelTouch(f.id);
  fingers_.clear();
}

void SdlInput::PointAt(Vector2 p) {
  Input::SetMouse(p);
  // A free cursor points without turning the view: its move is cancelled out of the look axes.
  if (havePoint_) Input::AddMouseMotion(lastPoint_ - p);
  // The next move is measured from here: going from (100, 50) to (110, 50) adds (-10, 0). The
  // first point has no predecessor, so nothing is cancelled for it.
  lastPoint_ = p;
  havePoint_ = true;
}

void SdlInput::Handle(const SDL_Event& ev, const Sizes& s) {
  const float sx = static_cast<float>(s.drawableW) / static_cast<float>(std::max(1, s.windowW));
  const float sy = static_cast<float>(s.drawableH) / static_cast<float>(std::max(1, s.windowH));
  // SDL counts window units from the top left. With an 800x600 window and a 1600x1200 drawable,
  // (10, 20) becomes (20, 1160).
  auto mouseAt = [&](int x, int y) {
    return Vector2(static_cast<float>(x) * sx, static_cast<float>(s.drawableH) - static_cast<float>(y) * sy);
  };
  // Finger coordinates are already fractions of the window, so only the drawable size matters.
  auto fingerAt = [&](float x, float y) {
    return Vector2(x * static_cast<float>(s.drawableW), (1.0f - y) * static_cast<float>(s.drawableH));
  };
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (ev.key.repeat) break;
      std::optional<KeyCode> k = FromScancode(ev.key.keysym.scancode);
      if (!k) break;
      const bool down = ev.type == SDL_KEYDOWN;
      if (down && *k == KeyCode::Escape) capture_.OnEscape();
      Input::SetKeyState(*k, down);
      const int code = static_cast<int>(*k);
      // Erasing before adding keeps each code in the list at most once.
      std::erase(heldKeys_, code);
      if (down) heldKeys_.push_back(code);
      break;
    }
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      // Until BeforeFrame() has switched SDL to relative mode, motion under a fresh capture still
      // counts as pointing.
      if (CursorCapture::Captured() && relative_)
        Input::AddMouseMotion({static_cast<float>(ev.motion.xrel) * sx, -static_cast<float>(ev.motion.yrel) * sy});
      else PointAt(mouseAt(ev.motion.x, ev.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) break;
      const int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1
                  : ev.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      // Other buttons are ignored, which also keeps b within adsTook_.
      if (b < 0) break;
      if (ev.type == SDL_MOUSEBUTTONDOWN) {
        // Read before OnButtonDown(), which may itself capture the cursor.
        const bool free = !CursorCapture::Captured();
        const Vector2 at = mouseAt(ev.button.x, ev.button.y);
        if (free) PointAt(at);
        // Remembered per button so that the release of a press the overlay took is swallowed too;
        // Input would otherwise see a release without its press.
        adsTook_[b] = free && AdsOverlay::OnPress(at, s.drawableW, s.drawableH);
        if (adsTook_[b]) break;
        if (capture_.OnButtonDown(b, at) == CursorCapture::Press::PassOn) Input::SetMouseButton(b, true);
      } else if (adsTook_[b]) {
        adsTook_[b] = false;
      } else if (capture_.OnButtonUp(b)) {
        if (!CursorCapture::Captured()) PointAt(mouseAt(ev.button.x, ev.button.y));
        Input::SetMouseButton(b, false);
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      const Vector2 p = fingerAt(ev.tfinger.x, ev.tfinger.y);
      if (ev.type == SDL_FINGERDOWN) {
        if (AdsOverlay::OnPress(p, s.drawableW, s.drawableH)) break;  // its moves and lift are dropped too
        Input::BeginTouch(TouchId(ev.tfinger.fingerId, true), p);
      } else {
        // Looked up without creating, so a finger whose press went to the overlay stays unknown
        // here.
        const int id = TouchId(ev.tfinger.fingerId, false);
        if (id < 0) break;  // a finger that went down before the window saw it
        if (ev.type == SDL_FINGERMOTION) {
          Input::MoveTouch(id, p);
        } else {
          Input::EndTouch(id, p);
          std::erase_if(fingers_, [&](const Finger& f) { return f.id == id; });
        }
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (!pad_) pad_ = SDL_GameControllerOpen(ev.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // A removal carries an instance id, whereas the added event above carries a device index, so
      // the pad is compared by handle.
      if (pad_ && SDL_GameControllerFromInstanceID(ev.cdevice.which) == pad_) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        // Clears the last sticks and buttons, which would otherwise stay in force.
        Input::SetGamepad(GamepadState{});
      }
      break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        ReleaseAll();
        capture_.OnFocusLost();
      }
      break;
    default: break;
  }
}

void SdlInput::BeforeFrame(SDL_Window* window) {
  if (pad_) {
    GamepadState g;
    g.connected = true;
    g.leftStick = DeadZone({Axis(pad_, SDL_CONTROLLER_AXIS_LEFTX), -Axis(pad_, SDL_CONTROLLER_AXIS_LEFTY)});
    g.rightStick = DeadZone({Axis(pad_, SDL_CONTROLLER_AXIS_RIGHTX), -Axis(pad_, SDL_CONTROLLER_AXIS_RIGHTY)});
    g.buttonSouth = SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_A) != 0;
    g.leftStickButton = SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_LEFTSTICK) != 0;
    Input::SetGamepad(g);
  }
  // An advert over the game needs the pointer for its close button.
  if (Ads::interstitialShowing() && CursorCapture::Captured()) Cursor::SetLockState(CursorLockMode::None);
  const CursorLockMode lock = Cursor::lockState();
  const bool relative = lock == CursorLockMode::Locked;
  if (relative != relative_) {
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
    relative_ = relative;
  }
  const bool grab = lock == CursorLockMode::Confined;
  if (grab != grabbed_) {
    SDL_SetWindowGrab(window, grab ? SDL_TRUE : SDL_FALSE);
    grabbed_ = grab;
  }
  const int shown = Cursor::visible() && !relative ? 1 : 0;
  if (shown != shown_) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    shown_ = shown;
  }
}

}  // namespace dl::window
