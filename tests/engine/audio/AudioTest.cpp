/*
 * Checks audio sources, the mixer, the listener and generated clips without listening to anything.
 * What was started is read from the recorder's entries, and what is sounding from the source
 * itself or from the voices the audio system collects. Stepping frames moves voices on, and clip
 * lengths are chosen so that the frame in which a voice ends can be worked out by hand. Clips are
 * generated in memory, so no sound files are needed. The recorder, mixer and listener are reached
 * through Current() calls, which makes them state shared by the sources in a test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

class Audio : public EngineTest {
 protected:
  AudioClipRef Clip(const char* name, float seconds) { return AudioClips::Tone(name, 440.0f, seconds); }
  // Turns off play on awake, so that a voice or a recorder entry can only come from a call the
  // test makes.
  AudioSource& Source(SceneObject& o) {
    auto& s = o.AddComponent<AudioSource>();
    s.playOnAwake = false;
    return s;
  }
  const std::vector<AudioPlay>& plays() { return AudioRecorder::Current().entries(); }
};

TEST_F(Audio, NothingPlaysOrIsRecordedUnlessTheSourceIsEnabledOnAnActiveObject) {
  struct Case {
    const char* what;
    bool sourceEnabled;
    bool objectActive;
    bool parentActive;
    bool plays;
  };
  const Case cases[] = {
      {"enabled on an active object", true, true, true, true},
      {"disabled source", false, true, true, false},
      {"inactive object", true, false, true, false},
      {"inactive parent", true, true, false, false},
  };
  auto clip = Clip("Beep", 1.0f);
  for (const Case& c : cases) {
    // The recorder's entries carry over from row to row, so they are emptied before each one to
    // keep the count of 2 or 0 exact.
    AudioRecorder::Current().Clear();
    SceneObject& parent = Make("Parent");
    SceneObject& obj = Make("Obj", &parent);
    auto& src = Source(obj);
    src.clip = clip;
    src.SetEnabled(c.sourceEnabled);
    obj.SetActive(c.objectActive);
    parent.SetActive(c.parentActive);
    src.Play();
    src.PlayOneShot(clip);
    EXPECT_EQ(src.isPlaying(), c.plays) << c.what;
    EXPECT_EQ(src.oneShotCount(), c.plays ? 1 : 0) << c.what;
    EXPECT_EQ(plays().size(), c.plays ? 2u : 0u) << c.what;
    Destroy(parent);
    Step();
  }
  // A source that is switched off refuses to play silently; unlike a missing clip, it logs no
  // warning.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(Audio, APlayIsRecordedWithItsSourcePathClipTimeVolumeAndPitch) {
  SceneObject& root = Make("Player");
  SceneObject& head = Make("Head", &root);
  auto& src = Source(head);
  src.clip = Clip("Loop", 2.0f);
  src.volume = 0.5f;
  src.pitch = 1.5f;
  // Moves the clock off zero, so that the recorded time is compared with a value that is not just
  // the default.
  Step(30);
  src.Play();
  // Changed after Play on purpose: the first entry must keep 1.5, because an entry holds the
  // values at the moment of the call.
  src.pitch = 0.8f;
  src.PlayOneShot(Clip("Hurt", 0.3f), 0.5f);

  ASSERT_EQ(plays().size(), 2u);
  const AudioPlay& a = plays()[0];
  EXPECT_EQ(a.source, "Player/Head");
  EXPECT_EQ(a.clip, "Loop");
  EXPECT_FALSE(a.oneShot);
  EXPECT_FLOAT_EQ(a.time, Time::time());
  EXPECT_FLOAT_EQ(a.volume, 0.5f);
  EXPECT_FLOAT_EQ(a.pitch, 1.5f);
  const AudioPlay& b = plays()[1];
  EXPECT_EQ(b.clip, "Hurt");
  EXPECT_TRUE(b.oneShot);
  // The one-shot's own scale multiplies the source volume: 0.5 times 0.5.
  EXPECT_FLOAT_EQ(b.volume, 0.25f);
  EXPECT_FLOAT_EQ(b.pitch, 0.8f);
  EXPECT_EQ(AudioRecorder::Current().Count("Hurt"), 1);
}

TEST_F(Audio, PitchShortensOneShotsAndTheMainVoice) {
  auto& src = Source(Make("S"));
  src.clip = Clip("Half", 0.5f);
  src.pitch = 2.0f;  // 0.5 s of clip lasts 0.25 s: 15 frames at 60 fps
  src.Play();
  src.PlayOneShot(src.clip);
  Step(14);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_EQ(src.oneShotCount(), 1);
  // time() counts seconds of clip, not of the clock: 14 frames at pitch 2 have covered about 0.467
  // s of the 0.5 s clip.
  EXPECT_NEAR(src.time(), 14.0f / 60.0f * 2.0f, 1e-4f);
  Step(1);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(src.oneShotCount(), 0);
}

TEST_F(Audio, PitchChangedMidPlayAppliesToOneShotsAlreadySounding) {
  auto& src = Source(Make("S"));
  src.PlayOneShot(Clip("Long", 1.0f));
  Step(30);  // half way at pitch 1
  src.pitch = 0.5f;
  // The new pitch must count from here on. If the end were fixed when the one-shot started, it
  // would be over 30 frames after the change.
  Step(59);
  EXPECT_EQ(src.oneShotCount(), 1);  // 0.5 s of clip left takes 60 frames at half speed
  Step(1);
  EXPECT_EQ(src.oneShotCount(), 0);
}

TEST_F(Audio, VoicesRunOnRealTimeSoPausingTheGameDoesNotHoldThem) {
  auto& src = Source(Make("S"));
  src.clip = Clip("Tick", 0.5f);
  // Stops game time only. The 30 frames below still play the 0.5 s clip to its end, while the
  // entry keeps the game time of 0.
  Time::SetTimeScale(0.0f);
  src.Play();
  Step(30);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_FLOAT_EQ(plays().at(0).time, 0.0f);
}

TEST_F(Audio, ALoopingClipKeepsPlayingAndWrapsItsTime) {
  auto& src = Source(Make("S"));
  src.clip = Clip("Loop", 0.5f);
  src.loop = true;
  src.Play();
  // 45 frames are 0.75 s, which is one full pass of the 0.5 s clip and 0.25 s into the next.
  Step(45);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_NEAR(src.time(), 0.25f, 1e-4f);
}

TEST_F(Audio, StopPauseAndDisableEndOrHoldTheVoices) {
  SceneObject& obj = Make("S");
  auto& src = Source(obj);
  src.clip = Clip("Music", 2.0f);
  src.Play();
  src.PlayOneShot(src.clip);
  Step(10);
  src.Pause();
  EXPECT_FALSE(src.isPlaying());
  const float held = src.time();
  Step(10);
  EXPECT_FLOAT_EQ(src.time(), held);
  src.UnPause();
  EXPECT_TRUE(src.isPlaying());
  // Stop ends the one-shots along with the main voice.
  src.Stop();
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(src.oneShotCount(), 0);

  src.Play();
  obj.SetActive(false);
  EXPECT_FALSE(src.isPlaying());
  src.playOnAwake = true;
  obj.SetActive(true);  // play on awake again, from the start
  EXPECT_TRUE(src.isPlaying());
  EXPECT_FLOAT_EQ(src.time(), 0.0f);
  // The four entries are the first Play, the one-shot, the second Play and the play on awake.
  // UnPause resumes a voice without adding one.
  EXPECT_EQ(AudioRecorder::Current().Count("Music"), 4);
}

TEST_F(Audio, MissingClipsAreLoggedAndNothingIsRecorded) {
  auto& src = Source(Make("S"));
  src.Play();
  src.PlayOneShot(nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no clip"), 2);
  EXPECT_TRUE(plays().empty());
  EXPECT_FALSE(src.isPlaying());
}

TEST_F(Audio, MixerParametersRoundTripInDecibelsAndUnknownNamesAreRefused) {
  auto& mixer = *AudioSystem::Current().mixer();
  // Starts at a value the mixer would not give, so that a read which reports success but writes
  // nothing is noticed.
  float v = 123.0f;
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", v));
  EXPECT_FLOAT_EQ(v, 0.0f);
  for (float db : {-80.0f, -6.5f, 0.0f, 10.0f}) {
    ASSERT_TRUE(mixer.SetFloat("SFXVolume", db));
    ASSERT_TRUE(mixer.GetFloat("SFXVolume", v));
    EXPECT_FLOAT_EQ(v, db);
  }
  // A refused read must leave the caller's variable alone, which the 7 shows.
  v = 7.0f;
  // Differs from the real name only in the case of its letters, so names are matched exactly.
  EXPECT_FALSE(mixer.SetFloat("Sfxvolume", -10.0f));
  EXPECT_FALSE(mixer.GetFloat("Nope", v));
  EXPECT_FLOAT_EQ(v, 7.0f);
  EXPECT_FALSE(mixer.SetFloat("SFXVolume", std::nanf("")));
  ASSERT_TRUE(mixer.GetFloat("SFXVolume", v));
  // The refused NaN leaves the last good value, 10 dB from the loop above.
  EXPECT_FLOAT_EQ(v, 10.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "AudioMixer"), 3);
}

TEST_F(Audio, MixerValuesSurviveSceneLoads) {
  engine.RegisterScene(0, "A", [](Scene& s) { s.CreateObject("X"); });
  engine.RegisterScene(1, "B", [](Scene& s) { s.CreateObject("Y"); });
  engine.LoadSceneNow(0);
  auto group = AudioSystem::Current().mixer()->FindGroup("SFX");
  ASSERT_TRUE(group);
  // Written through the group's own mixer and read back from the audio system after the load,
  // which shows that both lead to the same values.
  ASSERT_TRUE(group->audioMixer()->SetFloat("SFXVolume", -80.0f));
  engine.LoadSceneNow(1);
  float v = 0.0f;
  ASSERT_TRUE(AudioSystem::Current().mixer()->GetFloat("SFXVolume", v));
  EXPECT_FLOAT_EQ(v, -80.0f);
}

TEST_F(Audio, VoicesCarryTheMixedGainAndKeepTheirIdsFromFrameToFrame) {
  auto mixer = AudioSystem::Current().mixer();
  auto& src = Source(Make("S"));
  src.clip = Clip("Shot", 1.0f);
  src.volume = 0.8f;
  src.outputAudioMixerGroup = mixer->FindGroup("SFX");
  src.Play();
  src.PlayOneShot(src.clip, 0.5f);

  std::vector<AudioVoice> voices;
  struct Case {
    float db;
    bool mute;
    float gain;
  };
  // Decibels become a linear factor, 10 to the power of dB / 20. So -6.0206 dB is 0.5, and 0.8
  // times 0.5 gives 0.4; -80 dB is 0.0001, which is within the tolerance of silence.
  for (Case c : {Case{0.0f, false, 0.8f}, Case{-6.0206f, false, 0.4f}, Case{-80.0f, false, 0.0f},
                 Case{0.0f, true, 0.0f}}) {
    mixer->SetFloat("SFXVolume", c.db);
    src.mute = c.mute;
    AudioSystem::Current().CollectVoices(voices);
    // Silent and muted voices are still listed, at a volume of 0; they do not drop out.
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_NEAR(voices[0].volume, c.gain, 1e-4f) << c.db;
    EXPECT_NEAR(voices[1].volume, c.gain * 0.5f, 1e-4f) << c.db;
  }
  const auto firstId = voices[0].id;
  // The source is still muted from the last row, yet its voice moves on by 6 frames, or 0.1 s.
  Step(6);
  AudioSystem::Current().CollectVoices(voices);
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].id, firstId);
  EXPECT_NE(voices[0].id, voices[1].id);
  EXPECT_NEAR(voices[0].time, 0.1f, 1e-4f);
  EXPECT_EQ(voices[0].clip, src.clip);
}

TEST_F(Audio, AFrameAdvancesOnlyTheSourcesThatSound) {
  // These have no voice, so none of the 500 may show up in the sounding count.
  for (int i = 0; i < 500; ++i) Source(Make("Silent"));
  SceneObject& a = Make("A");
  SceneObject& b = Make("B");
  AudioSource& sa = Source(a);
  AudioSource& sb = Source(b);
  sa.clip = Clip("Long", 1.0f);
  Step(1);
  EXPECT_EQ(AudioSystem::Current().soundingCount(), 0);
  sa.Play();
  sb.PlayOneShot(Clip("Short", 0.1f));
  Step(1);
  EXPECT_EQ(AudioSystem::Current().soundingCount(), 2);
  std::vector<AudioVoice> voices;
  AudioSystem::Current().CollectVoices(voices);
  EXPECT_EQ(voices.size(), 2u);
  Step(12);  // the one-shot is over, the main voice goes on
  EXPECT_EQ(AudioSystem::Current().soundingCount(), 1);
  EXPECT_TRUE(sa.isPlaying());
  EXPECT_NEAR(sa.time(), 13.0f / 60.0f, 1e-3f) << "advanced by each of the 13 frames since it started";
  a.SetActive(false);  // switched off: its voice ends, and the frame lets it go
  Step(1);
  EXPECT_EQ(AudioSystem::Current().soundingCount(), 0);
  AudioSystem::Current().CollectVoices(voices);
  // The vector still held two voices from the earlier call, so CollectVoices replaces its contents
  // and does not add to them.
  EXPECT_TRUE(voices.empty());
  a.SetActive(true);
  sa.Play();  // sounding again after being let go
  Step(1);
  EXPECT_EQ(AudioSystem::Current().soundingCount(), 1);
  EXPECT_TRUE(sa.isPlaying());
}

TEST_F(Audio, TheListenerIsTheFirstEnabledOneOnAnActiveObject) {
  EXPECT_EQ(AudioSystem::Current().listener(), nullptr);
  SceneObject& cam = Make("Camera");
  auto& l = cam.AddComponent<AudioListener>();
  // No frame is stepped in this test: adding a listener or switching its object off shows at the
  // next query.
  EXPECT_EQ(AudioSystem::Current().listener(), &l);
  cam.SetActive(false);
  EXPECT_EQ(AudioSystem::Current().listener(), nullptr);
}

TEST_F(Audio, GeneratedClipsHaveTheRequestedLengthAndBadRequestsGiveEmptyClips) {
  auto tone = AudioClips::Tone("A", 440.0f, 0.5f);
  EXPECT_EQ(tone->name(), "A");
  EXPECT_EQ(tone->channels(), 1);
  EXPECT_EQ(tone->frequency(), AudioClips::kDefaultRate);
  EXPECT_NEAR(tone->length(), 0.5f, 1e-3f);
  float peak = 0.0f;
  for (float s : tone->data()) peak = std::max(peak, std::fabs(s));
  EXPECT_NEAR(peak, 0.5f, 0.01f);
  EXPECT_EQ(tone->data().front(), 0.0f);  // faded in: no pop

  EXPECT_NEAR(AudioClips::Noise("N", 0.2f)->length(), 0.2f, 1e-3f);
  EXPECT_GT(AudioClips::Click("C")->length(), 0.0f);

  // Zero, negative and NaN lengths each log one warning and still give a clip, not null, so the
  // result can be used without a check.
  for (float bad : {0.0f, -1.0f, std::nanf("")}) {
    EXPECT_EQ(AudioClips::Tone("Bad", 440.0f, bad)->length(), 0.0f);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "AudioClips"), 3);

  // Five samples on two channels make two whole frames; at 100 frames per second that is 0.02 s.
  AudioClip stereo("S", 2, 100, std::vector<float>{0, 0, 0, 0, 0});  // a trailing half frame is dropped
  EXPECT_EQ(stereo.samplesPerChannel(), 2);
  EXPECT_FLOAT_EQ(stereo.length(), 0.02f);
}

TEST_F(Audio, AZeroLengthClipPlaysAndEndsOnTheNextFrame) {
  auto& src = Source(Make("S"));
  src.clip = std::make_shared<AudioClip>("Empty", 1, 22050, std::vector<float>{});
  src.Play();
  // An empty clip is still a clip: the play is recorded, whereas a missing clip leaves no entry.
  EXPECT_EQ(AudioRecorder::Current().Count("Empty"), 1);
  Step();
  EXPECT_FALSE(src.isPlaying());
}

}  // namespace
}  // namespace dl::test
