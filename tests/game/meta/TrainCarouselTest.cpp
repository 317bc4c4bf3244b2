// The train carousel's slide and buttons, Play's held load with its loading text, and the option buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaFixture.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/meta/MenuTrain.h"
#include "game/meta/OptionManager.h"
#include "game/meta/PrefsKeys.h"

namespace dl::test::meta {
namespace {

// The end points lie at x = -10 and x = 0, so X() alone tells how far and which way a slide has
// gone. Scene 1 holds a marker object, by which a test knows that the load really switched scenes.
class TrainCarousel : public MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    engine.RegisterScene(1, "Game", [](Scene& s) { s.CreateObject("GameMarker"); });
    mover = &Make("Mover");
    left = &Make("Left");
    left->transform().SetPosition({-10, 0, 0});
    right = &Make("Right");
    right->transform().SetPosition({0, 0, 0});
    SceneObject& o = Make("MenuTrain");
    carousel = &o.AddComponent<MenuTrain>();
    carousel->moverTrain = &mover->transform();
    carousel->trains = {&Make("Train1", mover), &Make("Train2", mover)};
    carousel->pointLeft = &left->transform();
    carousel->pointRight = &right->transform();
    for (Ref<Button>* b : {&carousel->nextButton, &carousel->prevButton, &carousel->btnPlay})
      *b = &Make("Button").AddComponent<Button>();
    panel = &Make("PanelLoad");
    panel->SetActive(false);
    carousel->panelLoad = panel;
    text = &Make("TxtLoad").AddComponent<Text>();
    carousel->txtLoad = text;
    label = &Make("TxtBar").AddComponent<Text>();
    // The text of txtbar becomes the prefix of the loading text, so "L" here gives "L 0%".
    label->text = "L";
    carousel->txtbar = label;
    Step();
  }
  float X() const { return mover->transform().position().x; }

  SceneObject* mover = nullptr;
  SceneObject* left = nullptr;
  SceneObject* right = nullptr;
  MenuTrain* carousel = nullptr;
  SceneObject* panel = nullptr;
  Text* text = nullptr;
  Text* label = nullptr;
};

TEST_F(TrainCarousel, ButtonsFollowTheShownTrain) {
  struct Case {
    int index;
    bool play, next, prev;
  };
  auto check = [&](const Case& c) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(carousel->currentIndex, c.index);
    EXPECT_EQ(carousel->btnPlay->interactable, c.play);
    EXPECT_EQ(carousel->nextButton->interactable, c.next);
    EXPECT_EQ(carousel->prevButton->interactable, c.prev);
  };
  // With two trains, the previous button is off on the first and the next button is off on the
  // last, while Play stays on for both.
  check({0, true, true, false});
  carousel->nextButton->onClick.Invoke();
  // 0.6 seconds outlasts the half-second slide, so the buttons are checked at rest and the next
  // press is not refused.
  StepSeconds(0.6f);
  check({1, true, false, true});
  carousel->prevButton->onClick.Invoke();
  StepSeconds(0.6f);
  check({0, true, true, false});
}

TEST_F(TrainCarousel, ASlideTakesHalfASecondOutQuadAndRefusesStepsMeanwhile) {
  carousel->NextTrain();
  EXPECT_TRUE(carousel->isAnimating);
  // Half time gives 1 - (1 - 0.5)² = 0.75 of the way from 0 to -10, so -7.5. The tolerance leaves
  // room for the frame the step ends on.
  StepSeconds(0.25f);
  // Out-quad is three quarters of the way at half time.
  EXPECT_NEAR(X(), -7.5f, 0.3f);
  carousel->NextTrain();  // refused: the slide still runs
  carousel->PreviousTrain();
  EXPECT_EQ(carousel->currentIndex, 1);
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(X(), -10.0f);
  EXPECT_FALSE(carousel->isAnimating);
  // The next button is off on the last train, but the method itself does not stop there, so the
  // wrap is reached by calling it directly.
  carousel->NextTrain();  // with two trains, next on the second wraps to the first
  // The index changes as soon as the call is made, before the slide has run.
  EXPECT_EQ(carousel->currentIndex, 0);
  StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(X(), -10.0f) << "next always slides to the left point";
  // Going back from train 0 wraps to train 1 and slides to the right point. The direction of the
  // step picks the end point, not the index: train 1 rested at -10 after a next and rests at 0
  // after a previous.
  carousel->PreviousTrain();
  StepSeconds(0.6f);
  EXPECT_EQ(carousel->currentIndex, 1);
  EXPECT_FLOAT_EQ(X(), 0.0f);
}

