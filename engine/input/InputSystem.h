// InputSystem: the engine system behind the Input and Cursor facades. It runs first in OnFrameBegin
// (Order -1000): it latches the injected keys, mouse, touches and gamepad into this frame's state, advances
// the smoothed axes, then lets every enabled ActionInput send its changes. The UI event system runs
// right after it and reads the same latched pointers.
// Game code uses the facades; the window and tests may hold the system directly.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"

namespace dl {

class ActionInput;

class InputSystem final : public EngineSystem {
 public:
  static constexpr int kOrder = -1000;
  int Order() const override { return kOrder; }
  void OnFrameBegin() override;

  // ---- latched state of this frame ----
  bool Held(KeyCode k) const { return IsValidKey(k) && keys_[Index(k)].held; }
  bool Down(KeyCode k) const { return IsValidKey(k) && keys_[Index(k)].down; }
  bool Up(KeyCode k) const { return IsValidKey(k) && keys_[Index(k)].up; }
  bool AnyHeld() const { return anyHeld_; }
  bool AnyDown() const { return anyDown_; }
  Vector2 mousePosition() const { return mousePosition_; }
  Vector2 mouseDelta() const { return mouseDelta_; }
  bool mousePresent() const { return mousePresent_; }
  const std::vector<Touch>& touches() const { return frameTouches_; }
  const GamepadState& gamepad() const { return gamepad_; }
  /// nullopt for a name that is neither built in nor registered.
  std::optional<float> Axis(std::string_view name, bool raw) const;

  // ---- injection ----
  void SetKey(KeyCode k, bool down);
  void SetMouse(Vector2 position);
  void AddMouseMotion(Vector2 pixels);
  /// Refused with a warning for a name that is neither built in nor registered.
  void SetAxisValue(std::string_view name, float value);
  /// Makes name a known axis (reads its injected value, 0 until set). Built-in names are known already.
  void RegisterAxis(std::string_view name);
  void BeginTouch(int id, Vector2 position);
  void MoveTouch(int id, Vector2 position);
  void EndTouch(int id, const Vector2* position, bool canceled);
  void SetGamepad(const GamepadState& s) { rawGamepad_ = s; }

  // ---- cursor ----
  CursorLockMode lockState = CursorLockMode::None;
  bool cursorVisible = true;

  // ---- action inputs (registered while enabled) ----
  void Register(ActionInput& a);
  void Unregister(ActionInput& a);

  /// Logs "not set up" once per unknown axis name.
  void ReportUnknownAxis(std::string_view name);

 private:
  struct KeyState {
    bool raw = false, held = false, down = false, up = false, pendingDown = false, pendingUp = false;
  };
  enum class EndKind { None, Ended, Canceled };
  struct RawTouch {
    int id = 0;
    Vector2 position;
    Vector2 lastFramePosition;
    bool beganPending = true;
    EndKind end = EndKind::None;
    bool endReported = false;
  };
  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
  float KeyAxis(KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) const;
  RawTouch* FindTouch(int id);

  std::array<KeyState, kKeyCodeCount> keys_{};
  bool anyHeld_ = false, anyDown_ = false;
  Vector2 rawMouse_, lastFrameMouse_, rawMotion_, mousePosition_, mouseDelta_;
  bool mousePresent_ = false;
  std::vector<RawTouch> rawTouches_;
  std::vector<Touch> frameTouches_;
  GamepadState rawGamepad_, gamepad_;
  // The known axes and their injected values: only these are kept, so a script naming thousands of other
  // axes costs nothing. Ordered for lookup by string_view.
  std::map<std::string, float, std::less<>> axes_{{"Mouse X", 0.0f}, {"Mouse Y", 0.0f}, {"Horizontal", 0.0f},
                                                  {"Vertical", 0.0f}};
  float smoothHorizontal_ = 0, smoothVertical_ = 0;
  std::set<std::string, std::less<>> unknownAxesLogged_;
  std::vector<Ref<ActionInput>> actionInputs_;
  std::vector<Ref<ActionInput>> scratch_;
};

}  // namespace dl
