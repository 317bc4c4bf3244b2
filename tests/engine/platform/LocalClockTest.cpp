/*
 * Checks DateTime and TimeSpan arithmetic, which counts in ticks of 100 ns, and the replaceable
 * clock built on it. The value tests push numbers to both ends of the valid range, 0 to MaxTicks,
 * where a result must come back empty or clamped instead of wrapping. The clock tests install a
 * provider, read LocalClock through it, and confirm that it goes away on request or together with
 * its Engine.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "engine/platform/DateTime.h"
#include "engine/platform/LocalClock.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

constexpr int64_t kDay = TimeSpan::TicksPerDay;

// Dereferences the result unchecked, so callers must pass a tick count between 0 and
// DateTime::MaxTicks.
DateTime At(int64_t ticks) { return *DateTime::FromTicks(ticks); }

TEST(DateTimeTicks, StoredTextParsesOnlyAsAWholeNumberInsideTheValidRange) {
  struct Case {
    std::string text;
    std::optional<int64_t> ticks;
  };
  const Case cases[] = {
      {"638400000000000000", 638400000000000000},
      {"0", 0},
      {"3155378975999999999", DateTime::MaxTicks},
      {"  638400000000000000\t", 638400000000000000},  // white space around is allowed
      {"+42", 42},
      {"3155378976000000000", std::nullopt},  // one past the last valid tick
      {"-1", std::nullopt},                   // parses, but before year 1
      {"9223372036854775807", std::nullopt},  // int64 max: parses, out of range
      {"9223372036854775808", std::nullopt},  // past int64
      {"99999999999999999999999", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"12.5", std::nullopt},
      {"1e9", std::nullopt},
      {"0x10", std::nullopt},
      {"12 34", std::nullopt},
      {"+-5", std::nullopt},
      {"--5", std::nullopt},
      {"+", std::nullopt},
      {"١٢٣", std::nullopt},  // non-ASCII digits
  };
  for (const Case& c : cases) {
    auto d = DateTime::ParseTicks(c.text);
    // Stops the test on a mismatch, so c.ticks is known to hold a value when it is dereferenced
    // below.
    ASSERT_EQ(d.has_value(), c.ticks.has_value()) << '"' << c.text << '"';
    if (d) {
      EXPECT_EQ(d->ticks(), *c.ticks) << c.text;
    }
  }
  // The range limit belongs to ParseTicks alone: "-1" is a good number here but was refused as a
  // date in the table above.
  EXPECT_EQ(DateTime::ParseInt64("-1"), -1) << "the whole-number read itself accepts a sign";
  EXPECT_EQ(DateTime::ParseInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
}

TEST(DateTimeTicks, TicksRoundTripAsDecimalText) {
  for (int64_t t : {int64_t{0}, int64_t{1}, int64_t{638'400'123'456'789'012}, DateTime::MaxTicks}) {
    DateTime d = At(t);
    EXPECT_EQ(DateTime::ParseTicks(d.ToTicksString()), d);
  }
  EXPECT_EQ(At(638'400'000'000'000'000).ToTicksString(), "638400000000000000");
}

TEST(DateTimeTicks, AddingHoursIsExactAndFailsInsteadOfLeavingTheRange) {
  const DateTime now = At(638'400'000'000'000'000);
  // 24 h is 86,400 s, and at 10,000,000 ticks a second that makes 864,000,000,000.
  EXPECT_EQ(now.AddHours(24)->ticks(), now.ticks() + 864'000'000'000);
  EXPECT_EQ(now.AddHours(-24)->ticks(), now.ticks() - kDay);
  EXPECT_EQ(now.AddHours(0.5)->ticks(), now.ticks() + 18'000'000'000);
  EXPECT_EQ(now.Add(TimeSpan::FromHours(24)), now.AddHours(24));
  EXPECT_FALSE(At(DateTime::MaxTicks).AddHours(24)) << "a stored value near the end cannot overflow";
  // One tick too late: adding a day would land on MaxTicks + 1. The next line starts a tick
  // earlier, lands exactly on MaxTicks and is accepted.
  EXPECT_FALSE(At(DateTime::MaxTicks - kDay + 1).AddHours(24));
  EXPECT_TRUE(At(DateTime::MaxTicks - kDay).AddHours(24));
  EXPECT_FALSE(At(0).AddHours(-1));
  // Neither 1e300 nor NaN can be converted to a 64-bit integer with a defined result, so both have
  // to be refused as doubles.
  EXPECT_FALSE(now.AddHours(1e300));
  EXPECT_FALSE(now.AddHours(std::numeric_limits<double>::quiet_NaN()));
  // Here the 64-bit sum itself would overflow, so checking the range after a plain addition would
  // be too late.
  EXPECT_FALSE(now.Add(TimeSpan(std::numeric_limits<int64_t>::max())));
}

TEST(DateTimeTicks, ComparisonsAndDifferencesWorkToTheTick) {
  const DateTime last = At(638'400'000'000'000'000);
  const DateTime due = *last.AddHours(24);
  const DateTime exactly = due;
  const DateTime oneTickEarly = At(due.ticks() - 1);
  EXPECT_TRUE(exactly >= due);
  EXPECT_FALSE(oneTickEarly >= due);
  EXPECT_LT(oneTickEarly, due);

  struct Case {
    int64_t remaining;
    int hours, minutes, seconds;
    int64_t days;
  };
  // The parts are what remains after the larger units are taken out. Minus 25 h 1 s gives -1 day,
  // -1 hour, 0 minutes and -1 second, and the 9,999,999 spare ticks in the third row fall short of
  // another second.
  const Case cases[] = {
      {kDay - TimeSpan::TicksPerSecond, 23, 59, 59, 0},  // just claimed
      {3 * kDay, 0, 0, 0, 3},                            // clock set back 48 h: days are dropped
      {TimeSpan::TicksPerHour * 5 + TimeSpan::TicksPerMinute * 7 + TimeSpan::TicksPerSecond * 9 + 9'999'999, 5, 7, 9, 0},
      {1, 0, 0, 0, 0},
      {-TimeSpan::TicksPerHour * 25 - TimeSpan::TicksPerSecond, -1, 0, -1, -1},  // truncated toward zero
  };
  for (const Case& c : cases) {
    TimeSpan span = At(last.ticks() + c.remaining) - last;
    EXPECT_EQ(span.ticks, c.remaining);
    EXPECT_EQ(span.Hours(), c.hours) << c.remaining;
    EXPECT_EQ(span.Minutes(), c.minutes) << c.remaining;
    EXPECT_EQ(span.Seconds(), c.seconds) << c.remaining;
    EXPECT_EQ(span.Days(), c.days) << c.remaining;
  }
}

TEST(DateTimeTicks, LocalTicksComeFromUtcMicrosecondsPlusTheOffset) {
  // 2024-01-01 00:00 UTC is 1,704,067,200 s after 1970; three hours east of UTC.
  const int64_t utc = 1'704'067'200LL * 1'000'000;
  const int64_t offset = 3LL * 3600 * 1'000'000;
  // With these numbers the local time is 1,704,078,000 s after 1970, or 17,040,780,000,000,000
  // ticks, and adding the epoch gives 638,396,748,000,000,000.
  EXPECT_EQ(DateTime::FromUnixMicroseconds(utc, offset).ticks(), (utc + offset) * 10 + 621'355'968'000'000'000);
  EXPECT_EQ(DateTime::FromUnixMicroseconds(0, 0).ticks(), DateTime::UnixEpochTicks);
  // Adding the offset would overflow here and underflow in the next line; the results stop at the
  // last and the first valid tick.
  EXPECT_EQ(DateTime::FromUnixMicroseconds(std::numeric_limits<int64_t>::max(), 1).ticks(), DateTime::MaxTicks);
  EXPECT_EQ(DateTime::FromUnixMicroseconds(std::numeric_limits<int64_t>::min(), -1).ticks(), 0);
}

class LocalClockTest : public EngineTest {};

TEST_F(LocalClockTest, NowIsInjectableAndTheSystemClockIsSane) {
  const DateTime sys = LocalClock::SystemNow();
  // The bound is a moment in September 2020 moved 14 h west, further than real time zones go, so
  // the machine's zone cannot fail the check.
  EXPECT_GT(sys.ticks(), DateTime::FromUnixMicroseconds(1'600'000'000LL * 1'000'000, -14LL * 3600 * 1'000'000).ticks());
  DateTime fake = At(638'400'000'000'000'000);
  LocalClock::SetProvider([&] { return fake; });
  EXPECT_EQ(LocalClock::Now(), fake);
  fake = *fake.AddHours(24);
  EXPECT_EQ(LocalClock::Now(), fake) << "read on every call";
  LocalClock::SetProvider(nullptr);
  // The fake time lies in January 2024, so on a machine with a later clock a provider left in
  // place would fail this.
  EXPECT_GE(LocalClock::Now(), sys);
}

TEST(LocalClockInjection, AProviderSetInAnEngineGoesWithIt) {
  {
    Engine e;
    LocalClock::SetProvider([] { return DateTime(); });
    EXPECT_TRUE(LocalClock::HasProvider());
  }
  // Without this cleanup a lambda from a finished Engine could go on supplying the time to later
  // code.
  EXPECT_FALSE(LocalClock::HasProvider());
}

}  // namespace
}  // namespace dl::test
