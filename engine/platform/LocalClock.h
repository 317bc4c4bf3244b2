// LocalClock: "now" on the local wall clock, as a DateTime (100 ns ticks since 0001-01-01 00:00 local):
// ticks = (UTC microseconds since 1970 + the local UTC offset in microseconds) * 10 + 621,355,968,000,000,000.
// Injectable: SetProvider replaces the source (tests drive a fake clock); an empty function restores the
// system clock. A provider set while an engine runs is dropped when that engine is destroyed.
#pragma once

#include <functional>

#include "engine/platform/DateTime.h"

namespace dl {

class LocalClock {
 public:
  using Provider = std::function<DateTime()>;
  static DateTime Now();
  /// The machine's clock, whatever provider is set.
  static DateTime SystemNow();
  static void SetProvider(Provider provider);
  static bool HasProvider();
  /// Back to the system clock (engine teardown).
  static void ResetProvider();
};

}  // namespace dl
