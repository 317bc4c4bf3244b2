// The weapons through the headless runner on the real game scene: a walk into the sample yard to its
// weapons table, then the revolver down the dummies' lane and a stick of dynamite lit at the brazier.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/Settings.h"
#include "engine/runner/HeadlessRunner.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using nlohmann::json;

constexpr float kDt = 1.0f / 60.0f;

/// An input script built step by step; each step starts a little after the one before (a walk waits for
/// the body to come to rest).
class Script {
 public:
  json actions = json::array();
  int frame = 0;

  Script& Hold(const char* key, int frames) {
    actions.push_back({{"frame", frame}, {"key", key}, {"down", true}});
    frame += frames;
    actions.push_back({{"frame", frame}, {"key", key}, {"down", false}});
    frame += 20;
    return *this;
  }
  /// Turns the view: 5 degrees a frame at axis value 1 (negative x turns left, positive y looks up).
  Script& Turn(const char* axis, float value, int frames) {
    actions.push_back({{"frame", frame}, {"axis", axis}, {"value", value}});
    frame += frames;
    actions.push_back({{"frame", frame}, {"axis", axis}, {"value", 0.0}});
    frame += 2;
    return *this;
  }
  Script& Click(const char* path, int after = 4) {
    actions.push_back({{"frame", frame}, {"click", path}});
    frame += after;
    return *this;
  }
  /// Drags the floating stick straight down for the frames given: the body backs off at full speed.
  Script& BackOffWithTheStick(int frames) {
    actions.push_back({{"frame", frame}, {"pointer", "down"}, {"id", 0}, {"x", 200}, {"y", 300}});
    actions.push_back({{"frame", frame + 2}, {"pointer", "move"}, {"id", 0}, {"x", 200}, {"y", 120}});
    frame += frames;
    actions.push_back({{"frame", frame}, {"pointer", "up"}, {"id", 0}, {"x", 200}, {"y", 120}});
    frame += 2;
    return *this;
  }
  std::string Text() const { return json{{"actions", actions}}.dump(); }
};

/// Off the deck to the left and along the plank path into the sample yard, round the stand-ins to the
/// weapons table: the player ends at the stand point facing into the yard, the table at the left.
Script AtTheTable() {
  Script s;
  s.Turn("Mouse X", -1.0f, 18).Hold("W", 1019);       // to just inside the gate
  s.Turn("Mouse X", -0.884f, 7).Hold("W", 181);       // past the attack zone
  s.Turn("Mouse X", 0.8611f, 3).Hold("W", 511);       // past the money bag and the display
  return s;
}

class WeaponsFlow : public EngineTest {
 protected:
  void SetUp() override {
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);
  }
  std::string Temp(const std::string& name) {
    return ::testing::TempDir() + "dl_weapons_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
  }
  json Run(int frames, const Script& script, const std::string& tag) {
    Engine run;  // every run is a fresh game
    content::RegisterScenes(run);
    RunnerOptions o;
    o.scene = content::kGameScene;
    o.frames = frames;
    o.seed = 7;
    o.inputFile = Temp(tag + "_script.json");
    std::ofstream(o.inputFile) << script.Text();
    o.dumpFile = Temp(tag + "_dump.json");
    EXPECT_EQ(RunHeadless(run, o), 0);
    run.Shutdown();
    std::ifstream f(o.dumpFile);
    std::stringstream ss;
    ss << f.rdbuf();
    return json::parse(ss.str());
  }
  static std::string TextAt(const json& d, const std::string& path) {
    for (const auto& t : d["texts"])
      if (t["path"] == path) return t["text"];
    return "<no text " + path + ">";
  }
  static int LogCount(const json& d, const std::string& text) {
    int n = 0;
    for (const auto& l : d["log"]) n += l["text"].get<std::string>() == text;
    return n;
  }
  static std::vector<float> SoundTimes(const json& d, const std::string& clip) {
    std::vector<float> out;
    for (const auto& s : d["sounds"])
      if (s["clip"] == clip) out.push_back(s["time"].get<float>());
    return out;
  }
  static const json* Named(const json& d, const std::string& name) {
    for (const auto& o : d["objects"])
      if (o["name"] == name) return &o;
    return nullptr;
  }
  static void NoErrors(const json& d) {
    for (const auto& l : d["log"]) EXPECT_NE(l["level"], "error") << l["text"];
  }
};

// Take the revolver (the old pistol it replaces falls at the drop point), turn down the lane and fire six
// at Dummy2, then reload.
Script RevolverAtDummy2(int* reloadFrame, int* afterReload) {
  Script s = AtTheTable();
  s.Turn("Mouse X", -0.9971f, 14).Turn("Mouse Y", -0.8885f, 7).Hold("E", 1).Click("HUD/Slots/Slot3");
  s.Turn("Mouse X", 0.9737f, 36).Turn("Mouse Y", 0.9616f, 6);
  for (int i = 0; i < 6; ++i) s.Click("HUD/Buttons/Attack", 24);
  *reloadFrame = s.frame;
  s.Click("HUD/Buttons/Reload", 150);
  *afterReload = s.frame;
  return s;
}

