// The game clock: its rate, the three hours that change the world, the night event, the HUD and the run
// timer.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/line/BaseLight.h"
#include "game/line/LightNight.h"
#include "game/line/TimeManager.h"
#include "support/EngineFixture.h"

namespace dl::test::line {
namespace {

// A TimeManager with its sky, sun, lamps, HUD text and bot groups filled in, already one frame
// into its run when a test begins. Tests jump the clock to the edge of an hour, step over it and
// read what changed; the night event's values gather in events in the order raised.
class Clock : public EngineTest {
 protected:
  void SetUp() override {
    sky = Material::Create("Skybox/Blended");
    RenderSettings::SetSkybox(sky);
    SceneObject& o = Make("TimeManager");
    clock = &o.AddComponent<TimeManager>();
    // The textures are told apart by name alone, which is what Tex returns.
    clock->skyboxDay = Texture::Solid(Color::white(), 1, 1, "Day");
    clock->skyboxSunrise = Texture::Solid(Color::white(), 1, 1, "Sunrise");
    clock->skyboxSunset = Texture::Solid(Color::white(), 1, 1, "Sunset");
    for (const char* n : {"Night0", "Night1", "Night2"}) clock->skyNight.push_back(Texture::Solid(Color::black(), 1, 1, n));
    for (int i = 0; i < 3; ++i) {
      SceneObject& g = Make("Bots" + std::to_string(i));
      g.SetActive(false);
      clock->typeBots.emplace_back(&g);
    }
    // The three gradients join end to end, white to red, red to blue and blue to white, so the
    // sun's colour shows which fade ran and how far it got.
    clock->graddientDayToSunset = Gradient({{Color::white(), 0}, {Color::red(), 1}});
    clock->graddientSunsetToNight = Gradient({{Color::red(), 0}, {Color::blue(), 1}});
    clock->graddientSunriseToDay = Gradient({{Color::blue(), 0}, {Color::white(), 1}});
    sun = &Make("Sun").AddComponent<Light>();
    clock->globalLight = sun;
    clock->colFog_Day = Color::yellow();
    clock->colFogNight = Color::black();
    switchLight = &Make("SwitchLight");
    switchLight->SetActive(false);
    clock->switchLight = switchLight;
    source = &o.AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = AudioClips::Tone("Howl", 200, 0.5f);
    clock->sound = source;
    text = &Make("Clock").AddComponent<Text>();
    clock->timeText = text;
    lamps = &Make("BaseLight").AddComponent<BaseLight>();
    // Records each raised value, so a test can check both how often the event fired and with what.
    clock->OnIsNightChanged.AddListener([this](bool night) { events.push_back(night); });
    Step();
  }
  /// Puts the clock one frame before the given hour.
  void JustBefore(int hour) {
    // Writes the fields directly, so hours jumped over are not applied. For hour 17 the clock
    // reads 16:59 with 0.999 of the minute gone, and the next frame turns it; passing 24 gives
    // 23:59, which rolls over to 0.
    clock->hours = hour - 1;
    clock->minutes = 59;
    clock->tempSecond = 0.999f;
  }
  std::string Tex(const char* prop) const {
    // An unset slot gives an empty name, so a missing texture shows up as a failed comparison
    // instead of a null access.
    auto t = sky->GetTexture(prop);
    return t ? t->name : "";
  }

