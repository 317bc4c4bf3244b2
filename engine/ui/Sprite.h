// Sprite: a UI picture by name. The game's sprites are generated coloured shapes with labels, so a sprite
// is a plain value (a name and a colour) with no texture; the window draws the shape from it. An image
// with no sprite (std::nullopt) draws a plain rectangle in its colour.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace dl {

struct Sprite {
  std::string name;
  Color color = Color::white();
};

inline bool operator==(const Sprite& a, const Sprite& b) { return a.name == b.name && a.color == b.color; }
inline bool operator!=(const Sprite& a, const Sprite& b) { return !(a == b); }

}  // namespace dl
