// The advertising flow on the SDK stand-in: the banner, the 60 s interstitial cycle with its countdown,
// pauses, failures, the kept instance, and the banner-only component.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/Ads.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/MerovadAds.h"
#include "game/meta/Qorn.h"
#include "support/EngineFixture.h"

namespace dl::test::meta {
namespace {

constexpr float kDt = 0.25f;  // a quarter second: game time adds up exactly
constexpr int kScene = 9;

// A well-formed key for the stand-in; the game's own key is a setting.
const std::string kTestKey(48, 'a');

class Advertising : public EngineTest {
 protected:
  // Prepares the template and the scene but loads nothing, so a test can still change the set-up
  // before it calls Load.
  void SetUp() override {
    countdown = MakeTemplate("CountdownCanvas", [](SceneObject& root) {
      RectTransform::GetOrAdd(root);
      root.AddComponent<Canvas>().sortingOrder = 100;
      SceneObject& t = root.scene().CreateObject("Text", &root.transform());
      RectTransform::GetOrAdd(t);
      t.AddComponent<Text>();
    });
    // The builder runs at each load and not here, so it sees the value withTemplate has at that
    // moment. A second load runs it again and adds a second component.
    engine.RegisterScene(kScene, "Ads", [this](Scene& s) {
      SceneObject& o = s.CreateObject("Ads");
      MerovadAds& a = o.AddComponent<MerovadAds>();
      a.appKey = kTestKey;
      a.countdownPrefab = withTemplate ? countdown : nullptr;
    });
  }
  // A failed ASSERT leaves only this helper, not the test that called it. After a repeated load
  // the pointer may still be the component of the first one, since that one is kept.
  void Load() {
    ASSERT_TRUE(engine.LoadSceneNow(kScene));
    ads = MerovadAds::Instance();
    ASSERT_NE(ads, nullptr);
  }
  void Frames(int n) { Step(n, kDt); }
  /// Runs until the game clock reads at least t seconds.
  void Until(float t) {
    while (Time::time() + 1e-4f < t) Step(1, kDt);
  }
  // The canvas instance already exists while it is hidden, so both its presence and its active
  // flag have to be asked.
  bool CountdownShown() const { return ads->countdownInstance && ads->countdownInstance->activeSelf(); }
  // The question mark tells a missing text component from one that is merely empty.
  std::string CountdownText() const { return ads->countdownText ? ads->countdownText->text : "?"; }
  // Compares the whole recorded text, arguments included, so "Show(1, default)" and "Show(4,
  // default)" are counted apart.
  int CallCount(const std::string& call) const {
    return static_cast<int>(std::count(Ads::calls().begin(), Ads::calls().end(), call));
  }

  TemplateRef countdown;
  // Has an effect only when changed before Load.
  bool withTemplate = true;
  // Set by Load and null until then; the scene owns the component.
  MerovadAds* ads = nullptr;
};

TEST_F(Advertising, TheBannerGoesUpOnceTheSdkIsReady) {
  Load();
  Frames(3);
  const std::vector<std::string> expected{"SetMuteVideoAdsWhenCallsMuted(true)", "SetSmartBanners(false)", "Initialize(3)",
                                          "Show(4, default)"};
  // More calls may follow the first four, so only those are compared. The size has to be asserted
  // first, because begin() + 4 on a shorter list would run past its end.
  ASSERT_GE(Ads::calls().size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(Ads::calls().begin(), Ads::calls().begin() + 4), expected);
  EXPECT_TRUE(ads->_isSdkInitialized);
  EXPECT_TRUE(Ads::bannerVisible());
  EXPECT_TRUE(ads->_isInterstitialReady) << "the stand-in loads the first interstitial by itself";
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(), [](const LogLine& l) { return l.text == "Interstitial loaded"; }), 1);
  EXPECT_FALSE(CountdownShown());
}

TEST_F(Advertising, CountdownFromSixtySecondsThenTheInterstitialAtSixtyThree) {
  Load();
  // The checks stand close to each change: nothing at 59.75, the countdown up by 60.25, its last
  // second at 62.25 and the interstitial at 63.
  Until(59.75f);
  EXPECT_FALSE(CountdownShown());
  Until(60.25f);
  ASSERT_TRUE(CountdownShown());
  EXPECT_EQ(CountdownText(), "Ad in 3");
  Until(62.25f);
  EXPECT_EQ(CountdownText(), "Ad in 1") << "the last second";
  EXPECT_FALSE(Ads::interstitialShowing());
  Until(63.0f);
  EXPECT_FALSE(CountdownShown());
  EXPECT_TRUE(Ads::interstitialShowing());
  EXPECT_EQ(CallCount("Show(1, default)"), 1);

  // The close does three things at once: it asks for the next interstitial, drops the ready flag
  // and sets the timer back to 60.
  Ads::CloseInterstitial();
  EXPECT_EQ(CallCount("Cache(1)"), 1);
  EXPECT_FALSE(ads->_isInterstitialReady);
  EXPECT_FLOAT_EQ(ads->_interstitialTimer, 60.0f);
  // Closed at 63 s, the next countdown is due at 63 + 60 = 123 s, so 122.75 lies just before it
  // and 123.5 just after.
  Until(122.75f);
  EXPECT_FALSE(CountdownShown()) << "the next countdown is 60 s after the close";
  Until(123.5f);
  EXPECT_TRUE(CountdownShown());
}

