/*
 * Maps key codes to names through a table indexed by the code's numeric value; Input::KeyFromName
 * searches the same names for the way back.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace dl {

namespace {
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Tab", "Return", "Escape", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Mouse0", "Mouse1", "Mouse2",
};
// A missing name would leave an empty last entry and fail here. Two swapped names still pass, so
// the order must follow the enum by hand.
static_assert(kNames.back() == "Mouse2", "one name per key code, in order");
}  // namespace

std::string_view KeyCodeName(KeyCode k) {
  int i = static_cast<int>(k);
  // An enum can hold any cast integer, so the range is checked before indexing.
  if (i < 0 || i >= kKeyCodeCount) return "?";
  return kNames[static_cast<size_t>(i)];
}

}  // namespace dl
