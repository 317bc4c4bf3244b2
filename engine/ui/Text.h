// Text: a graphic showing a UTF-8 string. fontSize is in canvas units (the window multiplies by the
// canvas scale factor). ListAll is what the headless dump and tests read: every Text of the scene,
// inactive ones included, with "shown" = its object is active in the hierarchy and the Text is enabled.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace dl {

class Scene;

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct TextInfo {
  std::string path;
  std::string text;
  bool shown = false;
};

class Text final : public Graphic {
 public:
  Text() { color = Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f); }

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;

  /// Every Text in the scene in object order (objects being destroyed this frame included).
  static std::vector<TextInfo> ListAll(const Scene& scene);
};

}  // namespace dl