TEST_F(WeaponsFlow, SixShotsAtADummyAReloadOfSixRoundsAndSixMore) {
  int reloadFrame = 0, afterReload = 0;
  Script first = RevolverAtDummy2(&reloadFrame, &afterReload);
  json reloaded = Run(afterReload, first, "reloaded");
  NoErrors(reloaded);
  EXPECT_EQ(TextAt(reloaded, "HUD/Ammo"), "6/18");
  EXPECT_EQ(LogCount(reloaded, "Dummy2: EventDamage 25"), 6);
  EXPECT_EQ(SoundTimes(reloaded, "RevolverShot").size(), 6u);
  const std::vector<float> rounds = SoundTimes(reloaded, "RevolverRound");
  ASSERT_EQ(rounds.size(), 6u);
  for (size_t i = 1; i < rounds.size(); ++i) EXPECT_NEAR(rounds[i] - rounds[i - 1], 0.25f, kDt + 1e-3f);
  EXPECT_GT(rounds.front(), static_cast<float>(reloadFrame) * kDt) << "after the reload press";
  // The old pistol it replaced lies loose at the drop point.
  const json* pistol = Named(reloaded, "OldPistol");
  ASSERT_NE(pistol, nullptr);
  EXPECT_EQ((*pistol)["path"], "OldPistol");
  for (const auto& l : reloaded["log"]) EXPECT_EQ(l["text"].get<std::string>().find("урона"), std::string::npos)
      << "the walk keeps clear of the stand-ins that hurt";

  Script again = first;
  for (int i = 0; i < 6; ++i) again.Click("HUD/Buttons/Attack", 24);
  json empty = Run(again.frame + 10, again, "empty");
  NoErrors(empty);
  EXPECT_EQ(TextAt(empty, "HUD/Ammo"), "0/18");
  EXPECT_EQ(LogCount(empty, "Dummy2: EventDamage 25"), 12);
  EXPECT_EQ(SoundTimes(empty, "RevolverShot").size(), 12u);
}

// The sound switched off in the pause before the walk: the same six shots hit, and the hub's source,
// which the sound option switches with the shared one, plays none of them.
TEST_F(WeaponsFlow, WithTheSoundSwitchedOffInThePauseTheRevolverHitsSilently) {
  Script s;
  s.Hold("Tab", 1).Click("MetaHUD/PausePanel/Box/Sound").Click("MetaHUD/PausePanel/Box/Resume", 10);
  int reloadFrame = 0, afterReload = 0;
  const Script walk = RevolverAtDummy2(&reloadFrame, &afterReload);
  for (json a : walk.actions) {
    a["frame"] = a["frame"].get<int>() + s.frame;
    s.actions.push_back(a);
  }
  const json d = Run(s.frame + reloadFrame, s, "silent");
  NoErrors(d);
  EXPECT_EQ(d["prefs"]["Sound"], 0);
  EXPECT_EQ(LogCount(d, "Dummy2: EventDamage 25"), 6);
  EXPECT_EQ(TextAt(d, "HUD/Ammo"), "0/24");
  EXPECT_TRUE(SoundTimes(d, "RevolverShot").empty());
}

// Take a stick, walk it up to the torch post at the table's end, turn down the lane, throw it beside
// Dummy1 and back off.
Script DynamiteBesideDummy1() {
  Script s = AtTheTable();
  s.Turn("Mouse X", -0.9952f, 20).Turn("Mouse Y", -0.9171f, 6).Hold("E", 1).Click("HUD/Slots/Slot6");
  s.Turn("Mouse X", -0.9296f, 13).Turn("Mouse Y", 0.9171f, 6);
  s.Hold("W", 90);                       // up to the post: its flame lights the stick in hand
  s.Turn("Mouse X", -1.0f, 18);          // down the lane
  s.Click("HUD/Buttons/Attack");         // the throw
  s.BackOffWithTheStick(180);
  return s;
}

TEST_F(WeaponsFlow, DynamiteLitAtThePostAndThrownBesideADummyBlowsUpThreeSecondsLater) {
  Script s = DynamiteBesideDummy1();
  // The blast is due 3 s after the fuse sound and lives 7 s.
  json late = Run(s.frame + 60 * 9, s, "late");
  NoErrors(late);
  const std::vector<float> fuse = SoundTimes(late, "FuseBurn");
  const std::vector<float> boom = SoundTimes(late, "Explosion");
  ASSERT_EQ(fuse.size(), 1u);
  ASSERT_EQ(boom.size(), 1u);
  EXPECT_NEAR(boom[0] - fuse[0], 3.0f, 2 * kDt + 1e-3f);
  EXPECT_EQ(LogCount(late, "Dummy1: Dead"), 1);
  EXPECT_EQ(LogCount(late, "Dummy2: Dead"), 0) << "beyond the blast's reach";
  const json* panel = Named(late, "DeadPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE((*panel)["active"].get<bool>()) << "the player got clear";
  const float boomAt = boom[0];

  // The explosion stands until 7 s after the blast, then it is gone.
  const int blastFrame = static_cast<int>(std::lround(boomAt / kDt));
  json standing = Run(blastFrame + static_cast<int>(6.7f / kDt), s, "standing");
  EXPECT_NE(Named(standing, "Explosion"), nullptr);
  json gone = Run(blastFrame + static_cast<int>(7.3f / kDt), s, "gone");
  EXPECT_EQ(Named(gone, "Explosion"), nullptr);
}

}  // namespace
}  // namespace dl::test
