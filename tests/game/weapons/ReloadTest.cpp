// The reload: how many rounds go in, refusals, the sound order per gun, the count taken after the lowering,
// and a reload ended by a selection or a drop.
#include <functional>

#include "WeaponsFixture.h"

namespace dl::test::weapons {
namespace {

using ReloadTest = WeaponsTest;

constexpr float kLower = 0.4f;  // the fixture's holder values: 0.3 s move, 0.4 s tilt
// Seconds between two rounds, equal to the timeGunReload a gun uses when no interval is stored.
constexpr float kRound = 0.25f;

enum class Gun { Revolver, Rifle, Shotgun };

// The number of rounds moved is the smaller of the gap and the reserve. With 2 of 6 loaded and 3
// in reserve, 3 go in and it ends at 5/0; with 10 in reserve, the gap of 4 decides and it ends at
// 6/6.
TEST_F(ReloadTest, RoundsGoInUpToTheGapOrTheReserveAndFullOrEmptyRefuse) {
  struct Case {
    Gun gun;
    int max, magazine, reserve;
    int endMagazine, endReserve;
    bool starts;
  };
  const Case cases[] = {
      {Gun::Revolver, 6, 2, 3, 5, 0, true},
      {Gun::Revolver, 6, 2, 10, 6, 6, true},
      {Gun::Rifle, 5, 0, 2, 2, 0, true},
      {Gun::Shotgun, 6, 1, 12, 6, 7, true},
      {Gun::Revolver, 6, 6, 10, 6, 10, false},  // full
      {Gun::Revolver, 6, 2, 0, 2, 0, false},    // nothing in reserve
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::string name = "Gun" + std::to_string(n++);
    Firearm* gun = nullptr;
    // Each kind of gun draws on its own counter in the hub, so the case writes and checks the one
    // that belongs to its gun.
    int* reserve = nullptr;
    switch (c.gun) {
      case Gun::Revolver: gun = &GunInHand<Revolver>(name); reserve = &hub->currentAmmoTotalRevolver; break;
      case Gun::Rifle: gun = &GunInHand<Rifle>(name); reserve = &hub->currentAmmoTotalRifle; break;
      case Gun::Shotgun: gun = &GunInHand<Shotgun>(name); reserve = &hub->currentAmmoTotalShotgun; break;
    }
    // Written after the gun is in hand, because start-up has filled the magazine by then and would
    // replace earlier values.
    gun->maxAmmoInMagazine = c.max;
    gun->currentAmmoInMagazine = c.magazine;
    *reserve = c.reserve;
    const int starts = Plays("startend");
    hub->ButtonReload();
    EXPECT_EQ(gun->isReloading, c.starts);
    // 2.4 s in all: lowering, six round intervals, raising and a margin. The longest case moves
    // five rounds, so every reload that started has ended by now.
    Seconds(kLower + 6 * kRound + kLower + 0.1f);
    EXPECT_EQ(gun->currentAmmoInMagazine, c.endMagazine);
    EXPECT_EQ(*reserve, c.endReserve);
    EXPECT_FALSE(gun->isReloading);
    // The same sound marks the beginning and the end, so a completed reload plays it twice and a
    // refused one not at all.
    EXPECT_EQ(Plays("startend") - starts, c.starts ? 2 : 0);
    if (c.starts) {
      EXPECT_EQ(hub->txtNumBullet->text, std::to_string(c.endMagazine) + "/" + std::to_string(c.endReserve));
    }
  }
}

TEST_F(ReloadTest, RoundsComeAQuarterSecondApartAndTheEndSoundFallsBeforeOrAfterTheRaise) {
  struct Case {
    std::function<Firearm&()> make;
    // The revolver plays the end sound with its last round, before the raising. The other three
    // play it once the holder is up again, 0.4 s later.
    float endAfterLastRound;  // the raising takes kLower
  };
  const Case cases[] = {
      {[this]() -> Firearm& { return GunInHand<Revolver>("Revolver"); }, 0.0f},
      {[this]() -> Firearm& { return GunInHand<Rifle>("Rifle"); }, kLower},
      {[this]() -> Firearm& { return GunInHand<Shotgun>("Shotgun"); }, kLower},
      {[this]() -> Firearm& { return GunInHand<OldPistol>("OldPistol"); }, kLower},
  };
  for (const Case& c : cases) {
    // Sounds and their times are examined by index below, so those of the previous gun must be
    // gone.
    AudioRecorder::Current().Clear();
    Firearm& gun = c.make();
    SCOPED_TRACE(gun.TypeName());
    // Three rounds missing from a magazine of six, which makes exactly three "round" sounds.
    gun.currentAmmoInMagazine = 3;
    hub->ButtonReload();
    const float start = Time::time();
    // If this second press were accepted, there would be more than two "startend" sounds.
    hub->ButtonReload();  // refused while one runs
    Seconds(kLower + 3 * kRound + kLower + 0.1f);
    const std::vector<float> rounds = PlayTimes("round");
    const std::vector<float> ends = PlayTimes("startend");
    ASSERT_EQ(rounds.size(), 3u);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0], start);
    // The first round also waits a full interval after the lowering: 0.4 + 0.25 = 0.65 s after the
    // press.
    EXPECT_NEAR(rounds[0] - start, kLower + kRound, 2 * kDt);
    for (size_t i = 1; i < rounds.size(); ++i) EXPECT_NEAR(rounds[i] - rounds[i - 1], kRound, kDt + 1e-4f);
    // A tween starts on the frame after it is made and the routine resumes on the frame after it ends.
    EXPECT_NEAR(ends[1] - rounds.back(), c.endAfterLastRound, 2 * kDt + 1e-4f);
    hub->ButtonDrop();
  }
}

