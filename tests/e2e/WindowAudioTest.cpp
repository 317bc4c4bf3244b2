// The window's sound path without a sound card: the voice mixer that turns the engine's voices into
// samples, and the generated clips it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/Clips.h"
#include "engine/core/Log.h"

#ifdef DL_HAVE_WINDOW_LIB
#include "app/window/VoiceMixer.h"

namespace dl::window {
namespace {

// Feeds the voice mixer clips whose samples are known in advance, so each expected output can be
// worked out by hand. A test hands Update the whole list of current voices and a listener, then
// pulls a block through Mix, and checks the samples or the play cursor kept under the voice's id.
// Update has to come before Mix, and leaving an id out of the next list drops that voice. Most
// clips hold one constant value, which makes gain visible whatever the play position. The clip
// tests at the end need no mixer and run in builds without a window too.
AudioClipRef Constant(float value, int frames, int rate) {
  return std::make_shared<AudioClip>("dc", 1, rate, std::vector<float>(static_cast<size_t>(frames), value));
}

AudioVoice Voice(std::uint64_t id, AudioClipRef clip, float time = 0, float volume = 1, float pitch = 1,
                 bool loop = false) {
  AudioVoice v;
  v.id = id;
  v.clip = std::move(clip);
  v.time = time;
  v.volume = volume;
  v.pitch = pitch;
  v.loop = loop;
  return v;
}

// The buffer holds interleaved samples, frames times channels, and starts at -99, far outside full
// scale, so a sample that Mix leaves unwritten fails the caller's check instead of passing as
// silence.
std::vector<float> MixFrames(VoiceMixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames * m.channels()), -99.0f);
  m.Mix(out.data(), frames);
  return out;
}

TEST(VoiceMixer, SumsVoicesAtTheirGainsAndClampsTheResult) {
  struct Case {
    float a, volA, b, volB, expected;
  };
  // Each output is a * volA + b * volB, held to -1..1: the first row gives 0.5 * 0.5 + 0.2 * 1 =
  // 0.45, the second sums to 1.8 and is held at 1.
  const Case cases[] = {
      {0.5f, 0.5f, 0.2f, 1.0f, 0.45f},
      {0.9f, 1.0f, 0.9f, 1.0f, 1.0f},     // clipped, not wrapped
      {-0.9f, 1.0f, -0.9f, 1.0f, -1.0f},
      {0.5f, 0.0f, 0.5f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    VoiceMixer m(48000, 2);
    m.Update({Voice(1, Constant(c.a, 1000, 48000), 0, c.volA), Voice(2, Constant(c.b, 1000, 48000), 0, c.volB)}, {});
    const std::vector<float> out = MixFrames(m, 64);
    for (float s : out) ASSERT_NEAR(s, c.expected, 1e-5f) << "a " << c.a << " b " << c.b;
  }
}

TEST(VoiceMixer, AdvancesByClipRateTimesPitch) {
  struct Case {
    int clipRate, outRate;
    float pitch;
    int frames;
  };
  // The cursor counts seconds of clip, not of output: 441 frames at 44100 Hz are 0.01 s, and pitch
  // 0.5 makes that 0.005 s. Pitch 0 is valid and holds the cursor still.
  const Case cases[] = {{24000, 48000, 1.0f, 480}, {48000, 48000, 2.0f, 480}, {22050, 44100, 0.5f, 441},
                        {44100, 48000, 1.0f, 4800}, {48000, 48000, 0.0f, 480}};
  for (const Case& c : cases) {
    VoiceMixer m(c.outRate, 2);
    // Two seconds of clip outlast every case, so the end of the clip can't disturb the cursor.
    m.Update({Voice(7, Constant(0.1f, c.clipRate * 2, c.clipRate), 0, 1, c.pitch)}, {});
    MixFrames(m, c.frames);
    const double expected = static_cast<double>(c.frames) / c.outRate * c.pitch;
    EXPECT_NEAR(m.CursorSeconds(7), expected, 1e-6) << c.clipRate << " Hz into " << c.outRate << " Hz at pitch "
                                                     << c.pitch;
  }
}

TEST(VoiceMixer, ResamplesLinearlyBetweenSamples) {
  std::vector<float> ramp(100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.01f * static_cast<float>(i);
  VoiceMixer m(48000, 1);
  // A 24 kHz clip in a 48 kHz mix moves half a sample per frame: frame 3 falls midway between
  // samples 1 and 2, giving 0.015.
  m.Update({Voice(1, std::make_shared<AudioClip>("ramp", 1, 24000, ramp))}, {});
  const std::vector<float> out = MixFrames(m, 8);
  for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], 0.005f * static_cast<float>(i), 1e-6f) << i;
}

