/*
 * Spends numScore on rows of a level table, with lvl as the index of the next row to pay for. A
 * successful call takes the price off first, then shows the remainder on the slider and in the
 * text. OnStart only displays the current score and applies no row.
 */
#include "game/meta/legacy/CustomSlider.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace dl {

namespace {
struct Level {
  int threshold;  // also the amount taken off
  float maximum;
};
constexpr Level kLevelTable[CustomSlider::kLevels] = {
    {100, 1000.0f}, {1000, 10000.0f}, {10000, 1000000.0f}, {1000000, 5000000.0f}, {5000000, 2e9f}};
}  // namespace

void CustomSlider::OnStart() {
  if (slider) slider->SetValue(static_cast<float>(numScore));
  if (textSlider) textSlider->text = std::to_string(numScore);
}

void CustomSlider::ChangeSlider() {
  // After the last row lvl is 5, one past the table, so this check must come before the lookup.
  if (lvl < 0 || lvl >= kLevels) return;
  const Level& level = kLevelTable[lvl];
  if (numScore < level.threshold) return;
  // With lvl 0 and a score of 250, 150 remains, the maximum becomes 1000 and lvl becomes 1.
  numScore -= level.threshold;
  numOstatok = numScore;
  const size_t entry = static_cast<size_t>(lvl);
  if (imgSlider) {
    if (entry < sprSlider.size()) imgSlider->sprite = sprSlider[entry];
    else Log::Warning("CustomSlider: no sprite " + std::to_string(entry) + "; the image is left as it is");
  }
  if (slider) slider->SetMaxValue(level.maximum);
  if (textMax) {
    if (entry < maxNumScore.size()) textMax->text = maxNumScore[entry];
    else Log::Warning("CustomSlider: no label " + std::to_string(entry) + "; the maximum's text is left as it is");
  }
  if (slider) slider->SetValue(static_cast<float>(numScore));
  if (textSlider) textSlider->text = std::to_string(numScore);
  lvl = static_cast<int8_t>(lvl + 1);
}

}  // namespace dl
