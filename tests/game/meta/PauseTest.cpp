// The pause on the real player rig, and the connectivity guard on an injected reachability.
#include <gtest/gtest.h>

#include "MetaFixture.h"
#include "content/PlayerRig.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "game/meta/PingInternet.h"
#include "game/meta/TimerAndPause.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/ThirdPersonController.h"

namespace dl::test::meta {
namespace {

// Runs the pause on the real player rig and, in tests that add it, a connectivity guard that opens
// the pause when the connection is lost. Tests enter through keys, the pause's own methods or the
// Retry button, then compare the panels, time scale, effects volume and player state. The guard
// and the pause keep separate panels, so one can show while the other stays hidden. Stepping goes
// on at time scale 0, which is how the guard's timed checks are reached during a pause.
class Pause : public MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    // The provider reads the field at each call, so a test changes the connection just by setting
    // online.
    Application::SetReachabilityProvider([this] { return online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                                : NetworkReachability::NotReachable; });
    rig = content::BuildPlayerRig(scene());
    SceneObject& o = Make("TimerAndPause");
    pause = &o.AddComponent<TimerAndPause>();
    panel = &Make("PanelMenu");
    panel->SetActive(false);
    pause->panelMenu = panel;
    // The pause and the body share this panel, so showing the dead panel on the body is enough to
    // make the pause refuse.
    pause->panelGameOver = rig.body->panelDead;
    pause->Player = rig.body;
    pause->isJump = rig.inputs;
    pause->mainMixer = AudioSystem::Current().mixer()->FindGroup("SFX");
  }
  // Called by the tests and not by SetUp, so a test can set online before the guard's first check.
  void AddGuard() {
    guard = &Make("PingInternet").AddComponent<PingInternet>();
    guard->TimerAndPause = pause;
    noInternet = &Make("PanelStopInternet");
    noInternet->SetActive(false);
    guard->panelStopInternet = noInternet;
    guard->retryButton = &Make("Retry").AddComponent<Button>();
  }
  float Sfx() const {
    float v = 1;
    AudioSystem::Current().mixer()->GetFloat("SFXVolume", v);
    return v;
  }
  void Key(KeyCode k, bool down) {
    // The key stays in this state until it is changed, so a second press needs a release in
    // between.
    Input::SetKeyState(k, down);
    Step();
  }
  /// Frames of real time; at time scale 0 game time stands still.
  void StepReal(float seconds) { StepSeconds(seconds); }

  bool online = true;
  content::PlayerRig rig;
  TimerAndPause* pause = nullptr;
  SceneObject* panel = nullptr;
  PingInternet* guard = nullptr;
  SceneObject* noInternet = nullptr;
};

TEST_F(Pause, TabOpensThePauseAndNeverClosesItAndTheCloseButtonResumes) {
  Step();
  // Locks and hides the cursor first; otherwise a cursor that was free all along would pass the
  // checks after the pause.
  Cursor::SetLockState(CursorLockMode::Locked);
  Cursor::SetVisible(false);
  Key(KeyCode::Tab, true);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(Sfx(), -80.0f);
  EXPECT_FALSE(rig.body->enabled());
  EXPECT_TRUE(rig.body->isNotPlay);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  EXPECT_TRUE(Cursor::visible());
  Key(KeyCode::Tab, false);
  Key(KeyCode::Tab, true);  // a second Tab
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);

  pause->ClosePanelMenu();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(Sfx(), 0.0f);
  EXPECT_TRUE(rig.body->enabled());
  EXPECT_FALSE(rig.body->isNotPlay);
  EXPECT_TRUE(Cursor::visible()) << "the cursor stays free";
}

TEST_F(Pause, AJumpPressedWhilePausedIsDroppedOnResume) {
  Step();
  pause->OpenPanel();
  Key(KeyCode::Space, true);
  // The inputs still take keys during the pause, so the jump flag is really set and only the
  // resume can account for it being clear below.
  EXPECT_TRUE(rig.inputs->jump);
  Key(KeyCode::Space, false);
  pause->ClosePanelMenu();
  EXPECT_FALSE(rig.inputs->jump);
}

TEST_F(Pause, RefusedWhileTheDeadPanelShows) {
  Step();
  rig.body->panelDead->SetActive(true);
  Key(KeyCode::Tab, true);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(rig.body->enabled());
}

TEST_F(Pause, ResumeUnmutesEffectsEvenWithTheSoundOptionOff) {
  Step();
  AudioSystem::Current().mixer()->SetFloat("SFXVolume", -80.0f);  // the option is off
  pause->OpenPanel();
  pause->ClosePanelMenu();
  EXPECT_FLOAT_EQ(Sfx(), 0.0f);
}

TEST_F(Pause, OfflineAtStartShowsThePanelAndPausesAndReconnectingHidesThePanelOnly) {
  // Set before the guard exists, so its very first check finds no connection.
  online = false;
  AddGuard();
  Step();
  EXPECT_TRUE(noInternet->activeSelf());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);

  online = true;
  StepReal(19.0f);
  EXPECT_TRUE(noInternet->activeSelf()) << "not yet: the next check is 20 s after the first";
  // The total is now 20.1 s of real time, just past the second check; at 19 s the guard had not
  // looked again.
  StepReal(1.1f);  // real time goes on at time scale 0
  EXPECT_FALSE(noInternet->activeSelf());
  EXPECT_TRUE(panel->activeSelf()) << "the pause stays until the player closes it";
}

TEST_F(Pause, RetryChecksAtOnce) {
  AddGuard();
  Step();
  EXPECT_FALSE(noInternet->activeSelf()) << "online at start changes nothing";
  EXPECT_FALSE(panel->activeSelf());
  online = false;
  // The result is checked with no frame in between, so Retry must check within the call and not
  // wait for the timer.
  guard->retryButton->onClick.Invoke();
  EXPECT_TRUE(noInternet->activeSelf());
  guard->retryButton->onClick.Invoke();  // still offline: nothing new
  pause->ClosePanelMenu();
  // The connection is still down, as at the last check. The guard acts only on a change, so the
  // pause the player closed stays closed.
  guard->retryButton->onClick.Invoke();
  EXPECT_FALSE(panel->activeSelf()) << "no change, no pause";
  online = true;
  guard->retryButton->onClick.Invoke();
  EXPECT_FALSE(noInternet->activeSelf());
}

TEST_F(Pause, AFlapBetweenChecksGoesUnnoticedAndASwitchedOffGuardChecksNoMore) {
  AddGuard();
  Step();
  online = false;
  StepReal(5.0f);
  online = true;
  // 5 s offline and 16 s online make 21 s, so the check at 20 s finds the connection back and the
  // outage is never seen.
  StepReal(16.0f);
  EXPECT_FALSE(noInternet->activeSelf());
  guard->SetEnabled(false);
  // Switching the guard on again brings back neither the timed checks nor the Retry listener.
  guard->SetEnabled(true);
  online = false;
  // Long enough for two checks at 20 s intervals, had they still been running.
  StepReal(45.0f);
  EXPECT_FALSE(noInternet->activeSelf());
  guard->retryButton->onClick.Invoke();
  EXPECT_FALSE(noInternet->activeSelf()) << "the Retry listener went with the disable";
}

TEST_F(Pause, LosingTheConnectionOnTheDeadPanelShowsThePanelWithoutPausing) {
  AddGuard();
  Step();
  rig.body->panelDead->SetActive(true);
  online = false;
  guard->CheckInternetInstantly();
  // The guard shows its own panel even though the pause refuses to open over the dead panel.
  EXPECT_TRUE(noInternet->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace dl::test::meta
