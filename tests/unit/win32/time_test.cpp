/*
 * Tests the clock functions, the local hour and the DXUT timer, mostly on a frozen clock that
 * moves when AdvanceClock or Sleep is called. The Windows-style calls and ClockSeconds are read
 * around the same advance to show that they share one time source. The timer test is one long
 * sequence in which later sums build on earlier advances, so its steps can't be reordered.
 */
#include "platform/dxut/dxut.h"
#include "platform/win32/test_api.h"
#include "platform/win32/time.h"

#include <gtest/gtest.h>

namespace
{
// TearDown also runs after a failed ASSERT, so the clock doesn't stay frozen for later tests.
class FrozenClock : public ::testing::Test
{
protected:
    void SetUp() override { qv::test::FreezeClock(true); }
    void TearDown() override { qv::test::FreezeClock(false); }
};
} // namespace

TEST_F(FrozenClock, AllClocksAdvanceTogether)
{
    DWORD ms = timeGetTime();
    LARGE_INTEGER frequency, before, after;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    double seconds = qv::ClockSeconds();
    EXPECT_EQ(timeGetTime(), ms);

    qv::test::AdvanceClock(1.5);
    QueryPerformanceCounter(&after);
    EXPECT_DOUBLE_EQ(qv::ClockSeconds(), seconds + 1.5);
    // Ticks divided by ticks per second give seconds; whole ticks call for a small tolerance.
    EXPECT_NEAR(static_cast<double>(after.QuadPart - before.QuadPart) / frequency.QuadPart, 1.5,
                1e-6);
    // Whole milliseconds can be off by one through rounding.
    EXPECT_NEAR(static_cast<double>(timeGetTime() - ms), 1500.0, 1.0);
    EXPECT_EQ(GetTickCount(), timeGetTime());

    // A frozen clock makes Sleep advance it instead of waiting.
    Sleep(100);
    EXPECT_DOUBLE_EQ(qv::ClockSeconds(), seconds + 1.6);
}

TEST(Clock, IsMonotonicAndContinuesAfterUnfreezing)
{
    double a = qv::ClockSeconds();
    Sleep(5);
    double b = qv::ClockSeconds();
    // Asks for 4 ms after a 5 ms sleep, to leave some slack.
    EXPECT_GE(b - a, 0.004);
    qv::test::FreezeClock(true);
    double frozen = qv::ClockSeconds();
    qv::test::FreezeClock(false);
    double resumed = qv::ClockSeconds();
    // Unfreezing must neither step back nor jump ahead by 50 ms or more.
    EXPECT_GE(resumed, frozen);
    EXPECT_LT(resumed - frozen, 0.05);
}

TEST(LocalTime, HourCanBeFixed)
{
    SYSTEMTIME time;
    for (int hour : {5, 6, 17, 18})
    {
        qv::test::SetLocalHour(hour);
        GetLocalTime(&time);
        EXPECT_EQ(time.wHour, hour);
    }
    // -1 gives the hour back to the real clock, so just ranges can be checked.
    qv::test::SetLocalHour(-1);
    GetLocalTime(&time);
    EXPECT_LT(time.wHour, 24);
    EXPECT_GE(time.wYear, 2024);
    EXPECT_GE(time.wMonth, 1);
}

// Times are differences of seconds since start, so they carry that value's rounding.
TEST_F(FrozenClock, TimerCommands)
{
    DXUTTimer(TIMER_RESET);
    double absolute = DXUTTimer(TIMER_GETABSOLUTETIME);
    EXPECT_DOUBLE_EQ(absolute, qv::ClockSeconds());
    EXPECT_DOUBLE_EQ(DXUTTimer(TIMER_GETAPPTIME), 0.0);
    // Reading the elapsed time also restarts it, so this call sets the mark for the next reading.
    DXUTTimer(TIMER_GETELAPSEDTIME);

    qv::test::AdvanceClock(2.0);
    EXPECT_NEAR(DXUTTimer(TIMER_GETAPPTIME), 2.0, 1e-9);
    EXPECT_NEAR(DXUTTimer(TIMER_GETELAPSEDTIME), 2.0, 1e-9);
    qv::test::AdvanceClock(0.25);
    EXPECT_NEAR(DXUTTimer(TIMER_GETELAPSEDTIME), 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(DXUTTimer(TIMER_GETELAPSEDTIME), 0.0);

    // Stopped: app time stands still, advance moves it by 0.1 s, absolute time runs on.
    DXUTTimer(TIMER_STOP);
    qv::test::AdvanceClock(5.0);
    // 2.0 + 0.25 from before the stop; the 5 seconds since don't count.
    EXPECT_NEAR(DXUTTimer(TIMER_GETAPPTIME), 2.25, 1e-9);
    EXPECT_DOUBLE_EQ(DXUTTimer(TIMER_GETELAPSEDTIME), 0.0);
    DXUTTimer(TIMER_ADVANCE);
    EXPECT_NEAR(DXUTTimer(TIMER_GETAPPTIME), 2.35, 1e-9);
    // Absolute time includes the stopped span: 2.0 + 0.25 + 5.0 = 7.25.
    EXPECT_NEAR(DXUTTimer(TIMER_GETABSOLUTETIME), absolute + 7.25, 1e-9);

    // Started again: the stopped span is not counted, the advance is.
    DXUTTimer(TIMER_START);
    qv::test::AdvanceClock(1.0);
    // 2.25 before the stop, 0.1 from the advance and 1.0 since the start.
    EXPECT_NEAR(DXUTTimer(TIMER_GETAPPTIME), 3.35, 1e-9);
    EXPECT_FLOAT_EQ(DXUtil_Timer(TIMER_GETAPPTIME), 3.35f);
    EXPECT_FLOAT_EQ(static_cast<float>(DXUtil_Timer(TIMER_RESET)), 0.0f);
    EXPECT_DOUBLE_EQ(DXUTTimer(TIMER_GETAPPTIME), 0.0);
}
