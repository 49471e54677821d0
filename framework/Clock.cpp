// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Clock.h"

#include <chrono>
#include <ctime>

namespace fw {

ClockReading SystemClock::Read() const {
    // The local minute and second are derived from this same reading, so they agree with
    // calendarSeconds.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const auto steady = std::chrono::steady_clock::now().time_since_epoch();
    return {static_cast<std::int64_t>(now), local.tm_min, local.tm_sec,
            std::chrono::duration_cast<std::chrono::milliseconds>(steady).count()};
}

void ManualClock::SetWall(std::int64_t calendarSeconds) {
    m_now.calendarSeconds = calendarSeconds;
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives
    // 86399, that is minute 59, second 59.
    const std::int64_t inDay = ((calendarSeconds % 86400) + 86400) % 86400;
    m_now.localMinute = static_cast<int>(inDay / 60 % 60);
    m_now.localSecond = static_cast<int>(inDay % 60);
}

void ManualClock::SetWallLocal(int hour, int minute, int second) {
    constexpr std::int64_t kYear2000 = 946684800;
    SetWall(kYear2000 + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second);
}

void ManualClock::AdvanceMs(std::int64_t ms) {
    m_now.monotonicMs += ms;
}

// From 00:59:50, 15 seconds lead to minute 0, second 5, while the monotonic clock gains 15000 ms.
void ManualClock::Advance(std::int64_t seconds) {
    SetWall(m_now.calendarSeconds + seconds);
    m_now.monotonicMs += seconds * 1000;
}

namespace {
SystemClock g_systemClock;
// Never null, as SetClock puts the system clock in place of nullptr. It does not own a
// replacement, which must outlive its use here.
IClock* g_clock = &g_systemClock;
} // namespace

IClock& Clock() {
    return *g_clock;
}
IClock* SetClock(IClock* clock) {
    // The system clock is reported as nullptr, so handing the result back to SetClock restores the
    // earlier state in either case.
    IClock* previous = g_clock == &g_systemClock ? nullptr : g_clock;
    g_clock = clock ? clock : &g_systemClock;
    return previous;
}

} // namespace fw
