// The daily reward on an injected clock, the consent panel and the document links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaFixture.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Settings.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/meta/BonusDays.h"
#include "game/meta/MenuPerson.h"
#include "game/meta/PrefsKeys.h"

namespace dl::test::meta {
namespace {

// Checks when the daily reward may be claimed, what each claim pays and how the menu shows it, on
// a clock that moves only when a test moves it. StartMenu builds the menu scene and runs one
// frame, in which the component reads the store, repairs a bad claim time and sets button, text
// and marks. Claims then go through the button or straight to ClaimReward, pay into MenuPerson's
// wallet and write their progress to the store. That store outlives a scene, so a second StartMenu
// acts as a return to the menu. The consent panel and the document links belong to the same
// component and are tested with it.
constexpr int kMenu = 7;
const TimeSpan kDay = TimeSpan::FromHours(24);

class DailyReward : public MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    now = *DateTime::FromTicks(638'400'000'000'000'000);  // some day in 2024
    // The provider reads the member at each call, so assigning to now is enough to move the
    // component's clock.
    LocalClock::SetProvider([this] { return now; });
    engine.RegisterScene(kMenu, "Menu", [this](Scene& s) { Build(s); });
  }
  // Runs at each load and points all members at the new scene's objects, so nothing taken from an
  // earlier scene may be used after StartMenu.
  void Build(Scene& s) {
    SceneObject& o = s.CreateObject("BonusDays");
    days = &o.AddComponent<BonusDays>();
    wallet = &s.CreateObject("Wallet").AddComponent<Text>();
    MenuPerson& person = s.CreateObject("MenuPerson").AddComponent<MenuPerson>();
    person.characters = MakeCards();
    person.textBond = wallet;
    menu = &person;
    days->_MenuPerson = &person;
    if (withButton) days->claimButton = &s.CreateObject("Claim").AddComponent<Button>();
    // The old entries point to images of the previous scene.
    marks.clear();
    for (int i = 0; i < 8; ++i) {
      marks.push_back(&s.CreateObject("Mark" + std::to_string(i)).AddComponent<Image>());
      // All marks begin hidden, so those found active later were switched on by the reward
      // component.
      marks.back()->gameObject().SetActive(false);
      days->rewardImages.push_back(marks.back());
    }
    timer = &s.CreateObject("Timer").AddComponent<Text>();
    days->timerText = timer;
    panel = &s.CreateObject("RewardPanel");
    panelPerson = &s.CreateObject("PersonPanel");
    // The reward panel begins on and this one off, the opposite of the state expected once all
    // gifts are taken.
    panelPerson->SetActive(false);
    policy = &s.CreateObject("PolicyPanel");
    days->panel = panel;
    days->panelPerson = panelPerson;
    days->objPanelPolicy = policy;
    source = &o.AddComponent<AudioSource>();
    // Keeps the source silent by itself, so that the recorder counts only sounds the component
    // plays.
    source->playOnAwake = false;
    days->sound = source;
    days->clipBonus = AudioClips::Tone("Bonus", 880, 0.2f);
    days->clipButtonTrain = AudioClips::Click("TrainButton", 0.05f);
  }
  // Store keys must be written before this call, because the component reads them as it starts.
  // The log and the store carry over from one start to the next.
  void StartMenu() {
    ASSERT_TRUE(engine.LoadSceneNow(kMenu));
    Step();
  }
  /// One frame with the clock moved on by dt first.
  void Frame(TimeSpan dt = TimeSpan::FromSeconds(1)) {
    // The clock moves before the step, so the frame already sees the new time. Add gives a result
    // that has to be unwrapped, because a sum can fall outside the calendar's range.
    now = *now.Add(dt);
    Step();
  }
  int MarksShown() const {
    int n = 0;
    for (Image* m : marks) n += m->gameObject().activeSelf() ? 1 : 0;
    return n;
  }
  // Needs the button to exist, so it must not be called when withButton is false.
  bool ClaimOn() const { return days->claimButton->interactable; }

