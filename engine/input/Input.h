// Input: the static facade game code reads (keys, mouse, axes, touches, gamepad) and the engine-side
// injection used by the window, the headless runner and tests. It acts on the current engine's
// InputSystem (created on first use; before anything was injected every reader reads a neutral value).
//
// Frame contract: injected state is latched once per frame, at the very start of the frame (the input
// system runs first in OnFrameBegin). Everything read during a frame - fixed steps included - sees the
// same latched state. Edges ("down this frame", "up this frame") last exactly one frame; a press and a
// release injected between two frames still show both edges in the next frame.
//
// Axes: "Mouse X"/"Mouse Y" are the mouse movement of the frame in pixels times 0.1 (no smoothing).
// "Horizontal" (A/D, left/right arrows) and "Vertical" (S/W, down/up arrows) read -1, 0 or 1 raw;
// GetAxis smooths them on unscaled time the classic way: towards the keys at 3 units a second, back to 0
// at 3 a second, snapping to 0 first when the direction reverses. A value injected with SetAxisValue is
// held until changed and added, unsmoothed, to what the devices give (GetAxis and GetAxisRaw alike;
// clamped to -1..1 for Horizontal/Vertical). Other axes exist only once registered (RegisterAxis) and
// read exactly their injected value; injecting an unknown name is refused with a warning. Reading a
// name that is neither built in nor registered logs an error once per name and reads 0.
// The state lives per engine, so every new engine (every test) starts with nothing held.
//
// Touches come only from Begin/Move/End/CancelTouch; the mouse is never a touch. Phases are derived per
// frame: Began on the first frame, then Moved or Stationary, then Ended/Canceled for one frame, after
// which the touch is gone. Negative finger ids are refused (-1 is the mouse's pointer id in the UI).
// Without an engine the getters read neutral values and the setters log a warning.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace dl {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;       // screen pixels, origin bottom left
  Vector2 deltaPosition;  // since the previous frame; zero on Began
};

/// A gamepad as the window reads it (sticks -1..1, y up). Values are used as given: the window applies
/// the dead zone.
struct GamepadState {
  bool connected = false;
  Vector2 leftStick;
  Vector2 rightStick;
  bool buttonSouth = false;
  bool leftStickButton = false;
};

class Input {
 public:
  // ---- keys (the mouse buttons are keys Mouse0..Mouse2) ----
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  /// Any key or mouse button held.
  static bool anyKey();
  /// Any key or mouse button went down this frame. Touches do not count.
  static bool anyKeyDown();

  // ---- mouse ----
  /// Button 0 left, 1 right, 2 middle; another index logs a warning and reads false.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// Pixels, origin bottom left, z = 0.
  static Vector3 mousePosition();
  /// Mouse movement of this frame in pixels (position change plus relative motion).
  static Vector2 mouseDelta();
  /// True once the mouse has been reported (SetMouse, AddMouseMotion or a button).
  static bool mousePresent();

  // ---- the primary pointer (for code written for both mouse and touch) ----
  /// The first touch's position while there are touches this frame, else the mouse position.
  static Vector3 pointerPosition();
  /// A finger is down (not ending this frame) or the left mouse button is held.
  static bool pointerPressed();

  // ---- axes ----
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);

  // ---- touches ----
  static int touchCount();
  /// Touch i of this frame, in the order the fingers went down. A bad index logs a warning and gives a
  /// default Touch.
  static Touch GetTouch(int index);

  // ---- gamepad ----
  /// The gamepad state latched for this frame.
  static GamepadState gamepad();

  // ---- engine side: injection (takes effect at the next frame begin) ----
  static void SetKeyState(KeyCode key, bool down);
  static void SetMouseButton(int button, bool down);
  static void SetMouse(Vector2 position);
  /// Relative motion (a locked cursor moves without changing position).
  static void AddMouseMotion(Vector2 pixels);
  static void SetAxisValue(std::string_view name, float value);
  /// Makes an axis beyond the built-in four known (it reads its injected value).
  static void RegisterAxis(std::string_view name);
  static void BeginTouch(int fingerId, Vector2 position);
  static void MoveTouch(int fingerId, Vector2 position);
  static void EndTouch(int fingerId);
  static void EndTouch(int fingerId, Vector2 position);
  static void CancelTouch(int fingerId);
  static void SetGamepad(const GamepadState& state);
  /// "W", "Space", "Tab", "LeftShift", "Escape", "Return", "0".."9" and every KeyCode name
  /// (case-insensitive). Unknown names give nullopt.
  static std::optional<KeyCode> KeyFromName(std::string_view name);

  static constexpr float kMouseAxisScale = 0.1f;  // axis units per pixel of movement
  static constexpr float kAxisSensitivity = 3.0f;  // units per second towards the keys
  static constexpr float kAxisGravity = 3.0f;      // units per second back to rest
};

}  // namespace dl
