// The menus and the run start as the real scenes hold them: screen fitting on every camera and canvas, the
// seven cards and their portraits, and the chosen character and train applied when the game scene loads.
#include <gtest/gtest.h>

#include <string>

#include "MetaFixture.h"
#include "content/Content.h"
#include "content/MenuCards.h"
#include "content/WeaponsRig.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/line/Loco.h"
#include "game/line/ObjectSpawner.h"
#include "game/meta/CameraWH.h"
#include "game/meta/ChangeScreen.h"
#include "game/meta/LoadPerson.h"
#include "game/meta/MenuPerson.h"
#include "game/meta/PrefsKeys.h"
#include "game/meta/TimerAndPause.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"

namespace dl::test::meta {
namespace {

// Loads the registered menu and game scenes as they are and checks that their parts are wired
// together and react to stored choices. Load switches the scene at once and runs one frame, so
// start code has run by the time it returns; prefs and settings must therefore be stored before
// it. Tests then find objects by type or hierarchy path and act through button events, key states
// and clicks. Prefs, settings, input and the time scale are reached through static calls, so they
// carry over from one scene to the next.
class MetaScenes : public MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);
  }
  void Load(int scene) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with whatever
    // scene is current.
    ASSERT_TRUE(engine.LoadSceneNow(scene));
    Step();
  }
  // Every camera has a fitter that a ChangeScreen drives, and every canvas scaler is driven by one.
  void ExpectEveryScreenFitted() {
    for (Camera* c : scene().FindObjectsOfType<Camera>(true)) {
      SCOPED_TRACE(c->gameObject().Path());
      CameraWH* fitter = c->GetComponent<CameraWH>();
      ASSERT_NE(fitter, nullptr);
      bool driven = false;
      // Compares pointers, so the ChangeScreen must refer to this camera's own fitter; one match
      // among them is enough.
      for (ChangeScreen* s : scene().FindObjectsOfType<ChangeScreen>(true)) driven = driven || s->CameraWH == fitter;
      EXPECT_TRUE(driven);
    }
    for (CanvasScaler* c : scene().FindObjectsOfType<CanvasScaler>(true)) {
      SCOPED_TRACE(c->gameObject().Path());
      bool driven = false;
      for (ChangeScreen* s : scene().FindObjectsOfType<ChangeScreen>(true)) driven = driven || s->CanvasScaler == c;
      EXPECT_TRUE(driven);
    }
  }
  SceneObject* Path(const std::string& p) { return scene().FindByPath(p); }
};

TEST_F(MetaScenes, EveryCameraAndCanvasOfBothScenesIsFitted) {
  Load(content::kMenuScene);
  ExpectEveryScreenFitted();
  Load(content::kGameScene);
  ExpectEveryScreenFitted();
  // A landscape window keeps the height on every canvas.
  Screen::SetSize(1280, 720);
  Step();
  // The game scene was loaded last, so this looks at its canvases only, after the frame that lets
  // them pick up the new size.
  for (CanvasScaler* c : scene().FindObjectsOfType<CanvasScaler>()) EXPECT_FLOAT_EQ(c->matchWidthOrHeight, 1.0f);
}

TEST_F(MetaScenes, TheCardsAreNumberedByTheirPlaceAndCardZeroPlaysWithTheDefaults) {
  const auto cards = content::MakeCharacterCards();
  ASSERT_EQ(cards.size(), 7u);
  // Place and number must agree because the stored person number is later matched with the card at
  // that index, as with cards[4] below.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(cards[static_cast<size_t>(i)]->numPerson, i);
  EXPECT_EQ(cards[0]->price, 0);
  // Built on its own, outside a scene, to read the default field values that card 0 has to match.
  const ThirdPersonController body;
  EXPECT_FLOAT_EQ(cards[0]->numSpeedRun, body.MoveSpeed);
  EXPECT_FLOAT_EQ(cards[0]->numJump, body.JumpHeight);
  EXPECT_FLOAT_EQ(cards[0]->numStooting, PrefsKeys::kSpeedShootMissing);
  EXPECT_FLOAT_EQ(cards[0]->numReloadGun, PrefsKeys::kSpeedReloadMissing);
  EXPECT_FLOAT_EQ(cards[0]->numMelleeAttack, PrefsKeys::kSpeedShootAxeMissing);
  // Compares neighbours up to card 5, so prices must rise strictly from 0 over the first six
  // cards; the price of card 6 is not compared.
  for (int i = 1; i < 6; ++i) EXPECT_GT(cards[static_cast<size_t>(i)]->price, cards[static_cast<size_t>(i - 1)]->price);
}