  DateTime now;
  bool withButton = true;
  BonusDays* days = nullptr;
  MenuPerson* menu = nullptr;
  Text* wallet = nullptr;
  std::vector<Image*> marks;
  Text* timer = nullptr;
  SceneObject* panel = nullptr;
  SceneObject* panelPerson = nullptr;
  SceneObject* policy = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(DailyReward, AFreshStoreClaimsAtOnceThenCountsDownADay) {
  Prefs::OpenTemporary();
  StartMenu();
  EXPECT_TRUE(ClaimOn());
  EXPECT_EQ(timer->text, "Reward available!");
  // A fresh store gets a last claim exactly one day back, so the first reward passes the same time
  // check as later ones.
  EXPECT_EQ(Prefs::GetString(PrefsKeys::LastClaimTime), (*now.Add(TimeSpan(-kDay.ticks))).ToTicksString());

  days->claimButton->onClick.Invoke();
  EXPECT_EQ(menu->numBond, 100);
  EXPECT_EQ(wallet->text, "100");
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Bond, 0), 100);
  EXPECT_EQ(log.Count(LogLevel::Info, "Claimed reward for day 1"), 1);
  EXPECT_EQ(Prefs::GetString(PrefsKeys::LastClaimTime), now.ToTicksString());
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::CurrentRewardIndex, -1), 1);
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::IsEndGift, -1), 0);
  EXPECT_FALSE(Prefs::IsDirty()) << "a claim is written to disk at once";
  EXPECT_FALSE(ClaimOn());
  EXPECT_EQ(MarksShown(), 1);
  EXPECT_TRUE(marks[0]->gameObject().activeSelf());
  EXPECT_EQ(AudioSystem::Current().recorder().Count("Bonus"), 1);

  // One second after the claim, 24 h less 1 s is left, shown as 23h 59m 59s.
  Frame();
  EXPECT_EQ(timer->text, "Next reward in: 23h 59m 59s");
  days->ClaimReward();  // too early: nothing
  EXPECT_EQ(menu->numBond, 100);
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::CurrentRewardIndex, -1), 1);
}

TEST_F(DailyReward, ADayToTheTickIsClaimableOneTickLessIsNot) {
  struct Case {
    int64_t sinceClaim;  // ticks
    bool claimable;
    const char* text;
  };
  // The wait is 24 h less the time since the claim: 90 minutes leave 22 h 30 m. One tick short of
  // a day shows only zeros, since parts of a second are dropped, yet stays locked. A claim 1 h in
  // the future makes 25 h, shown as 1h; one 48 h ahead makes 72 h, shown as 0h.
  const Case cases[] = {
      {kDay.ticks, true, "Reward available!"},
      {kDay.ticks - 1, false, "Next reward in: 0h 0m 0s"},
      {kDay.ticks + TimeSpan::FromHours(30).ticks, true, "Reward available!"},
      {TimeSpan::FromMinutes(90).ticks, false, "Next reward in: 22h 30m 0s"},
      // The clock set back: the wait grows, and past a day only the hours part shows.
      {-TimeSpan::FromHours(1).ticks, false, "Next reward in: 1h 0m 0s"},
      {-TimeSpan::FromHours(48).ticks, false, "Next reward in: 0h 0m 0s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sinceClaim);
    Prefs::DeleteAll();
    Prefs::SetString(PrefsKeys::LastClaimTime, (*now.Add(TimeSpan(-c.sinceClaim))).ToTicksString());
    // Two rewards already taken, so the start must bring back two marks whether or not the next
    // one can be claimed.
    Prefs::SetInt(PrefsKeys::CurrentRewardIndex, 2);
    StartMenu();
    EXPECT_EQ(days->CanClaim(), c.claimable);
    EXPECT_EQ(ClaimOn(), c.claimable);
    EXPECT_EQ(timer->text, c.text);
    EXPECT_EQ(MarksShown(), 2);
  }
}

TEST_F(DailyReward, CorruptedOrOutOfRangeClaimTimesWarnAndReset) {
  struct Case {
    const char* stored;
    int warnings;
  };
  // The last two dates differ in one thing: whether adding a day still gives a valid time. The
  // last tick less 864000000000, the ticks in a day, is the latest value accepted.
  const Case cases[] = {
      {"abc", 1},
      {"", 1},
      {"12x", 1},
      {"-1", 1},                       // parses, before the clock's first tick
      {"3155378975999999999", 1},      // the clock's last tick: a day later does not exist
      {"99999999999999999999", 1},     // past int64
      {"3155378111999999999", 0},      // a day before the last tick is still a time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The warning is counted per case, and the log would otherwise keep those of earlier cases.
    log.Clear();
    Prefs::DeleteAll();
    Prefs::SetString(PrefsKeys::LastClaimTime, c.stored);
    StartMenu();
    EXPECT_EQ(log.Count(LogLevel::Warning, "Corrupted time data! Resetting..."), c.warnings);
    if (c.warnings) {
      EXPECT_TRUE(days->CanClaim());
      // The reset stores a claim one day back, as for a fresh store, so damaged data opens the
      // reward instead of blocking it.
      EXPECT_EQ(Prefs::GetString(PrefsKeys::LastClaimTime), (*now.Add(TimeSpan(-kDay.ticks))).ToTicksString());
    } else {
      EXPECT_FALSE(days->CanClaim());  // a claim in the far future: wait
    }
  }
}

TEST_F(DailyReward, EightClaimsPayTheTableThenThePanelsSwapAtTheNextStart) {
  StartMenu();
  struct Paid {
    int bonds;
    const char* key;
  };
  // The bonds are running totals: claims 1, 3, 5 and 7 pay 100, 150, 300 and 350. The claims
  // between them leave the wallet alone and set a key to 1 instead.
  const Paid paid[8] = {{100, nullptr},           {100, PrefsKeys::BonusKatana}, {250, nullptr},
                        {250, PrefsKeys::BonusZombie}, {550, nullptr},           {550, PrefsKeys::BonusTurrel},
                        {900, nullptr},           {900, PrefsKeys::Horse}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(days->CanClaim());
    days->ClaimReward();
    EXPECT_EQ(menu->numBond, paid[i].bonds);
    if (paid[i].key) {
      EXPECT_EQ(Prefs::GetInt(paid[i].key, 0), 1);
    }
    EXPECT_EQ(MarksShown(), i + 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Claimed reward for day " + std::to_string(i + 1)), 1);
    // Exactly one day, the shortest wait that allows the next claim. It also runs after the
    // eighth, so the refusal further down comes from the finished gifts and not from the clock.
    Frame(kDay);
  }
  EXPECT_TRUE(days->isEndGift);
  EXPECT_FALSE(days->enabled()) << "off at once after the eighth";
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::IsEndGift, 0), 1);
  EXPECT_TRUE(panel->activeSelf()) << "the panels change only at the next start";
  EXPECT_FALSE(days->CanClaim());

  // The start reads the end flag from the store and swaps the panels of the newly built scene.
  StartMenu();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(panelPerson->activeSelf());
  EXPECT_FALSE(days->enabled());
  // A direct call after the end must pay nothing, even though the component's object is still
  // there.
  days->ClaimReward();
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Bond, 0), 900);
}