TEST(VoiceMixer, StereoClipKeepsItsChannels) {
  std::vector<float> lr;
  for (int i = 0; i < 50; ++i) lr.insert(lr.end(), {0.25f, -0.5f});
  VoiceMixer m(48000, 2);
  m.Update({Voice(1, std::make_shared<AudioClip>("lr", 2, 48000, lr))}, {});
  const std::vector<float> out = MixFrames(m, 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * i + 1], -0.5f);
  }
}

TEST(VoiceMixer, OneShotEndsAndStaysSilentUntilTheEngineDropsIt) {
  VoiceMixer m(48000, 2);
  AudioClipRef clip = Constant(0.5f, 100, 48000);
  m.Update({Voice(3, clip)}, {});
  std::vector<float> out = MixFrames(m, 200);
  // Frame 99 plays the last of the 100 samples at full level; from frame 100 on the output must be
  // exactly zero.
  EXPECT_FLOAT_EQ(out[2 * 99], 0.5f);
  for (int i = 100; i < 200; ++i) ASSERT_EQ(out[2 * i], 0.0f) << "frame " << i;
  // The engine runs a little behind the card: its time still inside the clip must not restart the voice.
  m.Update({Voice(3, clip, 0.0019f)}, {});
  out = MixFrames(m, 50);
  for (float s : out) ASSERT_EQ(s, 0.0f);
  // The finished voice stays listed while the engine still sends it, which is how the mixer knows
  // not to start it again.
  EXPECT_EQ(m.voiceCount(), 1);
  m.Update({}, {});
  EXPECT_EQ(m.voiceCount(), 0);
  // A negative cursor means the mixer holds no voice under that id.
  EXPECT_LT(m.CursorSeconds(3), 0.0);
}

TEST(VoiceMixer, LoopingVoiceWrapsAround) {
  VoiceMixer m(48000, 2);
  m.Update({Voice(4, Constant(0.5f, 100, 48000), 0, 1, 1, true)}, {});
  // 250 frames are two and a half passes of the clip, so both seams must be free of gaps and the
  // cursor ends at frame 50.
  const std::vector<float> out = MixFrames(m, 250);
  for (float s : out) ASSERT_FLOAT_EQ(s, 0.5f);
  EXPECT_NEAR(m.CursorSeconds(4), 50.0 / 48000, 1e-9);
}

TEST(VoiceMixer, FollowsTheEngineTimeOnlyWhenTheyDriftFarApart) {
  struct Case {
    float engineTime;
    double expectedCursor;
  };
  // After 0.5 s of mixing the cursor is at 0.5 s.
  const Case cases[] = {{0.45f, 0.5}, {0.6f, 0.5}, {0.1f, 0.1}, {1.2f, 1.2}};
  // Gaps of 0.05 and 0.1 s leave the cursor alone, as jumping for each would be heard; gaps of 0.4
  // and 0.7 s move it to the engine's time.
  for (const Case& c : cases) {
    VoiceMixer m(1000, 2);
    AudioClipRef clip = Constant(0.1f, 2000, 1000);
    m.Update({Voice(9, clip)}, {});
    MixFrames(m, 500);
    m.Update({Voice(9, clip, c.engineTime)}, {});
    EXPECT_NEAR(m.CursorSeconds(9), c.expectedCursor, 1e-6) << "engine at " << c.engineTime;
  }
}

TEST(VoiceMixer, NewIdOrNewClipStartsFromTheEngineTime) {
  VoiceMixer m(1000, 2);
  AudioClipRef a = Constant(0.1f, 2000, 1000), b = Constant(0.2f, 2000, 1000);
  m.Update({Voice(1, a)}, {});
  MixFrames(m, 500);
  m.Update({Voice(1, b, 0.3f)}, {});  // same id, another clip: a fresh voice
  EXPECT_NEAR(m.CursorSeconds(1), 0.3, 1e-6);
  m.Update({Voice(2, b, 0.7f)}, {});  // Play() again gives a new id
  EXPECT_NEAR(m.CursorSeconds(2), 0.7, 1e-6);
  // Voice 1 is missing from the last list, so it is gone.
  EXPECT_EQ(m.voiceCount(), 1);
}

TEST(VoiceMixer, GainChangesRampAcrossOneBlock) {
  VoiceMixer m(48000, 1);
  AudioClipRef clip = Constant(1.0f, 48000, 48000);
  m.Update({Voice(5, clip, 0, 1.0f)}, {});
  // This block settles the voice at gain 1, giving the next one a known level to ramp from.
  MixFrames(m, 100);
  m.Update({Voice(5, clip, 0.002f, 0.0f)}, {});
  const std::vector<float> out = MixFrames(m, 100);
  // The gain falls by 1/100 a frame and the step comes before the sample: 0.99 at the first frame,
  // 0.5 at index 49, 0 at the last.
  EXPECT_NEAR(out.front(), 0.99f, 1e-4f);
  EXPECT_NEAR(out[49], 0.5f, 1e-4f);
  EXPECT_NEAR(out.back(), 0.0f, 1e-6f);
  for (size_t i = 1; i < out.size(); ++i) ASSERT_LE(out[i], out[i - 1]);
  // The next block starts at the new gain.
  for (float s : MixFrames(m, 10)) ASSERT_EQ(s, 0.0f);
}

