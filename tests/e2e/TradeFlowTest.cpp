// Trade and the side activities through the headless runner: selling a crate at the trading post, opening
// the bank's safe with the code on its banker's note, the reward stand's claim, a round at the range, and
// the collect scene's round handing over to the menu.
// The scripts walk from the start on the first train (seed 7); each leg's length is in seconds of input.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "content/Content.h"
#include "engine/core/Settings.h"
#include "engine/runner/HeadlessRunner.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using nlohmann::json;

// An input script built leg by leg. The view turns 5 degrees a frame per unit of "Mouse X" ("Mouse Y" for
// the pitch, positive up); every turn takes 10 frames.
class Script {
 public:
  Script& Turn(float degrees) { return Axis("Mouse X", degrees); }
  Script& Pitch(float degrees) { return Axis("Mouse Y", degrees); }
  Script& Hold(const std::string& key, float seconds) {
    const int n = static_cast<int>(seconds * 60.0f + 0.5f);
    actions_.push_back({{"frame", frame_}, {"key", key}, {"down", true}});
    frame_ += n;
    actions_.push_back({{"frame", frame_}, {"key", key}, {"down", false}});
    frame_ += 3;
    return *this;
  }
  /// W with Shift held: the legs the routes were measured with.
  Script& Run(float seconds) {
    actions_.push_back({{"frame", frame_}, {"key", "LeftShift"}, {"down", true}});
    Hold("W", seconds);
    actions_.push_back({{"frame", frame_ - 3}, {"key", "LeftShift"}, {"down", false}});
    return *this;
  }
  Script& Press(const std::string& key) {
    actions_.push_back({{"frame", frame_}, {"key", key}, {"down", true}});
    actions_.push_back({{"frame", frame_ + 1}, {"key", key}, {"down", false}});
    frame_ += 3;
    return *this;
  }
  Script& Click(const std::string& path) {
    actions_.push_back({{"frame", frame_}, {"click", path}});
    frame_ += 3;
    return *this;
  }
  Script& Wait(int frames) {
    frame_ += frames;
    return *this;
  }
  int frame() const { return frame_; }
  std::string Text() const { return json{{"actions", actions_}}.dump(); }

 private:
  Script& Axis(const char* name, float degrees) {
    actions_.push_back({{"frame", frame_}, {"axis", name}, {"value", degrees / 50.0f}});
    frame_ += 10;
    actions_.push_back({{"frame", frame_}, {"axis", name}, {"value", 0.0f}});
    frame_ += 2;
    return *this;
  }
  json actions_ = json::array();
  int frame_ = 2;
};

/// Off the deck to the right: the start of every walk to the trading post.
Script FromTheDeck() {
  Script s;
  s.Hold("D", 2.5f);
  return s;
}

