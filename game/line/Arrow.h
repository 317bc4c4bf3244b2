// Arrow: the tutorial's pointer line, a two-point line from startObject to endObject, placed after every
// frame so it follows both wherever they moved during the frame. The tutorial shows and hides its object
// and sets endObject to the current target.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class LineRenderer;
class SceneObject;

class Arrow : public Behaviour {
 public:
  Ref<SceneObject> startObject;
  Ref<SceneObject> endObject;
  Ref<LineRenderer> lineRenderer;  // its own, taken on the first frame

  void OnStart() override;
  void OnLateUpdate() override;
};

}  // namespace dl
