// The surveillance monitor, the panel-only camera switcher with its distortion burst, and the five image
// effects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/line/BadTVEffect.h"
#include "game/line/BleachEffect.h"
#include "game/line/CameraRecord.h"
#include "game/line/CameraTV.h"
#include "game/line/PosterizeEffect.h"
#include "game/line/RGBShiftEffect.h"
#include "game/line/ScanlinesEffect.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/ThirdPersonController.h"
#include "support/EngineFixture.h"

namespace dl::test::line {
namespace {

// ---------------------------------------------------------------- the monitor

class MonitorTest : public EngineTest {
 protected:
  // The scene is built with everything the monitor touches in its closed state: panel, use button
  // and world cameras off, player view on. Any change seen in a test therefore comes from the
  // CameraTV calls.
  void SetUp() override {
    Scene::BuildScope scope(scene());
    SceneObject& holder = Make("Body");  // the body only holds its flag here
    // Switched off before the controller is added, so the tests that use this body see isInter
    // change only through the monitor or by their own hand.
    holder.SetActive(false);
    body = &holder.AddComponent<ThirdPersonController>();
    playerCam = &Make("PlayerView");
    playerCam->AddComponent<Camera>();
    SceneObject& hud = Make("HUD");
    RectTransform::GetOrAdd(hud);
    hudCanvas = &hud.AddComponent<Canvas>();
    panel = &Make("MonitorPanel");
    panel->SetActive(false);
    useButton = &Make("UseButton");
    useButton->SetActive(false);
    SceneObject& tvObj = Make("TV");
    AudioSource& sound = tvObj.AddComponent<AudioSource>();
    // Clips() is compared with exact lists, so the source must not add a play of its own on start.
    sound.playOnAwake = false;
    tv = &tvObj.AddComponent<CameraTV>();
    tv->btnReadyBox = useButton;
    tv->Player = body;
    tv->objCanvas = panel;
    tv->canvasUI = hudCanvas;
    tv->objPlayerCam = playerCam;
    tv->sound = &sound;
    tv->clipCam = AudioClips::Click("CamSwitch");
    tv->clipOnCam = AudioClips::Tone("CamOn", 500, 0.2f);
    for (int i = 0; i < 3; ++i) {
      cams.push_back(&Make("WorldCam" + std::to_string(i)));
      cams.back()->AddComponent<Camera>();
      cams.back()->SetActive(false);
      // cams and objCam are filled in the same order, so position i in CamsOn() is the number that
      // ButtonCam(i) takes.
      tv->objCam.emplace_back(cams.back());
    }
  }
  // Lists every recorded play by clip name, oldest first. The record runs on through a test, so a
  // check for "no new sound" needs a size taken beforehand.
  std::vector<std::string> Clips() const {
    std::vector<std::string> out;
    for (const AudioPlay& p : AudioRecorder::Current().entries()) out.push_back(p.clip);
    return out;
  }
  std::vector<bool> CamsOn() const {
    std::vector<bool> out;
    for (SceneObject* c : cams) out.push_back(c->activeSelf());
    return out;
  }