TEST(TrainLoadingText, PercentIsClampedToAWholeHundred) {
  struct Case {
    float progress;
    const char* text;
  };
  // The percentage is progress over 0.9, so 0.45 reads 50%. Progress 1.0 would give 111% and is
  // held at 100%, and a negative value is held at 0%.
  const Case cases[] = {{0.0f, "L 0%"}, {0.45f, "L 50%"}, {0.9f, "L 100%"}, {1.0f, "L 100%"}, {-0.2f, "L 0%"}};
  for (const Case& c : cases) EXPECT_EQ(MenuTrain::LoadingText("L", c.progress), c.text) << c.progress;
}

TEST_F(TrainCarousel, PlayStoresTheTrainAndActivatesTheGameSceneOnTheFrameItReadsAHundred) {
  // Records the loading text once a frame in the late update, which gives the exact sequence of
  // texts a player would see.
  struct Probe : Behaviour {
    Ref<Text> text;
    std::vector<std::string>* seen = nullptr;
    void OnLateUpdate() override { seen->push_back(text->text); }
  };
  std::vector<std::string> seen;
  Probe& probe = Make("Probe").AddComponent<Probe>();
  probe.text = text;
  probe.seen = &seen;
  carousel->NextTrain();
  StepSeconds(0.6f);
  // Drops the texts recorded during the slide, so the first entry belongs to the first loading
  // frame.
  seen.clear();

  carousel->PlayGame();
  // The stored number is the zero-based index. The default of -1 keeps a missing key from looking
  // like train 0.
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::TrainPlay, -1), 1);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(text->text, "L 0%");
  carousel->PlayGame();  // a second press while loading
  int frames = 0;
  // The limit of 20 frames turns a load that never activates into a failed assertion instead of an
  // endless loop.
  while (scene().buildIndex() != 1 && frames < 20) {
    Step();
    ++frames;
  }
  ASSERT_EQ(scene().buildIndex(), 1);
  EXPECT_NE(scene().Find("GameMarker"), nullptr);
  // The load reaches 0.9 after three frames; the frame that reads 100% lets it activate at its end.
  EXPECT_EQ(seen, (std::vector<std::string>{"L 0%", "L 33%", "L 67%", "L 100%"}));
  // One frame for each text: 0, 0.3, 0.6 and 0.9 over 0.9 read 0%, 33%, 67% and 100%, and the
  // scene changes at the end of the fourth.
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(log.Count(LogLevel::Warning, "already pending"), 0) << "the second press started nothing";
}

TEST_F(TrainCarousel, WithoutItsTextsAndPointsTheCarouselStillLoads) {
  carousel->txtLoad = nullptr;
  carousel->pointLeft = nullptr;
  // Without the left point the step logs an error and never sets isAnimating.
  carousel->NextTrain();
  EXPECT_EQ(log.Count(LogLevel::Error, "do not slide"), 1);
  EXPECT_FALSE(carousel->isAnimating);
  carousel->PlayGame();
  // The held load must be released even when there is no text to show the percentage on.
  for (int f = 0; f < 10 && scene().buildIndex() != 1; ++f) Step();
  EXPECT_EQ(scene().buildIndex(), 1);
}

TEST_F(TrainCarousel, OptionButtonsDeleteOnlyTheirLegacyKeysAndTheFirstFrameRestoresSpeed) {
  SceneObject& o = Make("Options");
  // Stopped time makes the reset visible: the scale can only be 1 after the next frame if the
  // options component set it.
  Time::SetTimeScale(0.0f);
  OptionManager& options = o.AddComponent<OptionManager>();
  Step();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  struct Case {
    void (OptionManager::*button)();
    std::vector<std::string> left;
  };
  // Each row lists the keys that must survive. Restarting one level leaves the three keys of the
  // other, and the full delete leaves only Bond. The comparison is order-sensitive, so the names
  // stand in the order the store returns them.
  const Case cases[] = {
      {&OptionManager::SaveDetele, {"Bond"}},
      {&OptionManager::RestartLvl1, {"Bond", "End2", "Point2", "Score2"}},
      {&OptionManager::RestartLvl2, {"Bond", "End1", "Point", "Score"}},
  };
  for (const Case& c : cases) {
    Prefs::DeleteAll();
    // Every legacy key is written again for each row, so a row cannot pass on what an earlier one
    // deleted.
    for (const char* k : PrefsKeys::LegacyDeleted) Prefs::SetInt(k, 1);
    Prefs::SetInt(PrefsKeys::Bond, 5);
    (options.*c.button)();
    std::vector<std::string> keys;
    for (const auto& [k, v] : Prefs::Entries()) keys.push_back(k);
    EXPECT_EQ(keys, c.left);
  }
  options.LevelChange(1);
  Step();
  EXPECT_EQ(scene().buildIndex(), 1);
}

}  // namespace
}  // namespace dl::test::meta