TEST(VoiceMixer, SpatialVoiceFadesWithDistanceAndPansToItsSide) {
  ListenerPose ear;
  ear.present = true;
  ear.position = {0, 0, 0};
  ear.right = {1, 0, 0};
  struct Case {
    bool listener;
    Vector3 where;
    float blend;
    float left, right;
  };
  // Beyond a metre the level is 1/distance, and the direction's share along ear.right sets the
  // pan. A centred voice keeps full level in both channels.
  const Case cases[] = {
      {true, {5, 0, 0}, 1.0f, 0.0f, 0.2f},    // fully right, 1/5 of the level at 5 m
      {true, {-4, 0, 0}, 1.0f, 0.25f, 0.0f},  // fully left at 4 m
      {true, {0, 0, 0.5f}, 1.0f, 1.0f, 1.0f}, // within a metre ahead: full level, centred
      {true, {5, 0, 0}, 0.0f, 1.0f, 1.0f},    // a 2D voice ignores where it is
      {false, {5, 0, 0}, 1.0f, 1.0f, 1.0f},   // no listener: plays as 2D
  };
  for (const Case& c : cases) {
    VoiceMixer m(48000, 2);
    AudioVoice v = Voice(1, Constant(1.0f, 1000, 48000));
    v.spatialBlend = c.blend;
    v.position = c.where;
    m.Update({v}, c.listener ? ear : ListenerPose{});
    const std::vector<float> out = MixFrames(m, 4);
    // Checking the very first frame also shows that a new voice starts at its target gain rather
    // than ramping up from silence.
    EXPECT_NEAR(out[0], c.left, 1e-5f) << c.where.x << " blend " << c.blend;
    EXPECT_NEAR(out[1], c.right, 1e-5f) << c.where.x << " blend " << c.blend;
  }
}

TEST(VoiceMixer, SkipsVoicesWithoutSamplesAndBadNumbers) {
  VoiceMixer m(48000, 2);
  AudioVoice nan = Voice(2, Constant(0.5f, 100, 48000), std::nanf(""), std::nanf(""), std::nanf(""));
  // The null clip and the clip of no frames are left out of the count, while the voice with bad
  // numbers is kept. A not-a-number gain let through would spoil the whole sum, since adding
  // anything to it gives not-a-number again.
  m.Update({Voice(1, nullptr), Voice(3, Constant(0.5f, 0, 48000)), nan}, {});
  EXPECT_EQ(m.voiceCount(), 1);
  for (float s : MixFrames(m, 10)) ASSERT_EQ(s, 0.0f);  // not-a-number volume is silence
  EXPECT_NEAR(m.CursorSeconds(2), 10.0 / 48000, 1e-9);   // not-a-number time and pitch count as 0 and 1
}

}  // namespace
}  // namespace dl::window
#else
// Keeps the suite's name in the test report as skipped, with the reason, when the mixer isn't
// built.
TEST(VoiceMixer, NeedsTheWindowBuild) {
  GTEST_SKIP() << "this build has no window (DL_BUILD_APP_WINDOW is off), so the window's mixer is not built";
}
#endif

namespace dl::content {
namespace {

TEST(Clips, EveryNamedClipIsAnAudibleSoundWithinFullScale) {
  for (const std::string& name : ClipNames()) {
    AudioClipRef c = Clip(name);
    ASSERT_TRUE(c) << name;
    EXPECT_EQ(c->name(), name);
    ASSERT_GT(c->samplesPerChannel(), 0) << name;
    float peak = 0;
    for (float s : c->data()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f) << name;
    EXPECT_LE(peak, 1.0f) << name;
    // This compares pointers, not samples: a second request must return the same clip object.
    EXPECT_EQ(Clip(name), c) << name << " is made once and shared";
  }
}

TEST(Clips, EngineLoopJoinsWithoutAClick) {
  AudioClipRef c = Clip("EngineLoop");
  ASSERT_TRUE(c);
  const std::vector<float>& s = c->data();
  EXPECT_FLOAT_EQ(c->length(), 1.0f);
  // The step across the loop point is no bigger than an ordinary step inside the quiet tail.
  EXPECT_LT(std::fabs(s.front() - s.back()), 0.02f);
  // With the first sample also near zero, starting the loop from silence makes no click either.
  EXPECT_LT(std::fabs(s.front()), 0.02f);
}

TEST(Clips, UnknownNameWarnsAndGivesNoClip) {
  // The capture has to exist before the call, or the warning would be missed.
  LogCapture log;
  EXPECT_EQ(Clip("Trumpet"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Trumpet"), 1);
}

}  // namespace
}  // namespace dl::content
