// The bridge defence: readiness in the trigger, the start by E or the hub's button, the countdown and its
// text, the waves, the bridge's two turns, the end, pause, and what it does without its references.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Text.h"
#include "game/enemies/FinalBattle.h"
#include "game/line/TimeManager.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/HudFixture.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"
#include "EncounterFixture.h"

namespace dl::test {
namespace {

// Reports an enemy once it stands where it was created.
class SpawnProbe : public Behaviour {
 public:
  // Filled in by the template's builder after the component is added, so it has to be set before
  // OnCreate runs; while it is empty the probe records nothing.
  std::function<void(SceneObject&)> onCreate;
  void OnCreate() override {
    if (onCreate) onCreate(gameObject());
  }
};

// Frames of a quarter second: 240 s is 960 frames and every sum is exact.
constexpr float kDt = 0.25f;

// Builds a bridge with a trigger, its timer, two turning parts, three spawn points and two enemy
// templates. A test normally calls EnterTrigger, then PressE, then steps whole stretches of game
// time and reads the effects from spawns, the recorder and the scene objects. The start is refused
// while the head is outside the trigger, so that order matters.
class BridgeTest : public EncounterTest {
 protected:
  // One enemy as it was created; time is in game seconds after the start frame, so it compares
  // directly with 10, 19, 28 and so on.
  struct Spawn {
    std::string name;
    float time;
    Vector3 position;
  };

  void SetUp() override {
    EncounterTest::SetUp();
    HudRow hud = MakeHudWithButtons(scene(), "Buttons");
    // The hub receives the same row of buttons in the same order below, so the index kBtnInteract
    // means this button on both sides.
    button = hud.buttons[Interactive::kBtnInteract];
    SceneObject& hubObj = Make("Hub");
    hubObj.SetActive(false);  // only its buttons and isBridge are used
    hub = &hubObj.AddComponent<Interactive>();
    for (Button* b : hud.buttons) hub->objInfoButton.emplace_back(b);

    SceneObject& clockObj = Make("Clock");
    clockObj.SetActive(false);  // only its win panel is used
    clock = &clockObj.AddComponent<TimeManager>();
    win = &Make("WinPanel");
    win->SetActive(false);
    clock->objPanelWin = win;

    player = &Make("Player");
    head = &Make("Head");
    head->SetTag("Head");
    // The trigger box reaches 3 units from its centre along z, so at -20 the head is well outside
    // and the battle begins not ready.
    head->transform().SetPosition({0, 1.6f, -20});
    head->AddComponent<SphereCollider>(0.3f).SetIsTrigger(true);
    head->AddComponent<Rigidbody>().SetIsKinematic(true);

    SceneObject& bridgeObj = Make("Bridge");
    bridgeObj.AddComponent<BoxCollider>(Vector3{6, 4, 6}).SetIsTrigger(true);
    battle = &bridgeObj.AddComponent<FinalBattle>();
    battle->player = player;
    battle->_Interactive = hub;
    battle->_TimeManager = clock;
    timer = &Make("Timer").AddComponent<Text>();
    // A text the countdown never produces, so a test can tell an untouched timer from a written
    // one.
    timer->text = "--";
    battle->timerText = timer;
    deck = &Make("Deck");
    gate = &Make("Gate");
    // A starting yaw other than zero shows that the half turn is added to the gate's own rotation:
    // the tests expect 30 - 180 degrees, not a fixed angle.
    gate->transform().SetEulerAngles({0, 30, 0});
    battle->bridge = &deck->transform();
    battle->bridgeTurn = &gate->transform();
    SceneObject& soundObj = Make("BridgeSound");
    startSound = &soundObj.AddComponent<AudioSource>();
    startSound->playOnAwake = false;
    battle->sound = startSound;
    battle->clipTurn = AudioClips::Click("BridgeStart");
    AudioSource& final = Make("FinalSound").AddComponent<AudioSource>();
    final.playOnAwake = false;
    final.clip = AudioClips::Click("BridgeWon");
    battle->soundFinal = &final;
    // The points lie at x = 0, 10 and 20, so a spawn's position alone tells which point was drawn.
    for (int i = 0; i < 3; ++i) {
      SceneObject& p = Make("Spawn" + std::to_string(i));
      p.transform().SetPosition({static_cast<float>(i) * 10.0f, 0, 40});
      battle->spawnPoints.emplace_back(&p.transform());
    }
    // The name is copied into the builder because the template outlives the loop variable. The
    // probe reads started when an enemy is created, not when the template is made, so the value
    // set later by PressE is the one used.
    for (const char* name : {"Zombie", "Vampire"})
      battle->botPrefabs.push_back(MakeTemplate(name, [this, n = std::string(name)](SceneObject& root) {
        root.AddComponent<SpawnProbe>().onCreate = [this, n](SceneObject& o) {
          spawns.push_back({n, Time::time() - started, o.transform().position()});
        };
      }));
    Step(1, kDt);
  }

