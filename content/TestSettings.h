// Settings that exist for testing and measuring only; a player never sets them. Each is read once where
// the content builds the object it changes, and a bad value is logged and ignored.
//   clock.startHour, clock.startMinute   the game clock's time at load (default 05:00), so a screenshot
//                                        or a flow reaches an hour of the day in a few frames; the hour's
//                                        changes run when the clock next passes 05:00, 17:00 or 22:00
#pragma once

namespace dl {
class TimeManager;
}

namespace dl::content {

void ApplyTestClockStart(TimeManager& clock);

}  // namespace dl::content
