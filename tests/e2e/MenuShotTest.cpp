// The menu's panels as the window draws them under a virtual display: the consent panel, the daily reward,
// a character card, the train carousel and the loading panel, in the portrait design shape and in a
// landscape window. Each picture is checked where the panel's parts must be: a button's own colour, a
// portrait's many colours, the locomotive on the stage, and a dark loading screen with its text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScreenshotSupport.h"

namespace dl::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAgree = R"({"frame": 3, "click": "MenuCanvas/PolicyPanel/Box/Agree"})";
constexpr const char* kToCards = R"({"frame": 6, "click": "MenuCanvas/RewardPanel/Next"})";
constexpr const char* kToTrains = R"({"frame": 9, "click": "MenuCanvas/PersonPanel/Play"})";
constexpr const char* kLoad = R"({"frame": 12, "click": "MenuCanvas/TrainPanel/Play"})";

class MenuShot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("dl_menushot_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  /// Shoots the menu after the given script actions; false (with a failure or a skip reason) when no shot.
  bool Take(const std::string& name, int w, int h, int frames, std::initializer_list<const char*> actions,
            Picture& pic) {
    if (std::string why = MissingWindowTools(); !why.empty()) {
      skip_ = why;
      return false;
    }
    ShotOptions o;
    o.scene = 0;
    o.width = w;
    o.height = h;
    o.frames = frames;
    std::string script = R"({"actions": [)";
    bool first = true;
    for (const char* a : actions) {
      script += (first ? "" : ", ") + std::string(a);
      first = false;
    }
    script += "]}";
    o.inputFile = (dir_ / (name + ".json")).string();
    std::ofstream(o.inputFile) << script;
    std::string error;
    if (!Shoot(o, dir_, name + ".png", pic, error)) {
      ADD_FAILURE() << name << ": " << error;
      return false;
    }
    EXPECT_EQ(pic.w, w);
    EXPECT_EQ(pic.h, h);
    return true;
  }
  /// The pixels of a rectangle of the 720 x 1280 design (centre and size, y up from the centre), as the
  /// canvas scales it: wide windows keep the design height, others the width.
  static Region Design(const Picture& pic, float cx, float cy, float w, float h) {
    const float s = static_cast<float>(pic.w) / static_cast<float>(pic.h) >= 1.7f ? static_cast<float>(pic.h) / 1280.0f
                                                                                  : static_cast<float>(pic.w) / 720.0f;
    const float x = static_cast<float>(pic.w) * 0.5f + cx * s, y = static_cast<float>(pic.h) * 0.5f - cy * s;
    return {static_cast<int>(x - w * s * 0.5f), static_cast<int>(y - h * s * 0.5f), static_cast<int>(x + w * s * 0.5f),
            static_cast<int>(y + h * s * 0.5f)};
  }
  static std::string Rgb(const RegionStats& s) {
    return std::to_string(static_cast<int>(s.mean[0])) + " " + std::to_string(static_cast<int>(s.mean[1])) + " " +
           std::to_string(static_cast<int>(s.mean[2]));
  }
  // A green button face (the "go" buttons) and a gold one.
  static void ExpectGreen(const Picture& pic, const Region& r, const char* what) {
    const RegionStats s = pic.Measure(r);
    EXPECT_GT(s.mean[1], s.mean[0] + 30) << what << ": mean rgb " << Rgb(s);
    EXPECT_GT(s.mean[1], s.mean[2] + 30) << what << ": mean rgb " << Rgb(s);
  }
  static void ExpectGold(const Picture& pic, const Region& r, const char* what) {
    const RegionStats s = pic.Measure(r);
    EXPECT_GT(s.mean[0], 150) << what << ": mean rgb " << Rgb(s);
    EXPECT_GT(s.mean[0], s.mean[2] + 90) << what << ": mean rgb " << Rgb(s);
  }

  fs::path dir_;
  std::string skip_;
};

#define DL_TAKE(...)                                  \
  do {                                                \
    if (!Take(__VA_ARGS__)) {                         \
      if (!skip_.empty()) GTEST_SKIP() << skip_;      \
      return;                                         \
    }                                                 \
  } while (0)

TEST_F(MenuShot, EveryPanelIsDrawnInThePortraitWindow) {
  Picture consent, reward, card, trains, loading;
  DL_TAKE("consent", 540, 960, 20, {}, consent);
  DL_TAKE("reward", 540, 960, 20, {kAgree}, reward);
  DL_TAKE("card", 540, 960, 20, {kAgree, kToCards}, card);
  DL_TAKE("trains", 540, 960, 20, {kAgree, kToCards, kToTrains}, trains);
  DL_TAKE("loading", 540, 960, 14, {kAgree, kToCards, kToTrains, kLoad}, loading);

  // Consent: the green agree button below a text of many shades.
  ExpectGreen(consent, Design(consent, 0, -290, 300, 70), "the consent's agree button");
  EXPECT_GE(consent.Measure(Design(consent, 0, 150, 540, 240)).colours, 8u) << "the consent text";

  // Daily reward: the gold claim button and the row of eight tiles.
  ExpectGold(reward, Design(reward, 0, -280, 260, 70), "the claim button");
  EXPECT_GE(reward.Measure(Design(reward, 0, 140, 580, 150)).colours, 6u) << "the first row of tiles";
  EXPECT_GT(reward.Difference(consent, reward.Whole()), 10.0) << "the consent panel went away";

  // A character card: the portrait's many colours and the green Play button.
  EXPECT_GE(card.Measure(Design(card, -175, 245, 240, 260)).colours, 6u) << "the portrait";
  ExpectGreen(card, Design(card, 0, -465, 280, 70), "the card's Play button");

  // The trains: the locomotive on the stage in the middle of the screen, and the green Play button.
  const Region stage = Design(trains, 0, 0, 700, 300);
  EXPECT_GE(trains.Measure(stage).colours, 6u) << "the stage";
  EXPECT_GT(trains.Difference(card, stage), 20.0) << "the character panel went away and the train shows";
  ExpectGreen(trains, Design(trains, 0, -330, 260, 70), "the train's Play button");

  // Loading: a dark screen with the percentage.
  EXPECT_LT(loading.Measure(loading.Fraction(0, 0.6, 1, 0.95)).luma, 30.0) << "the loading screen is dark";
  const RegionStats text = loading.Measure(Design(loading, 0, 0, 500, 70));
  EXPECT_GT(text.luma, loading.Measure(loading.Fraction(0, 0.6, 1, 0.95)).luma + 5) << "the percentage";
  EXPECT_GE(text.colours, 3u);
}

TEST_F(MenuShot, PanelsKeepTheirPlaceInALandscapeWindow) {
  Picture consent, card;
  DL_TAKE("consent_wide", 1280, 720, 20, {}, consent);
  DL_TAKE("card_wide", 1280, 720, 20, {kAgree, kToCards}, card);
  ExpectGreen(consent, Design(consent, 0, -290, 300, 70), "the consent's agree button");
  EXPECT_GE(card.Measure(Design(card, -175, 245, 240, 260)).colours, 6u) << "the portrait";
  ExpectGreen(card, Design(card, 0, -465, 280, 70), "the card's Play button");
  // The stage fills the sides the design leaves free: the sky above the ground.
  const RegionStats sky = card.Measure(card.Fraction(0.02, 0.15, 0.2, 0.3));
  EXPECT_GT(sky.mean[2], sky.mean[0] + 30) << "sky at the side: mean rgb " << Rgb(sky);
}

}  // namespace
}  // namespace dl::test