TEST_F(DailyReward, ConsentIsAskedUntilAgreed) {
  StartMenu();
  EXPECT_TRUE(policy->activeSelf());
  days->PolicyAggree();
  EXPECT_FALSE(policy->activeSelf());
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Policy, 0), 1);
  // The rebuilt scene has a new panel that begins active, so it is the stored consent that hides
  // it.
  StartMenu();
  EXPECT_FALSE(policy->activeSelf());
}

TEST_F(DailyReward, WithoutAClaimButtonTheRewardDoesNothing) {
  // Must come before StartMenu, because the scene builder reads it.
  withButton = false;
  StartMenu();
  EXPECT_EQ(log.Count(LogLevel::Error, "Claim Button is not assigned in the inspector!"), 1);
  Frame();
  days->ClaimReward();
  // Without the button the start leaves the store untouched: not even the first claim time is
  // written.
  EXPECT_FALSE(Prefs::HasKey(PrefsKeys::LastClaimTime));
  EXPECT_EQ(menu->numBond, 0);
  EXPECT_EQ(timer->text, "");
}

TEST_F(DailyReward, DocumentLinksOpenTheirSettingsAddressesAndNothingWhenUnset) {
  std::vector<std::string> opened;
  // Catches the addresses in a list, so no browser is started.
  Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  StartMenu();
  Settings::Set(BonusDays::kPolicyUrlSetting, "");
  Settings::Set(BonusDays::kTermsUrlSetting, "");
  days->Policy();
  days->Terms();
  EXPECT_TRUE(opened.empty());
  // One warning from each link, and no call to the opener.
  EXPECT_EQ(log.Count(LogLevel::Warning, "address is not set"), 2);
  Settings::Set(BonusDays::kPolicyUrlSetting, "https://docs.example.org/privacy");
  Settings::Set(BonusDays::kTermsUrlSetting, "https://docs.example.org/terms");
  days->Policy();
  days->Terms();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://docs.example.org/privacy", "https://docs.example.org/terms"}));
  // Settings are shared by the whole program, so the addresses must not reach later tests.
  Settings::Clear();
}

TEST_F(DailyReward, ResetAllDataWipesTheStoreAndReopensTheReward) {
  StartMenu();
  days->ClaimReward();
  Prefs::SetInt(PrefsKeys::Policy, 1);
  days->ResetAllData();
  EXPECT_FALSE(Prefs::HasKey(PrefsKeys::Policy));
  EXPECT_FALSE(Prefs::HasKey(PrefsKeys::Bond));
  // The index is written back as 0 and not just deleted, which the default of -1 would reveal. The
  // reset sets up a new start after the wipe.
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::CurrentRewardIndex, -1), 0);
  EXPECT_TRUE(days->CanClaim());
  // Button and marks follow at once, without loading the menu again.
  EXPECT_TRUE(ClaimOn());
  EXPECT_EQ(MarksShown(), 0);
}

}  // namespace
}  // namespace dl::test::meta