TEST_F(Advertising, APauseHoldsBothTimers) {
  Load();
  Until(30.0f);
  Time::SetTimeScale(0.0f);
  Frames(400);  // 100 s of real time
  Time::SetTimeScale(1.0f);
  // 60 - 30 = 30 s must be left; the tolerance of 0.3 allows for one frame of 0.25 s.
  EXPECT_NEAR(ads->_interstitialTimer, 30.0f, 0.3f);
  Until(61.0f);
  ASSERT_TRUE(CountdownShown());
  // The exact value depends on the frame the countdown began in, so it is remembered and compared
  // with itself after the pause.
  const float left = ads->_countdownTime;
  Time::SetTimeScale(0.0f);
  // Ten seconds of real time, longer than the whole three-second countdown, so a timer that
  // ignored the time scale would have run out.
  Frames(40);
  EXPECT_FLOAT_EQ(ads->_countdownTime, left);
  EXPECT_TRUE(CountdownShown());
  Time::SetTimeScale(1.0f);
  Until(64.0f);
  EXPECT_TRUE(Ads::interstitialShowing());
}

TEST_F(Advertising, AnInterstitialGoneByTheCountdownsEndIsNotShownAndTheNextTryIsSixtySecondsOn) {
  Load();
  Until(60.25f);
  ASSERT_TRUE(CountdownShown());
  Ads::SetLoaded(AdType::INTERSTITIAL, false);
  Until(63.5f);
  EXPECT_FALSE(Ads::interstitialShowing());
  EXPECT_EQ(CallCount("Show(1, default)"), 0);
  EXPECT_TRUE(ads->_isInterstitialReady) << "no event said otherwise";
  // With an interstitial loaded again, only the timer can be holding back the countdown at 120 s.
  Ads::SetLoaded(AdType::INTERSTITIAL, true);
  Until(120.0f);
  EXPECT_FALSE(CountdownShown());
  Until(120.5f);
  EXPECT_TRUE(CountdownShown()) << "60 s after the previous countdown began";
}

TEST_F(Advertising, AFailedLoadHoldsTheCycleUntilOneIsLoaded) {
  Load();
  Frames(3);
  Ads::Fire(AdsEvent::InterstitialFailedToLoad);
  EXPECT_FALSE(ads->_isInterstitialReady);
  EXPECT_TRUE(log.Contains("Interstitial failed to load"));
  Until(90.0f);
  EXPECT_FALSE(CountdownShown());
  Ads::Fire(AdsEvent::InterstitialLoaded);
  Frames(1);
  EXPECT_TRUE(CountdownShown()) << "the timer ran out long ago: the countdown starts at once";
}

TEST_F(Advertising, WithoutTheCountdownTemplateOneErrorAndNoInterstitialEver) {
  withTemplate = false;
  Load();
  EXPECT_EQ(log.Count(LogLevel::Error, "Countdown prefab is not assigned!"), 1);
  Until(200.0f);
  // In 200 s the 60 s timer runs out three times, yet the error from the load stays the only one.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(CallCount("Show(1, default)"), 0);
  EXPECT_FALSE(Ads::interstitialShowing());
  EXPECT_TRUE(Ads::bannerVisible());
  EXPECT_GT(ads->_interstitialTimer, 0.0f) << "it restarts each time it runs out";
}

TEST_F(Advertising, OneInstanceIsKeptAcrossLoadsAndACopyNeverTouchesTheSdk) {
  Load();
  Frames(3);
  MerovadAds* first = ads;
  // Held as a Ref and not as a raw pointer, so the check after the second load can tell whether
  // the object was destroyed.
  Ref<SceneObject> canvas = ads->countdownInstance;
  ASSERT_TRUE(ads->countdownInstance);
  // The builder makes another object with its own component; the checks below expect that copy to
  // be gone without a second Initialize or a warning.
  Load();
  Frames(3);
  EXPECT_EQ(MerovadAds::Instance(), first);
  EXPECT_EQ(scene().FindObjectsOfType<MerovadAds>().size(), 1u);
  EXPECT_TRUE(canvas) << "the countdown canvas survived the load";
  // The canvas hangs under the kept object, which is how it outlives the scene it was made in.
  EXPECT_EQ(canvas->transform().parent(), &first->transform());
  EXPECT_EQ(CallCount("Initialize(3)"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  Ads::Fire(AdsEvent::BannerLoaded);
  EXPECT_EQ(log.Count(LogLevel::Info, "Banner loaded"), 2) << "one listener: the stand-in's own load, then this one";
}

TEST_F(Advertising, TheBannerOnlyComponentShowsTheBannerWhenItLoads) {
  Qorn& q = Make("Qorn").AddComponent<Qorn>();
  q.appKey = kTestKey;
  Frames(4);
  const std::vector<std::string> expected{"SetMuteVideoAdsWhenCallsMuted(true)", "SetBannerAnimation(false)",
                                          "Initialize(2)", "ShowBannerView(-2, -2, default)", "Show(4, default)"};
  // The whole list is compared here, so one additional SDK call would fail the test.
  EXPECT_EQ(Ads::calls(), expected);
  EXPECT_TRUE(q._isSdkInitialized);
  EXPECT_TRUE(Ads::bannerVisible());
  EXPECT_EQ(Ads::bannerViewY(), -2);
  EXPECT_TRUE(log.Contains("Banner loaded"));
  for (const auto& l : log.lines) EXPECT_EQ(l.text.find(kTestKey), std::string::npos) << "the key is never logged";
}

}  // namespace
}  // namespace dl::test::meta