TEST_F(MetaScenes, TheMenuPortraitFollowsTheShownCard) {
  Load(content::kMenuScene);
  MenuPerson* person = scene().FindObjectOfType<MenuPerson>();
  ASSERT_NE(person, nullptr);
  SceneObject* portrait = Path("MenuCanvas/PersonPanel/Portrait");
  ASSERT_NE(portrait, nullptr);
  auto shown = [&] {
    std::string s;
    // Joins the names of all active children, so two portraits showing at once would give a string
    // such as "Portrait0Portrait2" and fail, as would none.
    for (int i = 0; i < portrait->ChildCount(); ++i)
      if (portrait->Child(i)->activeSelf()) s += portrait->Child(i)->name();
    return s;
  };
  Path("MenuCanvas/RewardPanel/Next")->GetComponent<Button>()->onClick.Invoke();
  Step();
  EXPECT_EQ(shown(), "Portrait0");
  // Two presses with no frame between them must both count, moving from card 0 to card 2.
  person->nextButton->onClick.Invoke();
  person->nextButton->onClick.Invoke();
  Step();
  EXPECT_EQ(shown(), "Portrait2");
}

TEST_F(MetaScenes, TheGameSceneAppliesTheStoredCharacterAndTrain) {
  // Both values differ from the first card and the first train, so falling back to a default could
  // not pass.
  Prefs::SetInt(PrefsKeys::Person, 4);
  Prefs::SetInt(PrefsKeys::TrainPlay, 1);
  Load(content::kGameScene);
  const auto cards = content::MakeCharacterCards();
  ThirdPersonController* body = scene().FindObjectOfType<ThirdPersonController>();
  Interactive* hub = scene().FindObjectOfType<Interactive>();
  ASSERT_TRUE(body && hub);
  EXPECT_FLOAT_EQ(body->MoveSpeed, cards[4]->numSpeedRun);
  EXPECT_FLOAT_EQ(body->JumpHeight, cards[4]->numJump);
  // Load has already run a frame, so this checks order as well as value: the card must be applied
  // before the hub takes its life from the maximum.
  EXPECT_FLOAT_EQ(hub->numLife, cards[4]->numLifeMax) << "the hub's first frame used the card's maximum";
  EXPECT_EQ(scene().FindObjectOfType<LoadPerson>()->imgMenuPerson->sprite->name, "Portrait4");
  SceneObject* loco1 = Path("LineRoot1/Loco1");
  SceneObject* loco2 = Path("LineRoot1/Loco2");
  ASSERT_TRUE(loco1 && loco2);
  EXPECT_FALSE(loco1->activeSelf());
  EXPECT_TRUE(loco2->activeSelf());
  // The choice of train has to reach three places: the active object, the hub and the spawner. One
  // left on the first train would work with a switched-off object.
  EXPECT_EQ(hub->loco, loco2);
  ObjectSpawner* spawner = scene().FindObjectOfType<ObjectSpawner>(true);
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(spawner->_Loco.get(), loco2->GetComponent<Loco>());
}

// One clock in the HUD whichever train runs: the chosen train's, in the same place, the one that ticks.
TEST_F(MetaScenes, TheHudShowsOnlyTheChosenTrainsClockAndItTicks) {
  for (int train : {0, 1}) {
    SCOPED_TRACE("train " + std::to_string(train));
    Prefs::SetInt(PrefsKeys::TrainPlay, train);
    // With the minute at 59, a single game minute turns the hour, so one second of stepping is
    // enough to see the clock move to 06:00. It is set before Load so that the clock starts from
    // it.
    Settings::Set("clock.startMinute", "59");
    Load(content::kGameScene);
    SceneObject* clocks[2] = {Path("LineHUD/Clock"), Path("LineHUD/Clock2")};
    ASSERT_TRUE(clocks[0] && clocks[1]);
    StepSeconds(1.0f);  // past the first game minute, so the hour turns to 06:00
    // The clock's index equals the train's, so exactly one of the two may show.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(clocks[i]->activeInHierarchy(), i == train) << "clock " << i;
    EXPECT_EQ(clocks[train]->GetComponent<Text>()->text, "06:00 AM");
    EXPECT_EQ(clocks[0]->GetComponent<RectTransform>()->anchoredPosition,
              clocks[1]->GetComponent<RectTransform>()->anchoredPosition);
    // Clearing removes the start minute but also the data directory, which must be set again
    // before the next round loads the scene.
    Settings::Clear();
    Settings::Set("data.dir", DL_DATA_DIR);
  }
}

