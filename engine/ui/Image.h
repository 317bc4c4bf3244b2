// Image: a graphic showing a sprite tinted by its colour (drawnColor: the colour times the sprite's own),
// optionally filled partly.
// fillAmount is kept as written (code may read back what it wrote, 1.2 included); only drawing clamps it
// to 0..1 (drawnFillAmount, not a number draws as 0). The default fill of 1 draws the whole image.
// `enabled` both hides the image and stops it being hit; on a button's image it hides the whole button.
#pragma once

#include <optional>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace dl {

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image final : public Graphic {
 public:
  std::optional<Sprite> sprite;
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Radial360;

  float drawnFillAmount() const;
  /// The colour drawn: the image's colour, multiplied by the sprite's own when there is a sprite.
  Color drawnColor() const;
};

}  // namespace dl