  // Plain pointers to objects and components that live in the scene; the test class does not free
  // them.
  ThirdPersonController* body = nullptr;
  SceneObject* playerCam = nullptr;
  Canvas* hudCanvas = nullptr;
  SceneObject* panel = nullptr;
  SceneObject* useButton = nullptr;
  CameraTV* tv = nullptr;
  std::vector<SceneObject*> cams;
};

// Walks one full visit: offer the button, open, switch, close. Opening selects camera 0 by itself,
// which is why the switch click comes before the power-on tone in the clip list.
TEST_F(MonitorTest, ViewingFreezesTheBodySwapsTheViewForCameraZeroAndPlaysTheSwitchThenTheOnClip) {
  Step();
  tv->OpenButton();
  EXPECT_TRUE(useButton->activeSelf());
  tv->ClickButton();
  EXPECT_TRUE(body->isInter);
  EXPECT_FALSE(playerCam->activeSelf());
  EXPECT_EQ(CamsOn(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(hudCanvas->enabled());
  EXPECT_TRUE(tv->isTimer);
  EXPECT_EQ(Clips(), (std::vector<std::string>{"CamSwitch", "CamOn"}));

  tv->ButtonCam(2);
  EXPECT_EQ(tv->numCam, 2);
  EXPECT_EQ(CamsOn(), (std::vector<bool>{false, false, true}));
  // Opening gave two clips and this switch adds one. The power-on clip belongs to opening alone,
  // so switching must not play it again.
  EXPECT_EQ(Clips().size(), 3u);

  // Closing has to undo each effect of opening and also hide the use button, which OpenButton had
  // turned on earlier.
  tv->CloseButton();
  EXPECT_TRUE(hudCanvas->enabled());
  EXPECT_FALSE(tv->isTimer);
  EXPECT_FALSE(useButton->activeSelf());
  EXPECT_FALSE(body->isInter);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(CamsOn(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(playerCam->activeSelf());
}

// Every object is first put by hand into the opposite of its closed state, so each check below can
// fail on its own. Closing must set the final state outright and not rely on anything remembered
// from an opening.
TEST_F(MonitorTest, ClosingAMonitorThatWasNeverOpenedStillPutsEverythingRight) {
  playerCam->SetActive(false);
  panel->SetActive(true);
  useButton->SetActive(true);
  // No ButtonCam call selected this camera, so closing has to switch off the whole list and not
  // just the camera it believes is showing.
  cams[1]->SetActive(true);
  body->isInter = true;
  hudCanvas->SetEnabled(false);
  tv->CloseButton();
  EXPECT_FALSE(useButton->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(CamsOn(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(playerCam->activeSelf());
  EXPECT_FALSE(body->isInter);
  EXPECT_TRUE(hudCanvas->enabled());
}

TEST_F(MonitorTest, ACameraNumberOutsideTheListIsLoggedAndTheCamerasStayAsTheyWere) {
  tv->ClickButton();
  tv->ButtonCam(1);
  // Taken after the valid switch to camera 1, so the later comparison proves that a refused number
  // makes no switching sound.
  const size_t clips = Clips().size();
  // With three cameras the valid numbers are 0 to 2. The loop tries the first one past the end,
  // one below zero and one far outside.
  for (int bad : {3, -1, 99}) {
    SCOPED_TRACE(bad);
    tv->ButtonCam(bad);
    EXPECT_EQ(tv->numCam, 1);
    EXPECT_EQ(CamsOn(), (std::vector<bool>{false, true, false}));
  }
  EXPECT_EQ(Clips().size(), clips);
  // The log is kept across the loop, so three refused numbers give three warnings.
  EXPECT_EQ(log.Count(LogLevel::Warning, "CameraTV: no camera"), 3);
}

// Covers both ways a run can end. Each must close the monitor without the player pressing the
// close button.
TEST_F(MonitorTest, ARunEndingClosesTheMonitorItWasWatchingAndTheBodyStaysFrozen) {
  SceneObject& bodyObj = Make("LiveBody");
  bodyObj.AddComponent<CharacterController>();
  bodyObj.AddComponent<AmbrelInputs>();
  ThirdPersonController& live = bodyObj.AddComponent<ThirdPersonController>();
  // Neither ending call is given a monitor, so objCheck is the link from the body to the one being
  // watched. Player, set next, is the link the other way.
  live.objCheck = &tv->transform();
  tv->Player = &live;
  Step();
  for (const bool dayWon : {false, true}) {
    SCOPED_TRACE(dayWon ? "day won" : "time over");
    // Both passes share one body, so it is made active again whatever the first ending did to it.
    bodyObj.SetActive(true);
    tv->ClickButton();
    // Stops the test if the monitor did not open; otherwise the check for a closed panel would
    // pass without anything having been closed.
    ASSERT_TRUE(panel->activeSelf());
    if (dayWon) live.GameWinDay();
    else live.GameOverScene();
    // CloseButton on its own clears isInter, as the first test shows. After an ending the flag
    // must still be set, so the order of closing and freezing matters in the controller.
    EXPECT_TRUE(live.isInter);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(hudCanvas->enabled());
    EXPECT_TRUE(playerCam->activeSelf());
  }
}

// ---------------------------------------------------------------- the panel-only switcher

class RecorderTest : public EngineTest {
 protected:
  void SetUp() override {
    Scene::BuildScope scope(scene());
    panel = &Make("RecorderPanel");  // the switcher sits on its own panel
    record = &panel->AddComponent<CameraRecord>();
    // The switcher's canvas is the object it sits on, so closing the panel also switches off the
    // object that carries the CameraRecord.
    record->objCanvas = panel;
    for (int i = 0; i < 3; ++i) {
      SceneObject& c = Make("RecCam" + std::to_string(i));
      c.AddComponent<Camera>();
      BadTVEffect& fx = c.AddComponent<BadTVEffect>();
      // The effect is on but its camera is not shown, so the tests can tell a change of distortion
      // from a change of visibility.
      fx.on = true;
      effects.push_back(&fx);
      c.SetActive(false);
      record->objCam.emplace_back(&c);
    }
  }
  // Reads the fields of the effect directly, so it also works for a camera that is switched off.
  void ExpectDistort(int cam, float thick, float fine) {
    EXPECT_FLOAT_EQ(effects[static_cast<size_t>(cam)]->thickDistort, thick) << "camera " << cam;
    EXPECT_FLOAT_EQ(effects[static_cast<size_t>(cam)]->fineDistort, fine) << "camera " << cam;
  }
  bool On(int cam) const { return effects[static_cast<size_t>(cam)]->gameObject().activeSelf(); }

  SceneObject* panel = nullptr;
  CameraRecord* record = nullptr;
  std::vector<BadTVEffect*> effects;
};

// The burst is 10 and 10 on all cameras at once. At 0.4 s it still holds; at 0.55 s the half
// second has passed and the selected camera drops to 0.9 and 1.
TEST_F(RecorderTest, ASwitchBurstsEveryCameraAndHalfASecondLaterTheSelectedOneSettles) {
  Step();
  record->ButtonCam(2);
  EXPECT_TRUE(On(2));
  EXPECT_FALSE(On(0));
  for (int i = 0; i < 3; ++i) ExpectDistort(i, 10, 10);
  StepSeconds(0.4f);
  ExpectDistort(2, 10, 10);
  StepSeconds(0.15f);
  ExpectDistort(2, 0.9f, 1);
  // Only the selected camera settles. The others keep the burst values until a later switch
  // selects them.
  ExpectDistort(0, 10, 10);
}

// The switches come at 0 s and 0.2 s, so their settles are due at 0.5 s and 0.7 s. The checks at
// 0.55 s and 0.85 s fall just after each.
TEST_F(RecorderTest, TwoSwitchesWithinHalfASecondBothSettleTheCameraSelectedLast) {
  Step();
  record->ButtonCam(0);
  StepSeconds(0.2f);
  record->ButtonCam(1);
  StepSeconds(0.35f);  // the first settle has come
  ExpectDistort(1, 0.9f, 1);
  // The first settle was started by the switch to camera 0, yet it acts on the selection at the
  // time it fires, so camera 0 keeps its burst.
  ExpectDistort(0, 10, 10);
  EXPECT_FALSE(On(0));
  StepSeconds(0.3f);  // and the second
  ExpectDistort(1, 0.9f, 1);
  ExpectDistort(0, 10, 10);
}

TEST_F(RecorderTest, ClosingThePanelRightAfterASwitchDoesNotLoseTheSettle) {
  record->OpenCanvasCamers();
  Step();
  record->ButtonCam(1);
  // Closing switches off the switcher's own object while the settle is still pending. The delayed
  // step must therefore outlive that, or camera 1 would stay at 10 and 10.
  record->CloseCanvasCamers();
  EXPECT_FALSE(panel->activeSelf());
  StepSeconds(0.6f);
  ExpectDistort(1, 0.9f, 1);
}

TEST_F(RecorderTest, ACameraNumberOutsideTheListIsLoggedAndNothingChanges) {
  Step();
  record->ButtonCam(1);
  // Waits until camera 1 has settled. If a refused number started a burst, its values would jump
  // back to 10 and the check below would catch it.
  StepSeconds(0.6f);
  record->ButtonCam(3);
  record->ButtonCam(-2);
  EXPECT_EQ(record->numCam, 1);
  EXPECT_TRUE(On(1));
  ExpectDistort(1, 0.9f, 1);
  ExpectDistort(0, 10, 10);
  EXPECT_EQ(log.Count(LogLevel::Warning, "CameraRecord: no camera"), 2);
}

// ---------------------------------------------------------------- the image effects

struct Row {
  const char* property;
  // Tells which kind the material must store. GetFloat reads both kinds, so a wrong kind would not
  // show in the value.
  bool isInt;
  // Held as a float for integer properties too, because the test reads both through GetFloat.
  float value;
};

class EffectsTest : public EngineTest {
 protected:
  Camera& MakeCamera() { return Make("Cam").AddComponent<Camera>(); }
  // Finds the first recorded draw that used exactly this material object, compared by address, or
  // returns null if there was none. The result points into the recorded list, so it is read before
  // the next frame.
  static const BlitRecord* BlitOf(const Material& m) {
    for (const BlitRecord& b : Graphics::blits())
      if (b.material.get() == &m) return &b;
    return nullptr;
  }
};

TEST_F(EffectsTest, EachEffectThatIsOnWritesItsRowsEveryFrameAndDrawsThroughItsOwnMaterial) {
  struct Case {
    const char* effect;
    const char* shader;
    // Adds the concrete effect but hands it back as the base type, so a single loop can drive all
    // five.
    std::function<ImageEffect&(SceneObject&)> add;
    // This is the complete set for the effect: the test compares its size with the material's
    // property count, so a property added to an effect needs a row here.
    std::vector<Row> defaults;
    // Casts back to the concrete type to set one field; the row after it names the property that
    // must follow on the next frame.
    std::function<void(ImageEffect&)> change;
    Row changed;
  };
  const Case cases[] = {
      {"BadTVEffect", "Hidden/BadTV", [](SceneObject& o) -> ImageEffect& { return o.AddComponent<BadTVEffect>(); },
       {{"_ThickDistort", false, 3}, {"_FineDistort", false, 1}},
       [](ImageEffect& e) { static_cast<BadTVEffect&>(e).fineDistort = 7.5f; }, {"_FineDistort", false, 7.5f}},
      {"BleachEffect", "Hidden/Bleach", [](SceneObject& o) -> ImageEffect& { return o.AddComponent<BleachEffect>(); },
       {{"_Strength", false, 1}},
       [](ImageEffect& e) { static_cast<BleachEffect&>(e).strength = 2.5f; }, {"_Strength", false, 2.5f}},
      {"PosterizeEffect", "Hidden/Posterize",
       [](SceneObject& o) -> ImageEffect& { return o.AddComponent<PosterizeEffect>(); },
       {{"_Level", false, 4}},
       [](ImageEffect& e) { static_cast<PosterizeEffect&>(e).level = 300; }, {"_Level", false, 300}},
      {"RGBShiftEffect", "Hidden/RGBShift", [](SceneObject& o) -> ImageEffect& { return o.AddComponent<RGBShiftEffect>(); },
       {{"_Amount", false, 0.05f}, {"_Speed", false, 5}},
       [](ImageEffect& e) { static_cast<RGBShiftEffect&>(e).amount = -0.2f; }, {"_Amount", false, -0.2f}},
      {"ScanlinesEffect", "Hidden/Scanlines",
       [](SceneObject& o) -> ImageEffect& { return o.AddComponent<ScanlinesEffect>(); },
       {{"_Grayscale", true, 0}, {"_Amount", true, 800}, {"_Strength", false, 0.9f}, {"_Noise", false, 0.4f},
        {"_Speed", false, 5}},
       [](ImageEffect& e) { static_cast<ScanlinesEffect&>(e).grayscale = 1; }, {"_Grayscale", true, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    Camera& cam = MakeCamera();
    ImageEffect& fx = c.add(cam.gameObject());
    // Checked before any frame has run, so the material must already exist once the component has
    // been added.
    ASSERT_TRUE(fx.material);
    EXPECT_EQ(fx.material->shader(), c.shader);
    fx.on = true;
    Step();
    const BlitRecord* blit = BlitOf(*fx.material);
    ASSERT_NE(blit, nullptr);
    EXPECT_EQ(blit->shader, c.shader);
    // The equal count rules out extra properties and the loop below rules out missing ones, so
    // together they fix the exact set.
    EXPECT_EQ(fx.material->properties().size(), c.defaults.size()) << "only its own settings";
    for (const Row& r : c.defaults) {
      SCOPED_TRACE(r.property);
      ASSERT_TRUE(fx.material->HasProperty(r.property));
      // The result of find is used without an end check because the assertion above has already
      // stopped the test if the property is absent.
      const Material::Property& p = fx.material->properties().find(r.property)->second;
      EXPECT_EQ(p.kind, r.isInt ? Material::PropertyKind::Int : Material::PropertyKind::Float);
      EXPECT_FLOAT_EQ(fx.material->GetFloat(r.property), r.value);
    }
    c.change(fx);  // outside the editor's range: written as it is
    Step();
    EXPECT_FLOAT_EQ(fx.material->GetFloat(c.changed.property), c.changed.value);
    // The camera goes before the next case is built, so that cases do not draw alongside each
    // other. The step after it lets the removal take place.
    scene().Destroy(&cam.gameObject());
    Step();
  }
}

TEST_F(EffectsTest, AnEffectThatIsOffCopiesTheImageAndLeavesItsMaterialUntouched) {
  Camera& cam = MakeCamera();
  ScanlinesEffect& fx = cam.gameObject().AddComponent<ScanlinesEffect>();
  // A value well away from the default of 0.9, so any write by the effect would be noticed.
  fx.material->SetFloat("_Strength", 42.0f);
  const uint64_t version = fx.material->version();
  Step(3);
  EXPECT_EQ(fx.material->version(), version);
  EXPECT_FLOAT_EQ(fx.material->GetFloat("_Strength"), 42.0f);
  EXPECT_FALSE(fx.material->HasProperty("_Amount"));
  // Three frames have run but one draw is listed, so the list holds the latest frame only.
  ASSERT_EQ(Graphics::blits().size(), 1u);
  EXPECT_EQ(Graphics::blits()[0].shader, "") << "a plain copy";
}

TEST_F(EffectsTest, PosterizeAtLevelFourWritesFourPointZeroToLevel) {
  Camera& cam = MakeCamera();
  PosterizeEffect& fx = cam.gameObject().AddComponent<PosterizeEffect>();
  fx.on = true;
  Step();
  const Material::Property& level = fx.material->properties().find("_Level")->second;
  EXPECT_EQ(level.kind, Material::PropertyKind::Float);
  // Compared exactly, since 4 has an exact float form. The kind check above makes sure it was not
  // stored as an integer.
  EXPECT_EQ(level.number, 4.0f);
}

// Two effects of the same type on one camera are the hard case: with a shared material, the second
// one's 8 would overwrite the first one's 3.
TEST_F(EffectsTest, EveryEffectHasAMaterialOfItsOwn) {
  Camera& cam = MakeCamera();
  BadTVEffect& a = cam.gameObject().AddComponent<BadTVEffect>();
  BadTVEffect& b = cam.gameObject().AddComponent<BadTVEffect>();
  a.on = b.on = true;
  b.thickDistort = 8;
  Step();
  EXPECT_NE(a.material, b.material);
  EXPECT_FLOAT_EQ(a.material->GetFloat("_ThickDistort"), 3.0f);
  EXPECT_FLOAT_EQ(b.material->GetFloat("_ThickDistort"), 8.0f);
  ASSERT_EQ(Graphics::blits().size(), 2u);
  // The second effect reads the image the first one wrote. If both read the camera image, the
  // first distortion would be lost.
  EXPECT_EQ(Graphics::blits()[1].source, Graphics::blits()[0].destination) << "chained in component order";
}

}  // namespace
}  // namespace dl::test::line
