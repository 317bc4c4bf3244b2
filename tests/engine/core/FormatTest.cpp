/*
 * Pins down the exact text that the number and pattern formatters produce. Most tests walk a table
 * of inputs and expected strings, so a new case is one more row. The single-number helpers come
 * first, then the pattern formatter, which must give the same rounding and special-value spellings
 * inside a larger string. Where a call should warn, a log capture is opened before it and its
 * warnings are counted afterwards.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace dl {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The text holds just enough digits to identify the float: 1234.5678f is stored as the neighbour
// whose shortest name is 1234.5677. Plain notation lasts up to nine digits, so 123456790 stays as
// it is while 1e9f turns into 1E+09. On the small side 0.0001 is plain and 1e-5f is not.
TEST(FormatFloat, GivesTheShortestRoundTripText) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {1.2f, "1.2"},
      {100.0f, "100"},
      {0.1f + 0.2f, "0.3"},
      {6.0f, "6"},
      {-60.0f, "-60"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1234.5678f, "1234.5677"},
      {0.0001f, "0.0001"},
      {0.00012345f, "0.00012345"},
      {1e-5f, "1E-05"},
      {-2.5e-7f, "-2.5E-07"},
      {123456790.0f, "123456790"},
      {16777216.0f, "16777216"},
      {1e9f, "1E+09"},
      {1e15f, "1E+15"},
      {3.4028235e38f, "3.4028235E+38"},
      {1.4e-45f, "1E-45"},
      {kNaN, "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.v), c.text);
}

TEST(FormatFloat, TextReadsBackAsTheSameBits) {
  const float values[] = {0.3f, 1.0f / 3.0f, 623.9857f, 1e-38f, 7.038531e-26f, 3.4028235e38f, 2.5e-5f};
  for (float v : values) {
    std::string t = FormatFloat(v);
    float back = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), back);
    // The parser must also stop exactly at the end of the text, because from_chars reports success
    // even when it leaves trailing characters unread.
    EXPECT_TRUE(r.ec == std::errc() && r.ptr == t.data() + t.size()) << t;
    // Exact equality is intended here, since a tolerance would hide a lost last digit.
    EXPECT_EQ(back, v) << t;
  }
}

// 1e16 has 17 digits and stays plain; 1e17 has 18 and gets an exponent.
TEST(FormatDouble, SwitchesToExponentOnlyPastSeventeenDigits) {
  EXPECT_EQ(FormatDouble(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(FormatDouble(1e16), "10000000000000000");
  EXPECT_EQ(FormatDouble(1e17), "1E+17");
  EXPECT_EQ(FormatDouble(1e-5), "1E-05");
  EXPECT_EQ(FormatDouble(-0.25), "-0.25");
}

// Rounding follows the decimal digits a reader sees, not the binary value. The double 1.005 lies
// slightly below 1.005, yet two decimals must give 1.01. The sign is settled after rounding, so
// -0.04 to one decimal loses it while -0.3 keeps it.
TEST(FormatFixed, RoundsHalfAwayFromZeroAndNeverPrintsNegativeZero) {
  struct Case {
    double v;
    int decimals;
    const char* text;
  } cases[] = {
      {3.5, 1, "3.5"},     {3.45, 1, "3.5"},  {-0.3, 1, "-0.3"},     {-0.04, 1, "0.0"}, {-0.0, 1, "0.0"},
      {0.0, 2, "0.00"},    {2.5, 0, "3"},     {-2.5, 0, "-3"},       {9.96, 1, "10.0"}, {0.15, 1, "0.2"},
      {59.999, 1, "60.0"}, {1e6, 2, "1000000.00"}, {-0.004, 2, "0.00"}, {12.0, 0, "12"}, {1.005, 2, "1.01"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFixed(c.v, c.decimals), c.text) << c.v << " with " << c.decimals << " decimals";
}

TEST(FormatFixed, FloatsRoundOnTheirOwnSevenDigits) {
  // 0.35f is 0.349999994...: as a float it reads "0.3500000" and rounds up.
  EXPECT_EQ(FormatFixed(0.35f, 1), "0.4");
  EXPECT_EQ(FormatFixed(-0.04f, 1), "0.0");
  EXPECT_EQ(FormatFixed(59.95f, 1), "60.0");
  // Non-finite values ignore the number of decimals and use the same words as FormatFloat.
  EXPECT_EQ(FormatFixed(kNaN, 1), "NaN");
  EXPECT_EQ(FormatFixed(-kInf, 1), "-Infinity");
  EXPECT_EQ(FormatFixed(7, 1), "7.0");
}

TEST(FormatPadded, PadsTheDigitsNotTheSign) {
  EXPECT_EQ(FormatPadded(5, 2), "05");
  EXPECT_EQ(FormatPadded(123, 2), "123");
  EXPECT_EQ(FormatPadded(-5, 2), "-05");
  EXPECT_EQ(FormatPadded(0, 3), "000");
  // The magnitude of the smallest long long does not fit in a long long, so negating it to pad the
  // digits would overflow.
  EXPECT_EQ(FormatPadded(std::numeric_limits<long long>::min(), 2), "-9223372036854775808");
}

// The ceiling of -0.3f is negative zero in floating point, so the sign must be gone before the
// text is made. NaN also gives 0, but with a warning, which is why the zero-warning check comes
// before that call.
TEST(CeilToIntText, NeverSaysMinusZero) {
  LogCapture log;
  EXPECT_EQ(CeilToIntText(-0.3f), "0");
  EXPECT_EQ(CeilToIntText(-0.0f), "0");
  EXPECT_EQ(CeilToIntText(2.1f), "3");
  EXPECT_EQ(CeilToIntText(3.0f), "3");
  EXPECT_EQ(CeilToIntText(-2.1f), "-2");
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_EQ(CeilToIntText(kNaN), "0");
  EXPECT_EQ(log.Count(LogLevel::Warning, "CeilToIntText"), 1);
}

// A percent sign inside the braces scales by 100, so 0.25 gives 25%, while one outside is plain
// text. A negative width aligns left, and width counts characters rather than bytes: the two-byte
// Cyrillic letter still gets two spaces to reach three.
TEST(FormatText, FormatsItemsByIndexAndFormat) {
  struct Case {
    std::string got;
    const char* want;
  } cases[] = {
      {Format("{0:00}:{1:00}", 4, 0), "04:00"},
      {Format("{0:00}:{1:00}", 0, 59), "00:59"},
      {Format("{0:00}:{1:00}:{2:00}", 1, 2, 3), "01:02:03"},
      {Format("{0} $", 1500), "1500 $"},
      {Format("{0}MoveSpeed", 6.0f), "6MoveSpeed"},
      {Format("{0}", 1.2f), "1.2"},
      {Format("{0}", 1.2), "1.2"},
      {Format("{0:0.0}", 3.45f), "3.5"},
      {Format("{0:0.0}", -0.04f), "0.0"},
      {Format("{0:0.00}", 2), "2.00"},
      {Format("{0:00}", 7.6f), "08"},
      {Format("{0:0}%", 49.5f), "50%"},
      {Format("{0} {1:0}%", "Загрузка", 44.4f), "Загрузка 44%"},
      {Format("{0:D2}:00 {1}", 9, "AM"), "09:00 AM"},
      {Format("{0:F2}", 3.14159f), "3.14"},
      {Format("{0:F1}", 5), "5.0"},
      {Format("{0:N0}", 1234567), "1,234,567"},
      {Format("{0:N2}", -1234.5), "-1,234.50"},
      {Format("{0:#,##0.##}", 1234.5), "1,234.5"},
      {Format("{0:#.##}", 0.5), ".5"},
      {Format("{0:0%}", 0.25f), "25%"},
      {Format("{0:X}", 255), "FF"},
      {Format("{0,5}|{0,-5}|", 42), "   42|42   |"},
      {Format("{0,3}", "ж"), "  ж"},
      {Format("{1}{0}{1}", "a", "b"), "bab"},
      {Format("{0} {1}", true, std::string("x")), "True x"},
      {Format("{{{0}}}", 1), "{1}"},
      {Format("Next reward in: {0}h {1}m {2}s", 23, 5, 0), "Next reward in: 23h 5m 0s"},
      {Format("Index {0} is out of range for itemNames array (length: {1})", 7, 3),
       "Index 7 is out of range for itemNames array (length: 3)"},
      {Format("{0}", std::numeric_limits<float>::infinity()), "Infinity"},
      {Format("{0:0.0}", kNaN), "NaN"},
      {Format("no items"), "no items"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// A bad item is copied through untouched while good items around it are still filled in, so a
// faulty pattern stays visible on screen instead of failing.
TEST(FormatText, BadItemsStayAsWrittenWithAWarning) {
  struct Case {
    const char* pattern;
    std::vector<FormatArg> args;
    const char* want;
  } cases[] = {
      {"a {2} b", {1, 2}, "a {2} b"},
      {"{0} and {1}", {"x"}, "x and {1}"},
      {"open {0", {1}, "open {0"},
      {"lone } brace", {1}, "lone } brace"},
      {"{x}", {1}, "{x}"},
      {"{-1}", {1}, "{-1}"},
      {"{}", {1}, "{}"},
      {"{0:D2}", {1.5f}, "{0:D2}"},
      {"{0,abc}", {1}, "{0,abc}"},
      {"{0:0.0E+0}", {1.5}, "{0:0.0E+0}"},
      {"{0:Q}", {1}, "{0:Q}"},
  };
  for (const auto& c : cases) {
    // A fresh capture per row keeps the expected count at one, whatever the earlier rows logged.
    LogCapture log;
    EXPECT_EQ(FormatText(c.pattern, c.args), c.want);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.pattern;
  }
  LogCapture log;
  EXPECT_EQ(Format("{0} of {3}", 1), "1 of {3}");
  ASSERT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("{3}"));
  EXPECT_TRUE(log.Contains("out of range"));
  // Clearing drops the warning from the {3} item, so the zero below speaks only for the escaped
  // braces.
  log.Clear();
  EXPECT_EQ(Format("{{0}} {0}", 5), "{0} 5");
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace dl
