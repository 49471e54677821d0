// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clock the program reads. One reading gives everything a handler needs, so a handler
// reads the clock once.

#include <cstdint>

namespace fw {

struct ClockReading {
    std::int64_t calendarSeconds; // whole seconds since 1970-01-01 00:00:00 UTC
    int localMinute;              // 0 to 59
    int localSecond;              // 0 to 59 (60 on a leap second)
    std::int64_t monotonicMs;     // steady, unaffected by changes of the wall clock
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual ClockReading Read() const = 0;
};

// The system's clocks.
class SystemClock final : public IClock {
public:
    ClockReading Read() const override;
};

// A clock the caller sets; time moves only when told.
class ManualClock final : public IClock {
public:
    ClockReading Read() const override { return m_now; }
    // Wall clock to the given calendar second; local time is taken as UTC here, so a test
    // states the minute and second it wants through the calendar value.
    void SetWall(std::int64_t calendarSeconds);
    void SetWallLocal(int hour, int minute, int second); // on 2000-01-01
    void Advance(std::int64_t seconds);                  // both clocks move
    void AdvanceMs(std::int64_t ms);                     // the monotonic clock alone
private:
    ClockReading m_now{0, 0, 0, 0};
};

// The clock the program uses; the system clock unless replaced (tests).
IClock& Clock();
IClock* SetClock(IClock* clock); // nullptr restores the system clock; returns the one before

} // namespace fw