class TradeFlow : public EngineTest {
 protected:
  void SetUp() override {
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);
  }
  std::string Temp(const std::string& name) {
    return ::testing::TempDir() + "dl_trade_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           "_" + name;
  }
  /// One runner pass; a second pass in one test needs its own engine (`on`), with the scenes registered.
  json Run(int scene, int frames, const Script& script, Engine* on = nullptr, const std::string& tag = "run") {
    RunnerOptions o;
    o.scene = scene;
    o.frames = frames;
    o.seed = 7;
    o.inputFile = Temp(tag + "_script.json");
    std::ofstream(o.inputFile) << script.Text();
    o.dumpFile = Temp(tag + "_dump.json");
    EXPECT_EQ(RunHeadless(on ? *on : engine, o), 0);
    std::ifstream f(o.dumpFile);
    std::stringstream ss;
    ss << f.rdbuf();
    return json::parse(ss.str());
  }
  static std::string TextAt(const json& d, const std::string& path) {
    for (const auto& t : d["texts"])
      if (t["path"] == path) return t["text"];
    ADD_FAILURE() << "no text at " << path;
    return {};
  }
  static const json* Object(const json& d, const std::string& path) {
    for (const auto& o : d["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  static std::map<std::string, int> Sounds(const json& d) {
    std::map<std::string, int> n;
    for (const auto& s : d["sounds"]) ++n[s["clip"].get<std::string>()];
    return n;
  }
  static void NoErrors(const json& d) {
    for (const auto& l : d["log"]) EXPECT_NE(l["level"], "error") << l["text"];
  }
};

TEST_F(TradeFlow, ACrateCarriedIntoTheSellZoneBecomesABagAndTakingItShowsItsPrice) {
  Script s = FromTheDeck();
  // Up to the crates waiting beside the sell zone, facing +z, looking down at the nearest.
  s.Turn(37.7f).Hold("W", 7.2f).Turn(-37.7f).Pitch(-40).Wait(5);
  s.Click("HUD/Buttons/Drag").Wait(10);
  // Carried ahead into the zone: sold, and the bag lies on the bag point at the player's right.
  s.Pitch(30).Hold("W", 2.0f).Wait(20);
  s.Turn(84).Pitch(-22).Wait(5).Press("E");
  const json d = Run(content::kGameScene, s.frame() + 30, s);
  EXPECT_EQ(TextAt(d, "HUD/Texts/Money"), "40$");
  EXPECT_EQ(Object(d, "LineRoot1/TradingPost/GoodsCrate0"), nullptr) << "the sold crate is gone";
  EXPECT_NE(Object(d, "LineRoot1/TradingPost/GoodsCrate1"), nullptr);
  EXPECT_EQ(Sounds(d)["Sold"], 1);
  EXPECT_EQ(Sounds(d)["Money"], 1);
  NoErrors(d);
}

TEST_F(TradeFlow, TheBanksSafeOpensWithTheCodeReadOffItsBankersNote) {
  // The code is drawn when the scene loads: read it off the banker's note first.
  const json look = Run(content::kGameScene, 30, Script());
  std::string code;
  for (const auto& t : look["texts"]) {
    const std::string path = t["path"];
    if (path.rfind("LineRoot1/TradingPost/Bank/Inside/Banker", 0) == 0 && path.ends_with("CodeText")) code = t["text"];
  }
  ASSERT_EQ(code.size(), 4u) << "the banker carries the code";

  // Round the sell zone to the bank's door and in, up the middle, clear of the banker in its corner.
  Script s = FromTheDeck();
  s.Turn(41.6f).Run(9.6f).Turn(-41.6f).Run(4.6f).Turn(90).Run(2.0f).Turn(-90).Hold("W", 3.2f);
  // Each digit the short way round: Q turns the dial up one, E down one; X enters it.
  int dial = 0;
  for (char c : code) {
    const int want = c - '0';
    const int up = (want - dial + 8) % 8, down = (dial - want + 8) % 8;
    for (int i = 0; i < (up <= down ? up : down); ++i) s.Press(up <= down ? "Q" : "E").Wait(30);
    s.Press("X");
    dial = want;
  }
  s.Wait(150);  // the door's two-second swing
  Engine second;
  content::RegisterScenes(second);
  const json d = Run(content::kGameScene, s.frame(), s, &second, "open");
  const json* door = Object(d, "LineRoot1/TradingPost/Bank/Safe/Door");
  ASSERT_NE(door, nullptr);
  // The bank stands turned by -90, so the door's local -105 reads as 165 in the world.
  EXPECT_NEAR((*door)["euler"][1].get<float>(), 165.0f, 0.5f);
  EXPECT_EQ(Sounds(d)["BankOpen"], 1);
  bool entered = false;
  for (const auto& t : d["texts"])
    if (t["path"] == "LineRoot1/TradingPost/Bank/EnteredCode/Text") {
      entered = true;
      EXPECT_EQ(t["text"], code);
      EXPECT_FALSE(t["shown"].get<bool>()) << "the digits go once the safe is open";
    }
  EXPECT_TRUE(entered);
  EXPECT_EQ(TextAt(d, "HUD/HealthValue"), "100") << "the banker never noticed";
  NoErrors(d);
}

TEST_F(TradeFlow, AtTheStandAfterItsCountdownAClaimStartsTheNextOne) {
  Script s = FromTheDeck();
  s.Turn(68.1f).Run(18.0f).Turn(-68.1f).Hold("W", 0.6f);
  const int atStand = s.frame();
  ASSERT_LT(atStand, 6000) << "the walk must end inside the first cooldown";
  const json arrived = Run(content::kGameScene, atStand + 30, s);
  ASSERT_NE(Object(arrived, "HUD/Claim"), nullptr);
  EXPECT_TRUE((*Object(arrived, "HUD/Claim"))["active"].get<bool>()) << "the claim button shows at the stand";

  // The first cooldown runs out at 100 s; the claim then starts the next one.
  s.Wait(6100 - atStand).Click("HUD/Claim").Wait(10);
  Engine second;
  content::RegisterScenes(second);
  const json d = Run(content::kGameScene, s.frame(), s, &second, "claim");
  EXPECT_EQ(TextAt(d, "LineRoot1/TradingPost/RewardStand/Countdown/Text"), "100");
  EXPECT_FALSE((*Object(d, "HUD/Claim"))["active"].get<bool>());
  EXPECT_FALSE((*Object(d, "LineRoot1/TradingPost/RewardStand/Video"))["active"].get<bool>());
  NoErrors(d);
}

TEST_F(TradeFlow, ARoundAtTheRangeStartedByTheInteractButtonScoresAndStoresTheBest) {
  Script s = FromTheDeck();
  // Round the sell zone and the bank to the range's stand, facing the lanes.
  s.Turn(41.6f).Run(9.6f).Turn(-41.6f).Run(4.6f).Turn(-90).Run(1.5f).Turn(90).Run(8.5f);
  s.Turn(90).Run(7.5f).Turn(-90).Wait(10);
  s.Click("HUD/Buttons/Interact");
  // Fire just over twice a second for the whole round: every target crossing the middle is hit.
  for (int i = 0; i < 150; ++i) s.Click("HUD/Shoot").Wait(29);
  const json d = Run(content::kGameScene, s.frame(), s);
  std::map<std::string, int> sounds = Sounds(d);
  EXPECT_EQ(sounds["RangeStart"], 1);
  EXPECT_EQ(sounds["RangeOver"], 1) << "the round timed out";
  EXPECT_GT(sounds["Shot"], 100);
  EXPECT_GE(sounds["TargetHit"], 3);
  EXPECT_EQ(TextAt(d, "LineRoot1/TradingPost/Range/BoardTexts/Timer/Text"), "0.0");
  const std::string best = TextAt(d, "LineRoot1/TradingPost/Range/BoardTexts/Record/Text");
  EXPECT_GT(std::stoi(best), 0);
  ASSERT_TRUE(d["prefs"].contains("ScoreTir"));
  EXPECT_EQ(d["prefs"]["ScoreTir"], std::stoi(best));
  NoErrors(d);
}

TEST_F(TradeFlow, TheCollectRoundHandsOverToTheMenuWhenItsMinuteIsUp) {
  Script s;
  s.Wait(3).Click("HUD/Round/StartRound");
  const json during = Run(content::kCollectScene, 1200, s);
  EXPECT_EQ(during["scene"], content::kCollectScene);
  EXPECT_FALSE((*Object(during, "HUD/Round/StartRound"))["active"].get<bool>());
  const std::string clock = TextAt(during, "HUD/Round/Timer");
  EXPECT_NEAR(std::stof(clock), 40.1f, 0.2f);

  Engine second;
  content::RegisterScenes(second);
  EXPECT_EQ(Run(content::kCollectScene, 3700, s, &second, "end")["scene"], content::kMenuScene);
}

}  // namespace
}  // namespace dl::test
