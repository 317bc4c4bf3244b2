// CustomSlider: the legacy score slider with five levels. ChangeSlider raises at most one level: at level n
// a score of at least the level's threshold takes that amount off, shows the level's sprite and label and
// sets the next maximum. Below the threshold, and at level 5, nothing changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Sprite.h"

namespace dl {

class Image;
class Slider;
class Text;

class CustomSlider : public Behaviour {
 public:
  static constexpr int kLevels = 5;

  Ref<Slider> slider;
  Ref<Text> textSlider;
  int8_t lvl = 0;
  int numScore = 0;
  int numOstatok = 0;
  Ref<Text> textMax;
  std::vector<std::string> maxNumScore;  // five labels
  Ref<Image> imgSlider;
  std::vector<Sprite> sprSlider;  // five sprites

  void ChangeSlider();

  void OnStart() override;
};

}  // namespace dl
