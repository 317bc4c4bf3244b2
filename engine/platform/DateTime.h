// DateTime and TimeSpan: the local clock's values as 100-nanosecond ticks, the common DateTime count:
// tick 0 is 0001-01-01 00:00 (local), and the last valid tick is 3,155,378,975,999,999,999
// (9999-12-31 23:59:59.9999999). The prefs store keeps a date as its ticks in decimal digits.
//  - A DateTime is always inside that range: FromTicks, ParseTicks, Add and AddHours return nothing for a
//    result outside it (a stored value that parses but is out of range, or a sum that would overflow, is
//    reported, never wrapped).
//  - ParseInt64 reads a whole number the way a stored string is read back: optional white space around it,
//    an optional leading '+' or '-', decimal digits, inside the int64 range; anything else fails.
//  - TimeSpan components (Days, Hours, Minutes, Seconds) are truncated towards zero, so a negative span
//    has negative components; Hours() drops whole days (0..23).
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dl {

struct TimeSpan {
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 600'000'000;
  static constexpr int64_t TicksPerHour = 36'000'000'000;
  static constexpr int64_t TicksPerDay = 864'000'000'000;

  int64_t ticks = 0;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t t) : ticks(t) {}
  /// Whole hours, minutes, seconds (callers keep them small; a product past int64 saturates).
  static TimeSpan FromHours(int64_t h);
  static TimeSpan FromMinutes(int64_t m);
  static TimeSpan FromSeconds(int64_t s);

  int64_t Days() const { return ticks / TicksPerDay; }
  int Hours() const { return static_cast<int>((ticks / TicksPerHour) % 24); }
  int Minutes() const { return static_cast<int>((ticks / TicksPerMinute) % 60); }
  int Seconds() const { return static_cast<int>((ticks / TicksPerSecond) % 60); }
  double TotalHours() const { return static_cast<double>(ticks) / static_cast<double>(TicksPerHour); }
  double TotalSeconds() const { return static_cast<double>(ticks) / static_cast<double>(TicksPerSecond); }

  auto operator<=>(const TimeSpan&) const = default;
};

class DateTime {
 public:
  static constexpr int64_t MinTicks = 0;
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
  /// 1970-01-01 00:00 as ticks.
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

  /// 0001-01-01 00:00.
  constexpr DateTime() = default;
  static std::optional<DateTime> FromTicks(int64_t ticks);
  /// ticks = (utcMicros + offsetMicros) * 10 + UnixEpochTicks, clamped into the valid range.
  static DateTime FromUnixMicroseconds(int64_t utcMicros, int64_t utcOffsetMicros);

  int64_t ticks() const { return ticks_; }
  std::optional<DateTime> Add(TimeSpan span) const;
  /// Hours may be fractional; the tick count is rounded to the nearest tick.
  std::optional<DateTime> AddHours(double hours) const;
  TimeSpan operator-(const DateTime& other) const { return TimeSpan(ticks_ - other.ticks_); }

  /// The ticks as decimal digits (what the prefs store keeps).
  std::string ToTicksString() const { return std::to_string(ticks_); }
  static std::optional<int64_t> ParseInt64(std::string_view text);
  /// ParseInt64, then the range check.
  static std::optional<DateTime> ParseTicks(std::string_view text);

  auto operator<=>(const DateTime&) const = default;

 private:
  constexpr explicit DateTime(int64_t t) : ticks_(t) {}
  int64_t ticks_ = 0;
};

}  // namespace dl
