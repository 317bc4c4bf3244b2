// Graphic: the base of everything the UI draws (Image, Text). A graphic needs a RectTransform on its own
// object and a canvas above it to be drawn or hit. It is drawn when it is enabled, its object is active,
// every canvas between it and its root canvas is enabled, and no Button on its object or an ancestor has
// its image disabled (such a button is hidden whole, labels included). It is hit by pointers when it is
// drawn, raycastTarget is set and the point lies in its screen rectangle; the colour's alpha plays no part.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dl {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  /// The nearest canvas among its object and the parents.
  Canvas* canvas() const;
  /// Drawn on screen now (see the contract above).
  bool IsShown() const;
};

}  // namespace dl
