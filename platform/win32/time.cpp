/*
 * Derives elapsed time from one reading in seconds: the steady clock since load, or a frozen
 * value, plus an adjustable offset. The tick and counter queries only scale that reading, while
 * GetLocalTime asks the system clock instead. Sleep and the test hooks work by changing the shared
 * frozen state and offset.
 */
#include "platform/win32/time.h"

#include "platform/win32/test_api.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

Clock::time_point StartTime()
{
    // A local static is set on first use, so a static initializer elsewhere that asks earlier
    // still gets a valid start.
    static const Clock::time_point start = Clock::now();
    return start;
}
// Counting starts when the program is loaded, not at the first query.
const Clock::time_point g_startAtLoad = StartTime();

bool g_frozen = false;
double g_frozenAt = 0.0;
double g_offset = 0.0;
int g_localHour = -1;

double RealSeconds()
{
    return std::chrono::duration<double>(Clock::now() - StartTime()).count();
}

constexpr LONGLONG kCounterFrequency = 10000000;
} // namespace

double qv::ClockSeconds()
{
    return (g_frozen ? g_frozenAt : RealSeconds()) + g_offset;
}

DWORD timeGetTime()
{
    // Going through 64 bits makes the value wrap at 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(static_cast<uint64_t>(qv::ClockSeconds() * 1000.0));
}

DWORD GetTickCount()
{
    return timeGetTime();
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = kCounterFrequency;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter)
{
    if (!counter)
        return FALSE;
    counter->QuadPart = static_cast<LONGLONG>(qv::ClockSeconds() * kCounterFrequency);
    return TRUE;
}

void GetLocalTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(g_localHour >= 0 ? g_localHour : local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(ms.count());
}

void Sleep(DWORD milliseconds)
{
    if (g_frozen)
    {
        // Loops that sleep until a time is reached still end under a frozen clock.
        g_offset += milliseconds / 1000.0;
        return;
    }
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace qv::test
{
void SetLocalHour(int hour)
{
    g_localHour = hour >= 0 && hour < 24 ? hour : -1;
}

void FreezeClock(bool frozen)
{
    if (frozen == g_frozen)
        return;
    // The reading stays continuous both ways: frozen at 10 and thawed at real second 25, the
    // offset drops by 15, so it goes on from 10.
    if (frozen)
        g_frozenAt = RealSeconds();
    else
        g_offset += g_frozenAt - RealSeconds();
    g_frozen = frozen;
}

void AdvanceClock(double seconds)
{
    if (seconds > 0.0)
        g_offset += seconds;
}

void SetFrozenClock(double seconds)
{
    if (g_frozen)
        g_offset = seconds - g_frozenAt;
}

void FreezeClockAtNext(double period)
{
    FreezeClock(true);
    // With period 5, a reading of 12 moves to 15, and exactly 10 also moves to 15.
    if (period > 0.0)
        g_offset += (std::floor(qv::ClockSeconds() / period) + 1.0) * period - qv::ClockSeconds();
}
} // namespace qv::test
