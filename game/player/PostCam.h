// PostCam: the on/off state of the post-effect option with its tick image. It only flips the state and the
// tick; the image effect itself reads nothing here.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class PostCam : public Behaviour {
 public:
  bool isPostEffect = false;
  int8_t isPost = 0;  // 1 on, 0 off
  Ref<SceneObject> imgYes;

  /// Flips the state; the tick shows exactly when it is now on.
  void ButtonEffectCamera();
  /// Shows the tick from isPost.
  void LoadPost();

 private:
  void ShowTick(bool on);
};

}  // namespace dl
