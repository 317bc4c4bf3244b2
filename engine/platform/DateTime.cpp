/*
 * Builds and parses tick counts without letting signed 64-bit arithmetic overflow. Results that do
 * not fit are treated in two ways: the TimeSpan factories and the clock conversion clamp to a
 * limit, while Add, AddHours and the parsers return nothing. FromTicks is the shared range check:
 * Add and ParseTicks end in it, and AddHours reaches it through Add.
 */
#include "engine/platform/DateTime.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace dl {

namespace {
TimeSpan Times(int64_t n, int64_t unit) {
  int64_t r = 0;
  // The units passed in are positive, so the sign of n alone tells which limit the product
  // overran.
  if (__builtin_mul_overflow(n, unit, &r))
    r = (n < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return TimeSpan(r);
}
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

TimeSpan TimeSpan::FromHours(int64_t h) { return Times(h, TicksPerHour); }
TimeSpan TimeSpan::FromMinutes(int64_t m) { return Times(m, TicksPerMinute); }
TimeSpan TimeSpan::FromSeconds(int64_t s) { return Times(s, TicksPerSecond); }

std::optional<DateTime> DateTime::FromTicks(int64_t ticks) {
  if (ticks < MinTicks || ticks > MaxTicks) return std::nullopt;
  return DateTime(ticks);
}

DateTime DateTime::FromUnixMicroseconds(int64_t utcMicros, int64_t utcOffsetMicros) {
  // Saturating arithmetic: a broken system clock must not overflow.
  int64_t local = 0, tenths = 0, t = 0;
  if (__builtin_add_overflow(utcMicros, utcOffsetMicros, &local))
    local = utcMicros < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  if (__builtin_mul_overflow(local, int64_t{10}, &tenths))
    return DateTime(local < 0 ? MinTicks : MaxTicks);
  // The epoch constant is positive, so this sum can only overflow upwards. One second after the
  // epoch with no offset gives 10,000,000 + 621,355,968,000,000,000 ticks.
  if (__builtin_add_overflow(tenths, UnixEpochTicks, &t)) return DateTime(MaxTicks);
  if (t < MinTicks) t = MinTicks;
  if (t > MaxTicks) t = MaxTicks;
  return DateTime(t);
}

std::optional<DateTime> DateTime::Add(TimeSpan span) const {
  int64_t t = 0;
  if (__builtin_add_overflow(ticks_, span.ticks, &t)) return std::nullopt;
  return FromTicks(t);
}

std::optional<DateTime> DateTime::AddHours(double hours) const {
  if (!std::isfinite(hours)) return std::nullopt;
  // 1.5 hours gives 54,000,000,000 ticks. The size check must stay ahead of the cast, because
  // converting a double outside the int64 range is undefined.
  const double delta = std::nearbyint(hours * static_cast<double>(TimeSpan::TicksPerHour));
  // Any delta past the whole range cannot land inside it.
  if (std::fabs(delta) > static_cast<double>(MaxTicks)) return std::nullopt;
  return Add(TimeSpan(static_cast<int64_t>(delta)));
}

std::optional<int64_t> DateTime::ParseInt64(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsWhite(s[b])) ++b;
  while (e > b && IsWhite(s[e - 1])) --e;
  s = s.substr(b, e - b);
  if (!s.empty() && s.front() == '+') {
    // from_chars does not accept a leading '+', so it is removed here; the sign test after it
    // stops "+-5" from being read as -5.
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  // from_chars stops at the first character that is not a digit, so the end pointer is compared
  // too: "12x" fails instead of giving 12.
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<DateTime> DateTime::ParseTicks(std::string_view text) {
  auto v = ParseInt64(text);
  if (!v) return std::nullopt;
  return FromTicks(*v);
}

}  // namespace dl
