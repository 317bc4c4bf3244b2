// The loading screen: its three loads, the bar and percentage that follow the progress unclamped, one load
// at a time, and missing scene references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/meta/LoadScene.h"
#include "support/EngineFixture.h"

namespace dl::test::meta {
namespace {

// Drives the loading screen in a headless engine and checks both what it shows and which scene
// ends up active. The fixture registers scenes 1 to 3 and wires a LoadScene to a panel, an image
// and two texts. A test then calls one of the button methods and steps frames until the build
// index changes. The fixture's raw pointers belong to the first scene, which the load replaces, so
// use them only before the switch.
class Loading : public EngineTest {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 3; ++i)
      engine.RegisterScene(i, "Scene" + std::to_string(i), [i](Scene& s) { s.CreateObject("Marker" + std::to_string(i)); });
    SceneObject& o = Make("Loader");
    loader = &o.AddComponent<LoadScene>();
    panel = &Make("PanelLoad");
    panel->SetActive(false);
    bar = &Make("Bar").AddComponent<Image>();
    // Starts away from 0, so that a reading of 0 right after the press proves the button reset the
    // bar.
    bar->fillAmount = 0.25f;
    text = &Make("TxtLoad").AddComponent<Text>();
    label = &Make("TxtBar").AddComponent<Text>();
    label->text = "L";
    loader->panelLoad = panel;
    loader->loadBar = bar;
    loader->txtLoad = text;
    loader->txtbar = label;
    // The two indices differ from each other and from 1, the index a new game loads, so the final
    // build index tells which button ran.
    loader->sceneID = 2;
    loader->sceneNextID = 3;
    Step();
  }
  LoadScene* loader = nullptr;
  SceneObject* panel = nullptr;
  Image* bar = nullptr;
  Text* text = nullptr;
  Text* label = nullptr;
};

TEST(LoadSceneText, PercentIsProgressOverNineTenthsUnclamped) {
  struct Case {
    float progress;
    const char* text;
  };
  // Expected values are progress / 0.9 as a whole percentage: 0.45 gives 50, 0.3 gives 33, and
  // 0.99 gives 110 because nothing caps it at 100.
  const Case cases[] = {{0.0f, "L 0%"}, {0.45f, "L 50%"}, {0.9f, "L 100%"}, {0.3f, "L 33%"}, {0.99f, "L 110%"}};
  for (const Case& c : cases) EXPECT_EQ(LoadScene::ProgressText("L", c.progress), c.text) << c.progress;
}

TEST_F(Loading, EachButtonLoadsItsOwnBuildIndex) {
  struct Case {
    void (LoadScene::*button)();
    int scene;
  };
  const Case cases[] = {{&LoadScene::ButtonLoadScene, 2}, {&LoadScene::ButtonLoadNewGame, 1},
                        {&LoadScene::ButtonLoadNextGame, 3}};
  for (const Case& c : cases) {
    Engine e;  // a fresh engine per case: the load replaces the scene
    for (int i = 1; i <= 3; ++i) e.RegisterScene(i, "S", [](Scene&) {});
    LoadScene& l = e.scene().CreateObject("Loader").AddComponent<LoadScene>();
    l.sceneID = 2;
    l.sceneNextID = 3;
    e.Step(1.0f / 60);
    (l.*c.button)();
    // The frame limit makes a load that never finishes fail the check below instead of hanging the
    // test.
    for (int f = 0; f < 10 && e.scene().buildIndex() != c.scene; ++f) e.Step(1.0f / 60);
    EXPECT_EQ(e.scene().buildIndex(), c.scene);
  }
}

TEST_F(Loading, BarAndTextFollowTheProgressUntilTheSceneActivates) {
  // Reads the loading screen after the routines of each frame, up to the frame the scene switches in.
  struct Probe : Behaviour {
    Ref<Text> text;
    Ref<Image> bar;
    // The vectors live in the test body because the probe goes away with its scene, while the
    // readings are checked after the switch.
    std::vector<std::string>* texts = nullptr;
    std::vector<float>* fills = nullptr;
    void OnLateUpdate() override {
      texts->push_back(text->text);
      fills->push_back(bar->fillAmount);
    }
  };
  std::vector<std::string> texts;
  std::vector<float> fills;
  Probe& probe = Make("Probe").AddComponent<Probe>();
  probe.text = text;
  probe.bar = bar;
  probe.texts = &texts;
  probe.fills = &fills;
  Step();
  // Drops the reading taken before the press, so that the first entry belongs to the load.
  texts.clear();
  fills.clear();

  loader->ButtonLoadScene();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);
  EXPECT_EQ(text->text, "L 0%");
  for (int f = 0; f < 10 && scene().buildIndex() != 2; ++f) Step();
  ASSERT_EQ(scene().buildIndex(), 2);
  EXPECT_NE(scene().Find("Marker2"), nullptr);
  // The headless load rises by 0.3 at the end of each frame and, not held, activates on reaching 0.9.
  EXPECT_EQ(texts, (std::vector<std::string>{"L 0%", "L 33%", "L 67%"}));
  // Each reading comes before that frame's rise: progress 0, 0.3, then 0.6. The next rise reaches
  // 0.9 and switches the scene, so no fourth reading is made and 100% never appears.
  ASSERT_EQ(fills.size(), 3u);
  EXPECT_NEAR(fills[1], 0.3f / 0.9f, 1e-6);
  EXPECT_NEAR(fills[2], 0.6f / 0.9f, 1e-6);
}

TEST_F(Loading, ASecondPressWhileLoadingStartsNoSecondLoad) {
  loader->ButtonLoadScene();
  Step();
  // Asks for scene 3 while scene 2 is loading, so the index at the end shows which request won.
  loader->ButtonLoadNextGame();
  EXPECT_EQ(log.Count(LogLevel::Warning, "already pending"), 0);
  for (int f = 0; f < 10 && scene().buildIndex() < 0; ++f) Step();
  // Gives a second load, had one been queued, ten more frames to replace scene 2.
  for (int f = 0; f < 10; ++f) Step();
  EXPECT_EQ(scene().buildIndex(), 2);
}

TEST_F(Loading, MissingPanelBarAndTextsAreLoggedAndTheLoadGoesOn) {
  loader->panelLoad = nullptr;
  loader->loadBar = nullptr;
  loader->txtLoad = nullptr;
  loader->txtbar = nullptr;
  loader->ButtonLoadScene();
  EXPECT_EQ(log.Count(LogLevel::Warning, "panelLoad is not set"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "loadBar is not set"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "txtLoad is not set"), 1);
  for (int f = 0; f < 10 && scene().buildIndex() != 2; ++f) Step();
  EXPECT_EQ(scene().buildIndex(), 2);
}

TEST_F(Loading, WithoutALabelTheTextIsTheSpaceAndPercent) {
  loader->txtbar = nullptr;
  loader->ButtonLoadScene();
  EXPECT_EQ(text->text, " 0%");
}

}  // namespace
}  // namespace dl::test::meta