TEST_F(MetaScenes, TabPausesTheRealRunAndTheMenuButtonLeavesForTheMenu) {
  Load(content::kGameScene);
  Input::SetKeyState(KeyCode::Tab, true);
  Step();
  SceneObject* panel = Path("MetaHUD/PausePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  // The body is switched off by the pause, not only slowed by the zero time scale.
  EXPECT_FALSE(scene().FindObjectOfType<ThirdPersonController>(true)->enabled());
  Path("MetaHUD/PausePanel/Box/Menu")->GetComponent<Button>()->onClick.Invoke();
  Step(2);
  EXPECT_EQ(scene().buildIndex(), content::kMenuScene);
  // The time scale is not part of the scene, so leaving from a pause would keep it at 0 unless
  // something sets it back.
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the menu starts at normal speed";
}

TEST_F(MetaScenes, ThePauseSoundToggleSwitchesTheSharedEffectsSourcesAndTheBlastFollowsThem) {
  Prefs::SetInt(PrefsKeys::Sound, 0);
  Load(content::kGameScene);
  SceneObject* shared = scene().FindWithTag("Sound");
  ASSERT_NE(shared, nullptr);
  AudioSource* sharedSource = shared->GetComponent<AudioSource>();
  Interactive* hub = scene().FindObjectOfType<Interactive>();
  ASSERT_TRUE(sharedSource && hub && hub->sound);
  // A blast high above the line (nothing within its reach) copies the shared source's switch.
  auto blastSounds = [&] {
    // Clears earlier recordings, so the count covers this blast alone.
    AudioRecorder::Current().Clear();
    scene().Instantiate(content::ExplosionTemplate(), {0, 80, 0}, Quaternion::identity());
    Step(2);
    return AudioRecorder::Current().Count("Explosion");
  };
  auto setFromThePause = [&](bool on) {
    Input::SetKeyState(KeyCode::Tab, true);
    Step();
    // Releases Tab so that the next call can make a fresh press.
    Input::SetKeyState(KeyCode::Tab, false);
    SceneObject* toggle = Path("MetaHUD/PausePanel/Box/Sound");
    ASSERT_NE(toggle, nullptr);
    // A click flips the toggle, so it must first show the opposite of the wanted state. A failed
    // ASSERT here returns from the lambda only.
    ASSERT_NE(toggle->GetComponent<Toggle>()->isOn(), on);
    EXPECT_TRUE(EventSystem::Click(*toggle));
    Step();
    // Resumes before returning, so that the blast that follows is counted in a running game.
    Path("MetaHUD/PausePanel/Box/Resume")->GetComponent<Button>()->onClick.Invoke();
    Step();
  };
  // Stored off: the first frame switched both off.
  EXPECT_FALSE(sharedSource->enabled());
  EXPECT_FALSE(hub->sound->enabled());
  EXPECT_EQ(blastSounds(), 0);
  struct Case {
    bool on;
    int blast;
  };
  // Starting from the stored 0, the order on, then off makes each case a real change.
  for (const Case c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.on);
    setFromThePause(c.on);
    // The fallback of -1 equals neither expected value, so a key that was never written fails.
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::Sound, -1), c.on ? 1 : 0);
    EXPECT_EQ(sharedSource->enabled(), c.on);
    EXPECT_EQ(hub->sound->enabled(), c.on);
    EXPECT_EQ(blastSounds(), c.blast);
  }
}

}  // namespace
}  // namespace dl::test::meta
