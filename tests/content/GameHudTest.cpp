// The game scene's HUD as a player sees it: bars that fill to their value, a top row whose pieces do not
// overlap on phone-shaped screens, a health number that never shows below zero, and a tutorial box that
// leaves the view and the controls free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/Interactive.h"
#include "game/player/PlayerController.h"
#include "tests/content/GameSceneFixture.h"

namespace dl::test {
namespace {

class GameHud : public GameSceneTest {};

TEST_F(GameHud, HealthAndSensitivityBarsFillToTheirValue) {
  Interactive& hub = Only<Interactive>();
  struct Case {
    const char* bar;
    Slider* slider;
    float value;
  };
  Slider& health = Get<Slider>("HUD/HealthSlider");
  Slider& sen = Get<Slider>("HUD/SensitivitySlider");
  const Case cases[] = {{"HUD/HealthSlider", &health, 100}, {"HUD/HealthSlider", &health, 25},
                        {"HUD/SensitivitySlider", &sen, 10}, {"HUD/SensitivitySlider", &sen, 5.25f}};
  for (const Case& c : cases) {
    if (c.slider == &health) {
      hub.DisplayHeal(c.value - hub.numLife, 0);  // the way damage and healing reach the bar
    } else {
      c.slider->SetValue(c.value);
    }
    Step();
    const Rect bar = Get<RectTransform>(c.bar).screenRect();
    const Rect fill = Get<RectTransform>(std::string(c.bar) + "/Fill").screenRect();
    const float t = c.slider->normalizedValue();
    EXPECT_GT(t, 0.0f) << c.bar;
    EXPECT_NEAR(fill.height, bar.height, 0.5f) << c.bar << " at " << c.value;
    EXPECT_NEAR(fill.width, bar.width * t, 0.5f) << c.bar << " at " << c.value;
    EXPECT_NEAR(fill.x, bar.x, 0.5f) << c.bar << " fills from the left";
  }
}

TEST_F(GameHud, TheTopRowDoesNotOverlapOnPhoneShapedScreens) {
  // Each piece a player reads or presses at the top of the screen; none may cover another.
  const std::vector<std::string> pieces = {"HUD/HealthSlider", "HUD/SensitivitySlider", "HUD/Texts/Money",
                                           "HUD/Texts/Bonds",  "HUD/Fps",               "HUD/PostEffect",
                                           "LineHUD/Clock",    "LineHUD/Odometer"};
  struct Size {
    int w, h;
  };
  for (const Size s : {Size{540, 960}, Size{720, 1280}, Size{540, 1170}, Size{1080, 2400}}) {
    Screen::SetSize(s.w, s.h);
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Rect a = Get<RectTransform>(pieces[i]).screenRect();
      EXPECT_GE(a.xMin(), 0.0f) << pieces[i] << " at " << s.w << "x" << s.h;
      EXPECT_LE(a.xMax(), static_cast<float>(s.w)) << pieces[i] << " at " << s.w << "x" << s.h;
      for (size_t j = i + 1; j < pieces.size(); ++j) {
        const Rect b = Get<RectTransform>(pieces[j]).screenRect();
        constexpr float kTouch = 0.5f;  // pieces that only touch do not overlap
        const bool overlap = a.xMin() + kTouch < b.xMax() && b.xMin() + kTouch < a.xMax() &&
                             a.yMin() + kTouch < b.yMax() && b.yMin() + kTouch < a.yMax();
        EXPECT_FALSE(overlap) << pieces[i] << " and " << pieces[j] << " overlap at " << s.w << "x" << s.h;
      }
    }
  }
}

TEST_F(GameHud, TheHealthNumberSitsOnItsBarAndNeverShowsBelowZero) {
  Interactive& hub = Only<Interactive>();
  const Rect bar = Get<RectTransform>("HUD/HealthSlider").screenRect();
  const Rect number = Get<RectTransform>("HUD/HealthValue").screenRect();
  EXPECT_TRUE(bar.Contains({number.x + number.width * 0.5f, number.y + number.height * 0.5f}));
  hub.DisplayHeal(0, 132);
  Step();
  EXPECT_LT(hub.numLife, 0.0f);
  EXPECT_EQ(Get<Text>("HUD/HealthValue").text, "0");
  StepSeconds(4);  // past the death wait: the body is gone, the number stays at zero
  EXPECT_EQ(Get<Text>("HUD/HealthValue").text, "0");
}

TEST_F(GameHud, TheTutorialBoxKeepsClearOfTheViewsMiddleAndOfEveryControl) {
  ASSERT_TRUE(Obj("TutorialHUD/Panel").activeInHierarchy()) << "a first run shows it";
  std::vector<std::string> controls = {"HUD/Jump", "HUD/Sprint", "HUD/Texts/Money", "MetaHUD/Portrait",
                                       "MetaHUD/PauseButton", "HUD/HealthSlider"};
  for (int k = 1; k <= 8; ++k) controls.push_back("HUD/Slots/Slot" + std::to_string(k));
  for (const char* b : {"Interact", "Sack", "Reload", "Drag", "Fix", "Attack", "Dismount", "Drop"})
    controls.push_back(std::string("HUD/Buttons/") + b);
  auto overlap = [](const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
  };
  struct Size {
    int w, h;
  };
  for (const Size s : {Size{540, 960}, Size{720, 1280}, Size{540, 1170}, Size{1080, 2400}}) {
    Screen::SetSize(s.w, s.h);
    const std::string at = " at " + std::to_string(s.w) + "x" + std::to_string(s.h);
    const Rect box = Get<RectTransform>("TutorialHUD/Panel").screenRect();
    EXPECT_GE(box.xMin(), 0.0f) << at;
    EXPECT_GE(box.yMin(), 0.0f) << at;
    // The middle of the view, where the way ahead and the crosshair are, stays open.
    const float w = static_cast<float>(s.w), h = static_cast<float>(s.h);
    EXPECT_FALSE(overlap(box, Rect(w * 0.3f, h * 0.3f, w * 0.4f, h * 0.45f))) << at;
    for (const std::string& c : controls)
      EXPECT_FALSE(overlap(box, Get<RectTransform>(c).screenRect())) << c << at;
    // Its texts stay inside it.
    for (const char* part : {"Step0", "Step1", "CoalHint", "ShowWay"}) {
      const Rect r = Get<RectTransform>(std::string("TutorialHUD/Panel/") + part).screenRect();
      EXPECT_TRUE(r.xMin() >= box.xMin() && r.xMax() <= box.xMax() && r.yMin() >= box.yMin() && r.yMax() <= box.yMax())
          << part << at;
    }
  }
}

}  // namespace
}  // namespace dl::test
