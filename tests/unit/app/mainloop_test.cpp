#include "app_fixture.h"

namespace
{
using MainLoop = AppFixture;

// Each frame takes 20 ms of the frozen clock.
void Tick(TestApp&)
{
    qv::test::AdvanceClock(0.02);
}

TEST_F(MainLoop, MinimiseStopsFramesAndRestoreRestartsTheClock)
{
    Open(true);
    qv::test::FreezeClock(true);
    app.gameState = GAME_STATE_MENU;
    app.active = true;

    int framesAtMinimise = -1, framesAtRestore = -1, idlePasses = 0;
    app.onFrame = [&](TestApp& a)
    {
        Tick(a);
        if (a.frames == 5)
        {
            framesAtMinimise = a.frames;
            PostMessageA(a.mainWindow, WM_SIZE, SIZE_MINIMIZED, 0);
        }
        if (a.frames == 6)
            a.quitRequest = true;
    };
    // Only reached while minimised: the loop waits for messages.
    qv::test::SetIdleHandler(
        [&]
        {
            ++idlePasses;
            if (idlePasses < 3)
            {
                qv::test::AdvanceClock(5.0);
                return;
            }
            framesAtRestore = app.frames;
            PostMessageA(app.mainWindow, WM_SIZE, SIZE_RESTORED, 0);
        });

    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(idlePasses, 3);
    EXPECT_EQ(framesAtMinimise, 5);
    EXPECT_EQ(framesAtRestore, 5); // no frame while minimised
    ASSERT_GE(app.frames, 6);
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(app.frameTimes[i], 0.02f, 1e-4f) << i;
    // The first frame after restoring is measured from the restore, not from before the
    // 15 s spent minimised.
    EXPECT_NEAR(app.frameTimes[5], 0.0f, 1e-4f);
    EXPECT_FALSE(IsWindow(app.mainWindow)); // the quit request closed the window
}

TEST_F(MainLoop, StallInPlayIsClampedAndMenusPassItOn)
{
    qv::test::FreezeClock(true);
    for (int state : {GAME_STATE_PLAY, GAME_STATE_MENU, GAME_STATE_EDITOR})
    {
        SCOPED_TRACE(state);
        TestApp run;
        run.windowed = true;
        ASSERT_EQ(run.CreateMainWindow(nullptr, false), S_OK);
        run.gameState = state;
        run.active = true;
        run.prevTime = qv::ClockSeconds();
        run.onFrame = [](TestApp& a)
        {
            // Twelve frames of 20 ms, a stall of 0.5 s, one of 0.1 s, then quit.
            qv::test::AdvanceClock(a.frames == 12 ? 0.5 : a.frames == 13 ? 0.1 : 0.02);
            if (a.frames == 13)
                a.quitRequest = true;
        };
        EXPECT_EQ(run.Run(), 0);
        run.ReleaseDevice();
        ASSERT_EQ(run.frames, 14);
        EXPECT_NEAR(run.frameTimes[11], 0.02f, 1e-4f);
        EXPECT_NEAR(run.frameTimes[12], state == GAME_STATE_PLAY ? 0.036f : 0.5f, 1e-4f);
        // Had the first stall entered the ring, the limit would have risen above 0.1 s.
        EXPECT_NEAR(run.frameTimes[13], state == GAME_STATE_PLAY ? 0.036f : 0.1f, 1e-4f);
    }
}

TEST_F(MainLoop, LostDeviceWaitsUntilItWorksAgain)
{
    Open(true);
    qv::test::FreezeClock(true);
    app.active = true;
    app.deviceLost = true;
    const double start = qv::ClockSeconds();
    app.onFrame = [](TestApp& a)
    {
        if (a.frames == 3)
            a.quitRequest = true;
    };
    EXPECT_EQ(app.Run(), 0);
    // The null device reports itself usable, so the flag is cleared on the first idle pass and
    // later passes do not sleep.
    EXPECT_FALSE(app.deviceLost);
    EXPECT_LT(qv::ClockSeconds() - start, 0.05);
}

} // namespace
