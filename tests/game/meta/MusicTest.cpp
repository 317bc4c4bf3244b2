// The music and sound options, the one kept music holder, and the music's start at the first activity.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "MetaFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Toggle.h"
#include "game/meta/AudioManager.h"
#include "game/meta/MusicBackground.h"
#include "game/meta/MusicSound.h"
#include "game/meta/PrefsKeys.h"

namespace dl::test::meta {
namespace {

// Builds a small menu scene where the music holder and the manager work on one audio source, while
// the options component works on the mixer and two toggles. Each load runs the scene builder again
// and points the fixture's fields at the new objects. Tests that reload the menu therefore keep
// their own references to the old ones. Prefs must be stored before StartMenu, which loads the
// scene and runs the frame in which the options are applied.
constexpr int kMenu = 8;

class Music : public MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    engine.RegisterScene(kMenu, "Menu", [this](Scene& s) {
      SceneObject& holder = s.CreateObject("MusicHolder");
      holder.AddComponent<MusicBackground>();
      AudioSource& src = holder.AddComponent<AudioSource>();
      src.clip = AudioClips::Tone("Theme", 220, 1.0f);
      src.loop = true;
      // Muted and not playing at first, so the manager has to change both for the music to be
      // heard.
      src.mute = true;
      src.playOnAwake = false;
      source = &src;
      manager = &s.CreateObject("AudioManager").AddComponent<AudioManager>();
      manager->audioSourceMusic = &src;
      SceneObject& o = s.CreateObject("MusicSound");
      options = &o.AddComponent<MusicSound>();
      options->mainMixer = AudioSystem::Current().mixer();
      options->toggleMusic = &s.CreateObject("ToggleMusic").AddComponent<Toggle>();
      options->toggleSound = &s.CreateObject("ToggleSound").AddComponent<Toggle>();
      // Reset here and not in the tests, so the count covers only the current scene's toggles.
      fired = 0;
      // Added while the scene is being built, before any start code runs, so a toggle set with
      // notification at the start would be counted.
      options->toggleMusic->onValueChanged.AddListener([this](bool) { ++fired; });
      options->toggleSound->onValueChanged.AddListener([this](bool) { ++fired; });
      options->uEnemySound.AddListener([this] { ++soundListeners; });
    });
  }
  void StartMenu() {
    ASSERT_TRUE(engine.LoadSceneNow(kMenu));
    Step();
  }
  float Db(const char* p) const {
    // Starts at 1, which matches neither 0 nor -80, so a parameter that could not be read fails
    // the checks.
    float v = 1;
    AudioSystem::Current().mixer()->GetFloat(p, v);
    return v;
  }

  AudioSource* source = nullptr;
  AudioManager* manager = nullptr;
  MusicSound* options = nullptr;
  int fired = 0;
  int soundListeners = 0;
};

TEST_F(Music, StoredOptionsAreAppliedAndWrittenAtEveryStart) {
  struct Case {
    std::optional<int> stored;
    bool on;
  };
  // Only a missing value or 1 means on. Anything else means off and is written back as 0, so a
  // stored 2 reads 0 after the start.
  const Case cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
    Prefs::DeleteAll();
    if (c.stored) {
      Prefs::SetInt(PrefsKeys::Music, *c.stored);
      Prefs::SetInt(PrefsKeys::Sound, *c.stored);
    }
    soundListeners = 0;
    StartMenu();
    // The fallback of -5 is not among the stored or expected values, so it shows up if the start
    // wrote nothing.
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::Music, -5), c.on ? 1 : 0);
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::Sound, -5), c.on ? 1 : 0);
    // 0 dB leaves the level as it is; -80 dB is an amplitude of 0.0001, in effect silence.
    EXPECT_FLOAT_EQ(Db("MusicVolume"), c.on ? 0.0f : -80.0f);
    EXPECT_FLOAT_EQ(Db("SFXVolume"), c.on ? 0.0f : -80.0f);
    EXPECT_EQ(options->toggleMusic->isOn(), c.on);
    EXPECT_EQ(options->toggleSound->isOn(), c.on);
    EXPECT_EQ(fired, 0) << "the toggles show the options without firing";
    EXPECT_EQ(soundListeners, 1);
  }
}

TEST_F(Music, TheSettersSwitchTheMixerAndStoreTheChoice) {
  StartMenu();
  options->SetMusic(false);
  EXPECT_FLOAT_EQ(Db("MusicVolume"), -80.0f);
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Music, -1), 0);
  EXPECT_FLOAT_EQ(Db("SFXVolume"), 0.0f);
  options->SetSound(false);
  EXPECT_FLOAT_EQ(Db("SFXVolume"), -80.0f);
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Sound, -1), 0);
  // One call comes from the start and one from SetSound; SetMusic adds none.
  EXPECT_EQ(soundListeners, 2);
}

TEST_F(Music, ReloadingTheMenuKeepsTheFirstHolder) {
  StartMenu();
  MusicBackground* first = MusicBackground::instance();
  ASSERT_NE(first, nullptr);
  // Copied before the second load because the builder overwrites the field. The Ref also turns
  // false if its object is destroyed, which the check below relies on.
  Ref<AudioSource> firstSource = source;
  StartMenu();
  EXPECT_EQ(MusicBackground::instance(), first);
  EXPECT_TRUE(firstSource);
  // By the end of the first frame the second holder must already have removed itself.
  EXPECT_EQ(scene().FindObjectsOfType<MusicBackground>().size(), 1u);
  // The new scene's music manager points at the copy that removed itself: a key changes nothing and breaks nothing.
  Input::SetKeyState(KeyCode::Return, true);
  Step();
  EXPECT_FALSE(firstSource->isPlaying());
}

TEST_F(Music, AKeyStartsTheMusicAndTheManagerGoes) {
  StartMenu();
  // Held as a Ref because the manager destroys itself once the music starts, which would leave the
  // raw pointer dangling.
  Ref<AudioManager> m = manager;
  // Idle frames show that the music does not start without input.
  Step(5);
  EXPECT_FALSE(source->isPlaying());
  Input::SetKeyState(KeyCode::A, true);
  Step();
  EXPECT_FALSE(source->mute);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FALSE(m);
}

TEST_F(Music, OnlyAFreshFirstTouchCounts) {
  Input::BeginTouch(0, {100, 100});  // held from before the scene starts
  Step();
  StartMenu();
  Ref<AudioManager> m = manager;
  Step(3);
  Input::BeginTouch(1, {300, 300});  // a second finger while the first stays down
  Step(3);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(m);
  // Both fingers must be up before the next touch can count as a first one.
  Input::EndTouch(0);
  Input::EndTouch(1);
  Step(3);
  Input::BeginTouch(2, {200, 200});
  Step();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FALSE(m);
}

}  // namespace
}  // namespace dl::test::meta