  void EnterTrigger() {
    // The box is 4 high, so a head at 1.6 is inside its half height of 2. The single step
    // afterwards lets the physics report the overlap, and costs a quarter second of game time.
    head->transform().SetPosition({0, 1.6f, 0});
    Step(1, kDt);
  }
  void LeaveTrigger() {
    head->transform().SetPosition({0, 1.6f, -20});
    Step(1, kDt);
  }
  /// Presses E for one frame: the frame the defence starts in.
  void PressE() {
    Input::SetKeyState(KeyCode::E, true);
    // Taken before the step and moved on by one frame, so it equals the game time of the frame in
    // which the battle sees the key. Without the added kDt each spawn time would read 0.25 s late.
    started = Time::time() + kDt;
    Step(1, kDt);
    // The key is released so that a later PressE is a fresh press.
    Input::SetKeyState(KeyCode::E, false);
  }
  bool ButtonShown() const { return button->IsShown(); }
  int Plays(const char* clip) const { return AudioSystem::Current().recorder().Count(clip); }

  Button* button = nullptr;
  Interactive* hub = nullptr;
  TimeManager* clock = nullptr;
  SceneObject* win = nullptr;
  // A bare object with no ThirdPersonController, enough for a living player; the last test
  // replaces it with a full body.
  SceneObject* player = nullptr;
  SceneObject* head = nullptr;
  FinalBattle* battle = nullptr;
  Text* timer = nullptr;
  SceneObject* deck = nullptr;
  SceneObject* gate = nullptr;
  AudioSource* startSound = nullptr;
  // In order of creation, which the wave test relies on when it replays the random draws.
  std::vector<Spawn> spawns;
  float started = 0.0f;
};

// ---------------------------------------------------------------- readiness and the start

TEST_F(BridgeTest, TheButtonAndIsBridgeFollowTheHeadInAndOutButNotAfterTheStart) {
  EXPECT_FALSE(ButtonShown());
  // The second pass shows that leaving puts everything back, so the trigger can be entered again.
  for (int i = 0; i < 2; ++i) {
    EnterTrigger();
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(hub->isBridge);
    EXPECT_TRUE(battle->isReady);
    LeaveTrigger();
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(hub->isBridge);
    EXPECT_FALSE(battle->isReady);
  }
  EnterTrigger();
  PressE();
  LeaveTrigger();
  EXPECT_FALSE(ButtonShown());
  EXPECT_FALSE(hub->isBridge);
  EnterTrigger();
  EXPECT_FALSE(ButtonShown()) << "entering while running shows nothing";
  EXPECT_FALSE(hub->isBridge);
  EXPECT_TRUE(battle->isTurn) << "leaving stops nothing";
}

TEST_F(BridgeTest, EOrTheHubsButtonOutsideTheTriggerOrASecondTimeDoesNothing) {
  // The head is still outside here, so both ways of starting must be refused.
  PressE();
  battle->TurnBridge();
  Step(4, kDt);
  EXPECT_FALSE(battle->isTurn);
  EXPECT_EQ(timer->text, "--") << "before the start nothing writes the text";

  EnterTrigger();
  battle->TurnBridge();  // the hub's button
  EXPECT_TRUE(battle->isTurn);
  EXPECT_EQ(Plays("BridgeStart"), 1);
  PressE();
  battle->TurnBridge();
  // Longer than the gate's two-second swing, so a wrongly started second swing would have moved
  // the gate visibly away from the expected angle.
  StepSeconds(3.0f, kDt);
  EXPECT_EQ(Plays("BridgeStart"), 1);
  // One half turn of the gate, not two.
  EXPECT_LT(Quaternion::Angle(gate->transform().rotation(), Quaternion::Euler(0, 30, 0) * Quaternion::Euler(0, -180, 0)),
            0.1f);
}

// ---------------------------------------------------------------- the countdown

TEST_F(BridgeTest, TheCountdownReadsMinutesAndSecondsFromFloors) {
  struct Case {
    float time;
    const char* text;
  };
  // The values just under a full second or minute separate floors from rounding: 239.99 gives 239
  // s, or 3 min 59 s, where rounding would show 04:00. The text also reads 00:00 during the last
  // second, before the time is up.
  for (const Case c : {Case{240, "04:00"}, Case{239.99f, "03:59"}, Case{61, "01:01"}, Case{59.9f, "00:59"},
                       Case{0.5f, "00:00"}, Case{0, "00:00"}}) {
    battle->currentTime = c.time;
    battle->UpdateTimerDisplay();
    EXPECT_EQ(timer->text, c.text) << c.time;
  }
}

TEST_F(BridgeTest, TheStartFrameAlreadyCountsAndTheEndComesOnceInTheFrameTheTimeReachesZero) {
  // Set to the opposite of what the end should leave, so the cursor checks below prove a change.
  Cursor::SetLockState(CursorLockMode::Locked);
  Cursor::SetVisible(false);
  EnterTrigger();
  PressE();
  EXPECT_EQ(timer->text, "03:59");
  // The start frame took 0.25 s and these 958 take 239.5 s, which leaves exactly one frame of the
  // 240 s. A quarter is exact in binary, so the sums carry no rounding error.
  Step(958, kDt);
  EXPECT_FLOAT_EQ(battle->currentTime, kDt);
  EXPECT_FALSE(win->activeSelf());
  EXPECT_TRUE(player->activeSelf());
  Step(1, kDt);  // lands exactly on 0
  EXPECT_EQ(battle->currentTime, 0.0f);
  EXPECT_TRUE(battle->isFinal);
  EXPECT_TRUE(win->activeSelf());
  EXPECT_TRUE(clock->isFinish);
  EXPECT_FALSE(player->activeSelf());
  EXPECT_FALSE(startSound->gameObject().activeSelf());
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  EXPECT_TRUE(Cursor::visible());
  EXPECT_EQ(Plays("BridgeWon"), 1);
  EXPECT_EQ(timer->text, "00:00");

  // The visible results are undone so that a second run of the end would show up.
  win->SetActive(false);
  timer->text = "--";
  StepSeconds(5.0f, kDt);
  EXPECT_FALSE(win->activeSelf()) << "the end runs once";
  EXPECT_EQ(Plays("BridgeWon"), 1);
  EXPECT_EQ(timer->text, "--") << "the countdown no longer runs";
}

// ---------------------------------------------------------------- waves and the bridge

TEST_F(BridgeTest, TwentySixEnemiesComeAtTenNineteenAndEveryNineSecondsUntilTheBridgeHasTurned) {
  EnterTrigger();
  // Seeded right before the start so that the waves draw from a known state; seeding with 99 again
  // below replays the same sequence. Any other use of Random during the defence would shift the
  // draws and break the comparison.
  Random::InitState(99);
  PressE();
  StepSeconds(245.0f, kDt);
  // The 26th wave comes at 10 + 9 * 25 = 235 s. The next would be due at 244 s, after the bridge's
  // turn has ended at 240 s, and the run of 245 s is long enough to catch it.
  ASSERT_EQ(spawns.size(), 26u);
  Random::InitState(99);
  for (size_t i = 0; i < spawns.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(spawns[i].time, 10.0f + 9.0f * static_cast<float>(i), 1e-3f);
    const int t = Random::Range(0, 2);  // the template is drawn first
    const int p = Random::Range(0, 3);
    EXPECT_EQ(spawns[i].name, t == 0 ? "Zombie" : "Vampire");
    EXPECT_LT(Vector3::Distance(spawns[i].position, {static_cast<float>(p) * 10.0f, 0, 40}), 1e-4f);
  }
}

TEST_F(BridgeTest, TheGateSwingsAHalfTurnInTwoSecondsAndTheBridgeTurnsNinetyDegreesOverTheCountdown) {
  EnterTrigger();
  const Quaternion deck0 = deck->transform().rotation();
  PressE();
  StepSeconds(2.0f, kDt);
  EXPECT_LT(Quaternion::Angle(gate->transform().rotation(), Quaternion::Euler(0, 30, 0) * Quaternion::Euler(0, -180, 0)),
            0.1f);
  // Now 120 s after the start frame, half of the countdown, so half of the 90 degrees; the
  // tolerance leaves room for the start frame itself.
  StepSeconds(118.0f, kDt);
  EXPECT_NEAR(Quaternion::Angle(deck->transform().rotation(), deck0), 45.0f, 0.5f);
  StepSeconds(121.0f, kDt);
  EXPECT_LT(Quaternion::Angle(deck->transform().rotation(), Quaternion::Euler(90, 0, 0) * deck0), 0.1f);
}

TEST_F(BridgeTest, AnEarlyEndOfTheBridgesTurnStopsTheWavesButTheDefenceStillWins) {
  EnterTrigger();
  PressE();
  StepSeconds(50.0f, kDt);
  ASSERT_EQ(spawns.size(), 5u);  // 10, 19, 28, 37, 46
  // Finishing the turn sets isFinal at once, which ends the waves, while the win panel still waits
  // for the countdown.
  battle->rotationTween.Complete();
  EXPECT_TRUE(battle->isFinal);
  StepSeconds(100.0f, kDt);
  EXPECT_EQ(spawns.size(), 5u);
  EXPECT_FALSE(win->activeSelf());
  // 50 + 100 + 91 = 241 s, just past the full countdown.
  StepSeconds(91.0f, kDt);
  EXPECT_TRUE(win->activeSelf());
  EXPECT_EQ(Plays("BridgeWon"), 1);
}

TEST_F(BridgeTest, StopSpawningEndsTheWavesWhileTheCountdownGoesOn) {
  EnterTrigger();
  PressE();
  StepSeconds(20.0f, kDt);
  ASSERT_EQ(spawns.size(), 2u);
  battle->StopSpawning();
  StepSeconds(30.0f, kDt);
  EXPECT_EQ(spawns.size(), 2u);
  // 240 - 0.25 - 50 = 189.75 s, floored to 189 s, which is 3 min 9 s.
  EXPECT_EQ(timer->text, "03:09");  // the start frame and 50 s
}

TEST_F(BridgeTest, PauseFreezesTheCountdownTheWavesAndBothTurns) {
  EnterTrigger();
  PressE();
  StepSeconds(1.0f, kDt);
  const float left = battle->currentTime;
  const std::string text = timer->text;
  const Quaternion gateNow = gate->transform().rotation();
  const Quaternion deckNow = deck->transform().rotation();
  Time::SetTimeScale(0.0f);
  // Unpaused, 50 s would have brought five waves.
  Step(200, kDt);  // 50 s of real time
  EXPECT_EQ(battle->currentTime, left);
  EXPECT_EQ(timer->text, text);
  EXPECT_EQ(spawns.size(), 0u);
  EXPECT_LT(Quaternion::Angle(gate->transform().rotation(), gateNow), 1e-3f);
  EXPECT_LT(Quaternion::Angle(deck->transform().rotation(), deckNow), 1e-3f);
  Time::SetTimeScale(1.0f);
  // With the second before the pause this makes 9.75 s, one frame short of the first wave; the
  // next half second crosses the 10 s mark.
  StepSeconds(8.75f, kDt);
  EXPECT_EQ(spawns.size(), 0u) << "the first wave comes 10 s of game time after the start";
  StepSeconds(0.5f, kDt);
  EXPECT_EQ(spawns.size(), 1u);
}

TEST_F(BridgeTest, DestroyedMidTurnTheBridgeStopsWithoutCompleting) {
  EnterTrigger();
  PressE();
  StepSeconds(30.0f, kDt);
  // A copy of the handle, because the battle that holds the original is about to be destroyed.
  Tween turn = battle->rotationTween;
  ASSERT_TRUE(turn.IsActive());
  scene().Destroy(&battle->gameObject());
  Step(1, kDt);
  const Quaternion at = deck->transform().rotation();
  EXPECT_FALSE(turn.IsActive());
  // Completing would have jumped the deck to its final angle; a stopped turn leaves it where it
  // was.
  EXPECT_FALSE(turn.IsComplete());
  StepSeconds(20.0f, kDt);
  EXPECT_LT(Quaternion::Angle(deck->transform().rotation(), at), 1e-3f);
}

// ---------------------------------------------------------------- without its set-up

TEST_F(BridgeTest, NoTemplatesOrPointsWarnOncePerWaveAndTheDefenceStillEnds) {
  // Only the templates go; the spawn points stay, so one missing list is enough for the warning.
  battle->botPrefabs.clear();
  EnterTrigger();
  PressE();
  StepSeconds(30.0f, kDt);
  // The waves at 10, 19 and 28 s each warn, so a failed wave does not stop the following ones.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Не назначены префабы ботов или точки спавна!"), 3);
  StepSeconds(211.0f, kDt);
  EXPECT_TRUE(win->activeSelf());
}

TEST_F(BridgeTest, WithoutHubClockPlayerOrSoundEachStepIsSkippedWithOneLogLine) {
  battle->_Interactive = nullptr;
  battle->_TimeManager = nullptr;
  battle->player = nullptr;
  battle->sound = nullptr;
  // Several crossings use the missing hub repeatedly, yet the log may hold only one line for each
  // reference.
  EnterTrigger();
  LeaveTrigger();
  EnterTrigger();
  PressE();
  EXPECT_TRUE(battle->isTurn);
  StepSeconds(241.0f, kDt);
  EXPECT_TRUE(battle->isFinal);
  // The final sound is a separate source that is still set, and a player that was never set counts
  // as a win, unlike one that has died.
  EXPECT_EQ(Plays("BridgeWon"), 1);
  for (const char* what : {"_Interactive is not set", "_TimeManager is not set", "player is not set", "sound is not set"})
    EXPECT_EQ(log.Count(LogLevel::Warning, what), 1) << what;
}

TEST_F(BridgeTest, APlayerWhoDiedBeforeTheEndIsShownNoWin) {
  struct Case {
    const char* name;
    bool dying;  // the body's death has begun; else the player is already gone
  };
  for (const Case c : {Case{"dying", true}, Case{"gone", false}}) {
    SCOPED_TRACE(c.name);
    SceneObject& bodyObj = Make("Body");
    bodyObj.AddComponent<CharacterController>();
    bodyObj.AddComponent<AmbrelInputs>();
    ThirdPersonController& body = bodyObj.AddComponent<ThirdPersonController>();
    SceneObject& dead = Make("DeadPanel");
    dead.SetActive(false);
    body.panelDead = &dead;
    battle->player = &bodyObj;
    // Both cases share one battle, so its flags and time are put back by hand to let it start
    // again.
    battle->isTurn = false;
    battle->isFinal = false;
    battle->currentTime = battle->totalTime;
    win->SetActive(false);
    // Emptied so that the count below covers this case alone.
    AudioSystem::Current().recorder().Clear();
    // In the second case the head still stands in the trigger from the first; it must leave before
    // entering can make the battle ready again.
    LeaveTrigger();
    EnterTrigger();
    PressE();
    // Leaves 240 - 0.25 - 239 = 0.75 s on the countdown, so the death falls before the end and the
    // next 1.5 s run past zero.
    StepSeconds(239.0f, kDt);
    if (c.dying) body.Dead();
    else bodyObj.SetActive(false);
    StepSeconds(1.5f, kDt);
    EXPECT_TRUE(battle->isFinal);
    EXPECT_FALSE(win->activeSelf());
    EXPECT_EQ(Plays("BridgeWon"), 0);
    if (c.dying) {
      EXPECT_TRUE(bodyObj.activeSelf()) << "the body is left to finish dying";
      // The death is still in progress when the countdown ends; these further seconds let it reach
      // its own panel and switch the body off.
      StepSeconds(2.0f, kDt);
      EXPECT_TRUE(dead.activeSelf());
      EXPECT_FALSE(bodyObj.activeSelf());
    }
    // A won defence switches this object off, so it is turned on again for the next case.
    startSound->gameObject().SetActive(true);
  }
}

}  // namespace
}  // namespace dl::test
