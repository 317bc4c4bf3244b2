/*
 * Overrides the clock's start hour and minute from settings, each checked separately, so a bad
 * hour does not block a good minute.
 */
#include "content/TestSettings.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/line/TimeManager.h"

namespace dl::content {

namespace {

void Apply(const char* key, int max, int& field) {
  if (!Settings::Has(key)) return;
  const int v = Settings::GetInt(key, field);
  // max is inclusive: hour 23 is taken, 24 is logged and the field stays as it was.
  if (v < 0 || v > max) {
    Log::Warning(std::string("Content: testing setting ") + key + " = " + std::to_string(v) + " is outside 0.." +
                 std::to_string(max) + "; the clock keeps " + std::to_string(field));
    return;
  }
  field = v;
}

}  // namespace

void ApplyTestClockStart(TimeManager& clock) {
  Apply("clock.startHour", 23, clock.hours);
  Apply("clock.startMinute", 59, clock.minutes);
}

}  // namespace dl::content
