/*
 * Gives the current local time, from an injected function when one is held and from the system
 * clock otherwise. The provider lives in one function-local static shared by all methods except
 * SystemNow.
 */
#include "engine/platform/LocalClock.h"

#include <ctime>
#include <utility>

#include "engine/platform/PlatformHooks.h"

namespace dl {

namespace {
LocalClock::Provider& Source() {
  static LocalClock::Provider provider;
  return provider;
}
}  // namespace

DateTime LocalClock::SystemNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  time_t secs = ts.tv_sec;
  int64_t offsetSeconds = 0;
  // tm_gmtoff is seconds east of UTC, daylight saving included, so 3600 becomes 3,600,000,000
  // microseconds below. If the conversion fails the offset stays 0 and the result is UTC.
  if (localtime_r(&secs, &local)) offsetSeconds = local.tm_gmtoff;
  const int64_t utcMicros = static_cast<int64_t>(ts.tv_sec) * 1'000'000 + static_cast<int64_t>(ts.tv_nsec) / 1000;
  return DateTime::FromUnixMicroseconds(utcMicros, offsetSeconds * 1'000'000);
}

DateTime LocalClock::Now() {
  if (Provider p = Source()) return p();
  return SystemNow();
}

void LocalClock::SetProvider(Provider provider) {
  Source() = std::move(provider);
  if (Source()) platform_detail::TieInjectionsToCurrentEngine();
}

bool LocalClock::HasProvider() { return static_cast<bool>(Source()); }
void LocalClock::ResetProvider() { Source() = nullptr; }

}  // namespace dl