// The magazine lacks 4 and the reserve holds 3 at the press. Counting then would move 3 rounds and
// end at 5. Counting after the lowering sees the box too, moves 4, and leaves 27 - 4 = 23.
TEST_F(ReloadTest, TheRoundsAreCountedAfterTheLowering) {
  Revolver& gun = GunInHand<Revolver>();
  gun.currentAmmoInMagazine = 2;
  hub->currentAmmoTotalRevolver = 3;
  hub->ButtonReload();
  // Still inside the 0.4 s lowering, so the box arrives before the rounds are counted.
  Seconds(0.1f);
  hub->currentAmmoTotalRevolver += Interactive::kAmmoPerBox;  // a box taken during the lowering
  Seconds(kLower + 6 * kRound + kLower);
  EXPECT_EQ(gun.currentAmmoInMagazine, 6);
  EXPECT_EQ(hub->currentAmmoTotalRevolver, 23);
}

TEST_F(ReloadTest, ASelectionOrADropEndsTheReloadAndLeavesTheHolderRaised) {
  enum class Action { SelectItsSlot, SelectHands, Drop };
  struct Case {
    const char* what;
    float at;  // seconds into the reload
    Action action;
    int rounds;  // moved before it ended
  };
  // Rounds go in at 0.65 s, 0.9 s and 1.15 s. The third case stops at 0.75 s with one round moved,
  // the fourth at 1.0 s with two; the first two stop before 0.4 s with none.
  const Case cases[] = {
      {"lowering, own slot", 0.1f, Action::SelectItsSlot, 0},
      {"lowering, empty hands", 0.2f, Action::SelectHands, 0},
      {"between rounds", kLower + kRound + 0.1f, Action::SelectItsSlot, 1},
      {"drop between rounds", kLower + 2 * kRound + 0.1f, Action::Drop, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Revolver& gun = GunInHand<Revolver>("Gun" + std::to_string(n++));
    Transform& holder = *hub->weapointRotPistol;
    // Five rounds are missing and the reserve can supply them, so only the interruption can keep
    // the magazine below six.
    gun.currentAmmoInMagazine = 1;
    hub->currentAmmoTotalRevolver = 24;
    hub->ButtonReload();
    Seconds(c.at);
    switch (c.action) {
      case Action::SelectItsSlot: hub->SelectItem(3); break;
      case Action::SelectHands: hub->SelectItem(1); break;
      case Action::Drop: hub->ButtonDrop(); break;
    }
    // Checked without a frame in between: the reload has to end within the selection or drop
    // itself.
    EXPECT_FALSE(gun.isReloading);
    // An uninterrupted reload of five rounds takes about 2.05 s. Waiting 2 s more would therefore
    // reveal a routine that went on moving rounds.
    Seconds(2.0f);
    EXPECT_EQ(gun.currentAmmoInMagazine, 1 + c.rounds);
    // Rounds already moved stay in the magazine and are not given back, so magazine and reserve
    // still add up to 25.
    EXPECT_EQ(hub->currentAmmoTotalRevolver, 24 - c.rounds);
    EXPECT_NEAR(holder.localPosition().z, gun.showZPosition, 1e-5f) << "not left lowered";
    EXPECT_NEAR(Pitch(holder), 0.0f, 1e-3f);
    if (c.action == Action::Drop) {
      EXPECT_EQ(hub->txtNumBullet->text, "") << "a dropped gun writes no more";
    }
    if (c.action != Action::Drop) hub->ButtonDrop();
  }
}

}  // namespace
}  // namespace dl::test::weapons
