// Key codes: the keyboard keys the game reads plus the three mouse buttons, which count as keys
// (GetKey(KeyCode::Mouse0) is the left button held; anyKey/anyKeyDown include the mouse buttons).
// Names are the enumerator names ("W", "Alpha0", "Space", "LeftShift", "UpArrow", "Mouse0").
#pragma once

#include <string_view>

namespace dl {

enum class KeyCode : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Tab, Return, Escape, Backspace,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Mouse0, Mouse1, Mouse2,
  Count  // not a key: the number of codes
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

/// True for a value inside the enumeration other than None and Count.
inline constexpr bool IsValidKey(KeyCode k) {
  return static_cast<int>(k) > 0 && static_cast<int>(k) < kKeyCodeCount;
}

/// The enumerator's name ("LeftShift"); "None" for None, "?" for a value outside the enumeration.
std::string_view KeyCodeName(KeyCode k);

}  // namespace dl
