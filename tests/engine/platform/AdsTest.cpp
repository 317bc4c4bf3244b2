/*
 * Drives the static Ads calls through engine frames and checks the state, the events, the log
 * lines and the recorded list of calls. Initialising and loading don't finish inside the call that
 * asks for them: initialising completes on a later frame, and the first loads follow after a delay
 * that a test can set. Tests that read events call Listen before Initialize, so that the listeners
 * are there when the first event fires. The state belongs to the running engine and goes with it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/platform/Ads.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

// 48 lowercase hex digits, made up for the tests.
const std::string kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

class AdsTest : public EngineTest {
 protected:
  // Stores each event as the frame number and its name, such as "2 Initialized", so a comparison
  // can check timing as well as order.
  void Listen() {
    for (AdsEvent e : {AdsEvent::Initialized, AdsEvent::InterstitialLoaded, AdsEvent::InterstitialFailedToLoad,
                       AdsEvent::InterstitialShown, AdsEvent::InterstitialClosed, AdsEvent::BannerLoaded,
                       AdsEvent::BannerFailedToLoad})
      Ads::EventFor(e).AddListener([this, e] { events.push_back(std::to_string(Time::frameCount()) + " " + AdsEventName(e)); }, this);
  }
  std::vector<std::string> events;
};

TEST_F(AdsTest, InitialiseReportsOnTheNextFrameThenLoadsAnInterstitialAndABannerByItself) {
  Listen();
  bool callback = false;
  Step();  // frame 1
  Ads::Initialize(kKey, AdType::INTERSTITIAL | AdType::BANNER, [&] { callback = true; });
  EXPECT_FALSE(Ads::isInitialized());
  EXPECT_FALSE(Ads::IsLoaded(AdType::INTERSTITIAL));
  Step();  // frame 2
  EXPECT_TRUE(Ads::isInitialized());
  EXPECT_TRUE(callback);
  EXPECT_FALSE(Ads::IsLoaded(AdType::INTERSTITIAL)) << "loaded comes on a later frame";
  Step();  // frame 3
  EXPECT_TRUE(Ads::IsLoaded(AdType::INTERSTITIAL));
  EXPECT_TRUE(Ads::IsLoaded(AdType::BANNER));
  EXPECT_EQ(events, (std::vector<std::string>{"2 Initialized", "3 InterstitialLoaded", "3 BannerLoaded"}));
  for (const auto& l : log.lines) EXPECT_EQ(l.text.find(kKey), std::string::npos) << "the key is never logged";
}

TEST_F(AdsTest, AMissingKeyMeansNoAdsAndOneInfoLine) {
  Listen();
  Ads::Initialize("", 3);
  // A second refused call adds no second line; the total below also shows that nothing else was
  // logged.
  Ads::Initialize("", 2);
  Step(5);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(Ads::isInitialized());
  EXPECT_FALSE(Ads::Show(ShowStyle::BANNER_TOP));
  EXPECT_EQ(log.Count(LogLevel::Info, "no application key"), 1);
  EXPECT_EQ(static_cast<int>(log.lines.size()), 1);
}

TEST_F(AdsTest, AMalformedKeyIsRefusedWithoutShowingIt) {
  Listen();
  // Has the right length of 48 digits but capital A to F among them, so the case of the letters
  // alone makes it invalid.
  const std::string bad = "0123456789ABCDEF0123456789abcdef0123456789abcdef";
  Ads::Initialize(bad, 3);
  Step(3);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(log.Count(LogLevel::Warning, "48 lowercase hexadecimal"), 1);
  EXPECT_FALSE(log.Contains(bad));
  EXPECT_FALSE(Ads::IsValidAppKey("abc"));
  EXPECT_TRUE(Ads::IsValidAppKey(kKey));
}

TEST_F(AdsTest, TheKeyComesFromTheSettingsOrTheEnvironment) {
  Settings::Clear();
  const char* saved = std::getenv("DUSTLINE_ADS_APPKEY");
  // Copied, because the pointer from getenv may not outlive the changes to the environment below.
  std::string keep = saved ? saved : "";
  unsetenv("DUSTLINE_ADS_APPKEY");
  EXPECT_EQ(Ads::ConfiguredAppKey(), "");
  Settings::Set("ads.appKey", kKey);
  EXPECT_EQ(Ads::ConfiguredAppKey(), kKey);
  setenv("DUSTLINE_ADS_APPKEY", "fedcba", 1);
  // The environment wins over the settings, and the value comes back unchecked, though it is too
  // short to be a valid key.
  EXPECT_EQ(Ads::ConfiguredAppKey(), "fedcba");
  // The environment belongs to the whole process, so it is put back for later tests; a variable
  // that was unset is removed again, not left empty.
  if (saved) setenv("DUSTLINE_ADS_APPKEY", keep.c_str(), 1);
  else unsetenv("DUSTLINE_ADS_APPKEY");
  Settings::Clear();
}

TEST_F(AdsTest, AnInterstitialShowsOnceLoadedClosesOnRequestAndCachingLoadsTheNext) {
  Listen();
  Ads::Initialize(kKey, 3);
  Step(3);
  events.clear();
  EXPECT_TRUE(Ads::Show(ShowStyle::INTERSTITIAL));
  EXPECT_TRUE(Ads::interstitialShowing());
  // Showing uses up the loaded ad at once, so a second Show fails until another has been loaded.
  EXPECT_FALSE(Ads::IsLoaded(AdType::INTERSTITIAL));
  EXPECT_FALSE(Ads::Show(ShowStyle::INTERSTITIAL)) << "nothing loaded any more";
  Step();
  Step(3);
  EXPECT_TRUE(Ads::interstitialShowing()) << "stays up until closed";
  Ads::CloseInterstitial();
  EXPECT_FALSE(Ads::interstitialShowing());
  Step(3);
  EXPECT_FALSE(Ads::IsLoaded(AdType::INTERSTITIAL)) << "no automatic load after a show";
  Ads::Cache(AdType::INTERSTITIAL);
  Step();
  EXPECT_TRUE(Ads::IsLoaded(AdType::INTERSTITIAL));
  ASSERT_EQ(events.size(), 3u);
  EXPECT_NE(events[0].find("InterstitialShown"), std::string::npos);
  EXPECT_NE(events[1].find("InterstitialClosed"), std::string::npos);
  EXPECT_NE(events[2].find("InterstitialLoaded"), std::string::npos);
}

TEST_F(AdsTest, ScriptedFailuresAndStateAreWhatTestsMake) {
  Listen();
  // Both settings go in before Initialize, because the first load starts by itself once
  // initialising is done. That happens on step 1, and the failure comes three frames later, on
  // step 4.
  Ads::SetFailLoads(true);
  Ads::SetLoadDelayFrames(3);
  Ads::Initialize(kKey, AdType::INTERSTITIAL);
  Step();  // initialised
  Step(2);
  EXPECT_EQ(events.size(), 1u) << "loads take three frames";
  Step();
  EXPECT_EQ(events.back().substr(events.back().find(' ') + 1), "InterstitialFailedToLoad");
  EXPECT_FALSE(Ads::IsLoaded(AdType::INTERSTITIAL));
  Ads::SetLoaded(AdType::INTERSTITIAL, true);
  EXPECT_TRUE(Ads::IsLoaded(AdType::INTERSTITIAL));
  const size_t before = events.size();
  Ads::Fire(AdsEvent::BannerLoaded);
  ASSERT_EQ(events.size(), before + 1);
  EXPECT_NE(events.back().find("BannerLoaded"), std::string::npos);
  EXPECT_FALSE(Ads::IsLoaded(AdType::BANNER)) << "firing changes no state";
  EXPECT_FALSE(Ads::Show(ShowStyle::BANNER_TOP)) << "banners were not asked for";
}

TEST_F(AdsTest, BannersShowHideAndRecordEveryCallInOrder) {
  Ads::SetMuteVideoAdsWhenCallsMuted(true);
  Ads::SetBannerAnimation(false);
  Ads::Initialize(kKey, AdType::BANNER);
  EXPECT_FALSE(Ads::ShowBannerView(BannerViewPosition::TOP, BannerViewPosition::HORIZONTAL_SMART, "default"))
      << "not initialised yet";
  Step(3);
  EXPECT_TRUE(Ads::ShowBannerView(-2, -2, "default"));
  EXPECT_TRUE(Ads::Show(ShowStyle::BANNER_TOP));
  EXPECT_TRUE(Ads::bannerVisible());
  EXPECT_EQ(Ads::bannerViewY(), -2);
  Ads::Hide(AdType::BANNER);
  EXPECT_FALSE(Ads::bannerVisible());
  Ads::Show(ShowStyle::BANNER_TOP, "default");
  Ads::Destroy(AdType::BANNER);
  EXPECT_FALSE(Ads::bannerVisible());
  EXPECT_FALSE(Ads::IsLoaded(AdType::BANNER));
  EXPECT_TRUE(Ads::muteVideoAdsWhenCallsMuted());
  // Refused calls are recorded too: the first ShowBannerView came before initialising was done and
  // returned false. A query such as bannerVisible leaves no entry, but IsLoaded does. A Show
  // without a placement is written with default.
  EXPECT_EQ(Ads::calls(), (std::vector<std::string>{
                              "SetMuteVideoAdsWhenCallsMuted(true)", "SetBannerAnimation(false)", "Initialize(2)",
                              "ShowBannerView(-2, -2, default)", "ShowBannerView(-2, -2, default)",
                              "Show(4, default)", "Hide(2)", "Show(4, default)", "Destroy(2)", "IsLoaded(2)"}));
}

// Uses no fixture, because it needs two engines one after the other; the inner block ends the
// first before the second is made.
TEST(AdsAcrossEngines, StateGoesWithTheEngine) {
  {
    Engine e;
    Ads::Initialize(kKey, 3);
    e.StepFrames(2);
    EXPECT_TRUE(Ads::isInitialized());
  }
  Engine e;
  EXPECT_FALSE(Ads::isInitialized());
  EXPECT_TRUE(Ads::calls().empty());
}

}  // namespace
}  // namespace dl::test
