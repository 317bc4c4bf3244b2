// Character portraits drawn with UI shapes: a head, a face, hair, a hat and a coat of rectangles and
// ellipses, one figure per card, all under one frame image. PortraitView shows the figure named after the
// frame's sprite ("Portrait0".."Portrait6") and hides the others, so whatever sets the frame's sprite (the
// carousel, the game scene's character loader) changes the picture; an unknown sprite shows no figure.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"

namespace dl {
class Image;
class SceneObject;
namespace content {

/// The frame sprite of card i's portrait.
Sprite PortraitSprite(int card);

class PortraitView final : public Behaviour {
 public:
  void OnEnable() override { Refresh(); }
  void OnLateUpdate() override;
  void Refresh();

 private:
  std::string shown_;
};

/// A portrait frame (an image showing card 0) with the seven figures and its PortraitView.
Image& BuildPortrait(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size);

}  // namespace content
}  // namespace dl
