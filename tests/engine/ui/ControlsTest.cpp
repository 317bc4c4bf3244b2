/*
 * Drives sliders, toggles, text lists and images, partly from code and partly through simulated
 * mouse input. The fixture puts one slider on the canvas, and Listen records the values its change
 * event carries. Tests compare that record with the control's state, which separates changes that
 * notify from silent or refused ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace dl::test {
namespace {

class ControlsTest : public UiTest {
 protected:
  SceneObject& sliderObject = Element("Slider", {360, 100}, {200, 20});
  // Built from sliderObject, so it must stay declared after it: members are initialised in
  // declaration order.
  Slider& slider = sliderObject.AddComponent<Slider>();
  std::vector<float> changes;

  // Called by each slider test that counts events, after any set-up whose changes should stay out
  // of the record.
  void Listen() {
    slider.onValueChanged.AddListener([this](float v) { changes.push_back(v); });
  }
};

TEST_F(ControlsTest, SliderClampsAndNotifiesWhenCodeSetsTheValue) {
  slider.SetMinValue(1.0f);  // a range with its minimum above 0 pulls the value up
  EXPECT_EQ(slider.value(), 1.0f);
  slider.SetMaxValue(10.0f);
  Listen();
  struct Case {
    float set;
    float expected;
    bool notifies;
  };
  const Case cases[] = {
      {5.0f, 5.0f, true}, {5.0f, 5.0f, false},  // no change, no event
      {42.0f, 10.0f, true}, {-3.0f, 1.0f, true}, {2.5f, 2.5f, true},
  };
  for (const auto& c : cases) {
    // Counting from here checks the events of this case alone.
    size_t before = changes.size();
    slider.SetValue(c.set);
    EXPECT_EQ(slider.value(), c.expected) << c.set;
    EXPECT_EQ(changes.size() - before, c.notifies ? 1u : 0u) << c.set;
    if (c.notifies) {
      EXPECT_EQ(changes.back(), c.expected) << "the event carries the clamped value";
    }
  }
}

TEST_F(ControlsTest, SliderRangeChangesReclampTheValueAndNotify) {
  slider.SetMaxValue(2e9f);
  slider.SetValue(1.5e9f);
  Listen();
  // The value 1.5e9 now lies above the range, so it is pulled down to 1e9, and that counts as a
  // change.
  slider.SetMaxValue(1e9f);
  EXPECT_EQ(slider.value(), 1e9f);
  slider.SetMinValue(0.5f);  // value stays inside: no event
  EXPECT_EQ(changes, (std::vector<float>{1e9f}));
}

TEST_F(ControlsTest, SliderWholeNumbersRoundHalfToEven) {
  slider.SetMaxValue(10.0f);
  slider.SetWholeNumbers(true);
  // Ties go to the even neighbour: 2.5 gives 2 while 3.5 gives 4. Rounding halves up would give 3
  // for the first.
  const std::pair<float, float> cases[] = {{2.4f, 2.0f}, {2.5f, 2.0f}, {3.5f, 4.0f}, {9.7f, 10.0f}};
  for (const auto& [set, expected] : cases) {
    slider.SetValue(set);
    EXPECT_EQ(slider.value(), expected) << set;
  }
}

TEST_F(ControlsTest, SliderSetValueWithoutNotifyIsSilentAndBadValuesAreRefused) {
  Listen();
  slider.SetValueWithoutNotify(0.75f);
  EXPECT_EQ(slider.value(), 0.75f);
  slider.SetValueWithoutNotify(7.0f);
  EXPECT_EQ(slider.value(), 1.0f) << "clamped all the same";
  slider.SetValue(NAN);
  // Neither bad call changes anything: the value and the maximum both stay at 1, and each call
  // leaves one warning.
  slider.SetMaxValue(INFINITY);
  EXPECT_EQ(slider.value(), 1.0f);
  EXPECT_EQ(slider.maxValue(), 1.0f);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(log.Count(LogLevel::Warning, "not finite"), 2);
}

TEST_F(ControlsTest, SliderFollowsAPressAndDragAlongItsWidth) {
  slider.SetMaxValue(4.0f);
  Listen();
  SceneObject& fill = Make("Fill", &sliderObject);
  auto& fillRect = fill.AddComponent<RectTransform>();
  slider.fillRect = fillRect;
  // The slider spans x 260..460.
  MouseDown({310, 100});
  // x = 310 is 50 of 200 units along, a quarter of the range 0 to 4. Moving to 410 makes it three
  // quarters, or 3.
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
  MouseMove({410, 105});
  EXPECT_FLOAT_EQ(slider.value(), 3.0f);
  MouseMove({900, 105});  // beyond the end, still dragging
  EXPECT_FLOAT_EQ(slider.value(), 4.0f);
  MouseUp({900, 105});
  // Three entries only: releasing the button raises no further event.
  EXPECT_EQ(changes, (std::vector<float>{1.0f, 3.0f, 4.0f}));
  EXPECT_FLOAT_EQ(fillRect.anchorMax.x, 1.0f);
  slider.SetValue(1.0f);
  EXPECT_FLOAT_EQ(fillRect.anchorMax.x, 0.25f) << "the fill follows code too";
  slider.interactable = false;
  // Were the slider still interactable, a click here would set about 3.8.
  MouseClick({450, 100});
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndNotifiesUnlessToldNotTo) {
  SceneObject& obj = Element("Toggle", {100, 500}, {40, 40});
  auto& toggle = obj.AddComponent<Toggle>();
  SceneObject& check = Element("Check", obj, {100, 500}, {30, 30});
  toggle.graphic = check.GetComponent<Image>();
  std::vector<bool> changes;
  toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  ASSERT_TRUE(toggle.isOn());
  MouseClick({100, 500});
  EXPECT_FALSE(toggle.isOn());
  EXPECT_FALSE(check.GetComponent<Image>()->enabled()) << "the check mark shows the state";
  toggle.SetIsOn(true);
  toggle.SetIsOn(true);
  toggle.SetIsOnWithoutNotify(false);
  // The click gives false and the first SetIsOn gives true. Setting true again changes nothing,
  // and the last call is silent.
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  EXPECT_FALSE(toggle.isOn());
  toggle.interactable = false;
  MouseClick({100, 500});  // the check mark is off, so the click lands on the toggle's own image
  EXPECT_FALSE(toggle.isOn());
}

TEST_F(ControlsTest, TextListShowsEveryTextWithItsShownFlag) {
  SceneObject& hud = Make("HUD", &canvasObject);
  SceneObject& money = Make("Money", &hud);
  money.AddComponent<Text>().text = "150 $";
  SceneObject& hint = Make("Hint", &hud);
  auto& hintText = hint.AddComponent<Text>();
  hintText.text = "Нажми E";
  // Hidden by disabling the component, whereas the panel below is hidden by deactivating its
  // object; both must be listed as not shown.
  hintText.SetEnabled(false);
  SceneObject& panel = Make("Panel", &hud);
  panel.AddComponent<Text>().text = "Пауза";
  panel.SetActive(false);
  std::vector<TextInfo> texts = Text::ListAll(scene());
  // Hidden texts are listed too, in the order in which they were made under the HUD.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].path, "Canvas/HUD/Money");
  EXPECT_EQ(texts[0].text, "150 $");
  EXPECT_TRUE(texts[0].shown);
  EXPECT_EQ(texts[1].text, "Нажми E");
  EXPECT_FALSE(texts[1].shown) << "disabled";
  EXPECT_EQ(texts[2].path, "Canvas/HUD/Panel");
  EXPECT_FALSE(texts[2].shown) << "inactive";
}

TEST_F(ControlsTest, ImageKeepsItsFillAmountAndClampsOnlyWhenDrawn) {
  auto& image = *Element("Bar", {100, 100}, {10, 10}).GetComponent<Image>();
  const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {1.2f, 1.0f}, {-0.1f, 0.0f}, {NAN, 0.0f}};
  for (const auto& [set, drawn] : cases) {
    image.fillAmount = set;
    // The field takes the number as it is, and the limit to 0..1 applies on reading the drawn
    // amount, where NaN counts as empty.
    EXPECT_EQ(image.drawnFillAmount(), drawn) << set;
  }
  image.fillAmount = 1.2f;
  EXPECT_EQ(image.fillAmount, 1.2f);
  image.sprite = Sprite{"Pistol", Color::white()};
  EXPECT_EQ(image.sprite->name, "Pistol");
  // The sprite is optional, and an image without one is a valid state.
  image.sprite.reset();
  EXPECT_FALSE(image.sprite.has_value());
}

}  // namespace
}  // namespace dl::test