  std::shared_ptr<Material> sky;
  TimeManager* clock = nullptr;
  Light* sun = nullptr;
  SceneObject* switchLight = nullptr;
  AudioSource* source = nullptr;
  Text* text = nullptr;
  BaseLight* lamps = nullptr;
  std::vector<bool> events;
};

TEST_F(Clock, StartsAtFiveWithTheDaySkyAndAMinuteTakes23FramesAt60Fps) {
  EXPECT_EQ(clock->hours, 5);
  EXPECT_EQ(clock->minutes, 0);
  EXPECT_EQ(Tex("_Texture1"), "Day");
  EXPECT_EQ(Tex("_Texture2"), "Sunrise");
  EXPECT_FLOAT_EQ(sky->GetFloat("_Blend"), 0.0f);
  EXPECT_EQ(text->text, "05:00 AM");
  // The first frame ran already: 22 frames in all leave the minute unchanged, the 23rd turns it.
  Step(21);
  EXPECT_EQ(clock->minutes, 0);
  Step(1);
  EXPECT_EQ(clock->minutes, 1);
  EXPECT_FLOAT_EQ(clock->tempSecond, 0.0f);  // the fraction above the minute is dropped
  // One minute has already turned, so 59 more of 23 frames each reach 06:00. The sum is exact
  // because every minute starts again from zero.
  Step(23 * 59);
  EXPECT_EQ(clock->hours, 6);
  EXPECT_EQ(clock->minutes, 0);
  EXPECT_TRUE(events.empty());  // 05:00 is not applied at load
}

TEST_F(Clock, PauseStopsTheClockTheFadesAndTheRunTimer) {
  JustBefore(17);
  Step();
  ASSERT_EQ(clock->hours, 17);
  // One second into the dusk fade the blend is on the move, so a pause that failed to hold it
  // would show.
  Step(60);
  const float blend = sky->GetFloat("_Blend");
  const float timer = clock->timerRecord;
  const int minutes = clock->minutes;
  Time::SetTimeScale(0);
  Step(600);
  EXPECT_FLOAT_EQ(sky->GetFloat("_Blend"), blend);
  EXPECT_FLOAT_EQ(clock->timerRecord, timer);
  EXPECT_EQ(clock->minutes, minutes);
  Time::SetTimeScale(1);
}

TEST_F(Clock, DuskFadesToSunsetAndSwitchesOnTheDrawnNightsBots) {
  JustBefore(17);
  Step();
  EXPECT_EQ(Tex("_Texture1"), "Day");
  EXPECT_EQ(Tex("_Texture2"), "Sunset");
  // The draw is random here, so the expected sky and bot group are worked out from the value drawn
  // rather than fixed.
  const int variant = TimeManager::NightVariant(clock->ran);
  EXPECT_EQ(clock->skyboxNight, clock->skyNight[static_cast<size_t>(variant)]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(clock->typeBots[static_cast<size_t>(i)]->activeSelf(), i == variant);
  // Half of the ten-second sky fade, hence a blend near 0.5.
  StepSeconds(5.0f);
  EXPECT_NEAR(sky->GetFloat("_Blend"), 0.5f, 0.02f);
  StepSeconds(5.1f);
  // Once the fade is over, the sunset sky has moved into the first slot, where the next fade will
  // start from.
  EXPECT_EQ(Tex("_Texture1"), "Sunset");
  // The light fade stops short of the gradient's end.
  EXPECT_NEAR(sun->color.g, 0.0f, 0.01f);
  EXPECT_GT(sun->color.g, 0.0f);
  EXPECT_FALSE(clock->IsNight());
}

TEST_F(Clock, MoreNightSkiesThanVariantsSendTheHigherDrawsToVariantTwo) {
  // Draws 0 and 1 map to themselves, and 2, 3 and 7 all map to 2, which keeps the index within the
  // three bot groups.
  for (int draw : {0, 1, 2, 3, 7}) EXPECT_EQ(TimeManager::NightVariant(draw), draw < 2 ? draw : 2) << draw;
  clock->skyNight.push_back(Texture::Solid(Color::black(), 1, 1, "Night3"));
  // Find a seed whose first draw over four skies is 3.
  uint64_t seed = 1;
  // The upper bound is exclusive, so the draw is one of 0 to 3 and the search ends at the first
  // seed that gives 3.
  for (;; ++seed) {
    Random::InitState(seed);
    if (Random::Range(0, 4) == 3) break;
  }
  // The search used up the draw it was looking for. Seeding again makes it the next one, and no
  // other random call may come between this line and SetHours.
  Random::InitState(seed);
  clock->SetHours(17);
  EXPECT_EQ(clock->ran, 3);
  EXPECT_EQ(clock->skyboxNight, clock->skyNight[2]);
  EXPECT_TRUE(clock->typeBots[2]->activeSelf());
}

TEST_F(Clock, NightfallLightsEverythingAndRaisesTheEventOnce) {
  SceneObject& lampObj = Make("Lamp");
  Light& bulb = lampObj.AddComponent<Light>();
  bulb.SetEnabled(false);
  lampObj.AddComponent<LightNight>().lig = &bulb;
  Step();  // the lamp registers
  // Dusk draws the night sky, so it has to come before nightfall, which puts that same sky into
  // the second slot.
  clock->SetHours(17);
  JustBefore(22);
  // Counted just before the hour turns, so the check below sees only the howl of nightfall.
  const int howls = AudioRecorder::Current().Count("Howl");
  Step();
  EXPECT_TRUE(clock->IsNight());
  EXPECT_EQ(events, std::vector<bool>{true});
  EXPECT_TRUE(bulb.enabled());
  EXPECT_TRUE(switchLight->activeSelf());
  EXPECT_EQ(RenderSettings::fogColor(), Color::black());
  EXPECT_FLOAT_EQ(RenderSettings::ambientSkyColor().r, 120.0f / 255.0f);
  EXPECT_EQ(AudioRecorder::Current().Count("Howl"), howls + 1);
  EXPECT_EQ(sky->GetTexture("_Texture2"), clock->skyboxNight);
}

TEST_F(Clock, TheEventFiresOnlyOnAChange) {
  clock->ToggleNight();
  EXPECT_EQ(events, std::vector<bool>{true});
  JustBefore(22);
  Step();
  EXPECT_EQ(events, std::vector<bool>{true});  // already night: nothing raised
  clock->SetIsNight(true);
  EXPECT_EQ(events, std::vector<bool>{true});
  // Midnight changes the day but not the night flag, so nothing is raised until 05:00 adds the
  // single false.
  JustBefore(24);
  Step();
  JustBefore(5);
  Step();
  EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

TEST_F(Clock, DawnEmptiesEnemiesSkippingTheDeadAndKeepingTheInactiveOff) {
  SceneObject& standing = Make("Zombie");
  SceneObject& off = Make("Resting");
  off.SetActive(false);
  SceneObject& dead = Make("Dead");
  for (SceneObject* e : {&standing, &off, &dead}) clock->AddEnemy(*e);
  clock->AddEnemy(standing);  // a set: once
  EXPECT_EQ(clock->enemies.size(), 3u);
  // Destroyed after it was added, so dawn meets an entry whose object is gone and must pass over
  // it.
  scene().Destroy(&dead);
  Step();
  // Without a night to end, dawn would have no change to report and events would stay empty.
  clock->ToggleNight();
  // Switched on by hand, together with the switch light below, so that finding them off after dawn
  // proves dawn did it.
  clock->typeBots[1]->SetActive(true);
  switchLight->SetActive(true);
  JustBefore(5);
  Step();
  EXPECT_FALSE(standing.activeSelf());
  EXPECT_FALSE(off.activeSelf());
  EXPECT_TRUE(clock->enemies.empty());
  EXPECT_FALSE(clock->IsNight());
  EXPECT_EQ(events.back(), false);
  EXPECT_FALSE(switchLight->activeSelf());
  EXPECT_FALSE(clock->typeBots[1]->activeSelf());
  EXPECT_EQ(RenderSettings::fogColor(), Color::yellow());
  EXPECT_EQ(RenderSettings::ambientSkyColor(), Color::white());
}

TEST_F(Clock, MidnightStartsANewDayAndTheHudShowsTwelveHours) {
  struct Case {
    int hour;
    const char* text;
  };
  const Case cases[] = {{0, "12:00 AM"}, {5, "05:00 AM"}, {11, "11:00 AM"}, {12, "12:00 PM"}, {13, "01:00 PM"}, {23, "11:00 PM"}};
  for (const Case& c : cases) {
    // Only the hour is set. The minutes stay at 00 because the six cases and the set-up frame make
    // 7 frames, fewer than the 23 that turn a minute.
    clock->hours = c.hour;
    Step();
    EXPECT_EQ(text->text, c.text) << c.hour;
  }
  JustBefore(24);
  Step();
  EXPECT_EQ(clock->hours, 0);
  EXPECT_EQ(clock->days, 1);
  // The second train's text takes over.
  Text& second = Make("Clock2").AddComponent<Text>();
  clock->timeText2 = &second;
  // Called after timeText2 is assigned; from then on the second text is the one read.
  clock->LoadTimeDay();
  Step();
  EXPECT_EQ(second.text, "12:00 AM");
}

TEST_F(Clock, TheWinPanelShowsTheRunTimeAndStopsTheTimer) {
  SceneObject& panel = Make("Win");
  panel.SetActive(false);
  Text& record = Make("Record").AddComponent<Text>();
  clock->objPanelWin = &panel;
  clock->textRecord = &record;
  StepSeconds(2.0f);
  // The extra sixtieth is the frame already run at the end of SetUp.
  EXPECT_NEAR(clock->timerRecord, 2.0f + 1.0f / 60.0f, 1e-3f);
  clock->timerRecord = 3725.5f;  // 1 h 2 min 5.5 s
  clock->OpenFinalPanel();
  EXPECT_TRUE(panel.activeSelf());
  // 3725.5 is 3600 + 120 + 5.5, and the half second is cut off.
  EXPECT_EQ(record.text, "01:02:05");
  StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(clock->timerRecord, 3725.5f);
  // Seconds are cut, not rounded: 59.99 stays 59 instead of carrying into the next minute.
  EXPECT_EQ(TimeManager::RecordText(59.99f), "00:00:59");
  EXPECT_EQ(TimeManager::RecordText(36000.0f), "10:00:00");
}

}  // namespace
}  // namespace dl::test::line
