/*
 * Checks how the application sets up its window and device on simulated hardware: the mode list
 * and back buffer format, the window's place, creation failures, the frame rate, recovery from a
 * lost device and a change of mode. Each test first sets the adapter, failure, focus or clock
 * switches it needs, then creates the window, because creation is where most of them are read.
 * Switches are shared by the whole program, so TearDown resets them.
 */
#include "app_fixture.h"

namespace
{
class Device : public AppFixture
{
protected:
    // Resetting here rather than in the tests also covers a test that an ASSERT ended early.
    void TearDown() override
    {
        qv::test::SetAdapterModes({}, {});
        qv::test::FailDirect3DCreate(false);
        qv::test::FailCreateDevice(0);
        qv::test::SetFocusLost(false);
        AppFixture::TearDown();
    }

    static std::vector<D3DDISPLAYMODE> Typical(D3DFORMAT format)
    {
        std::vector<D3DDISPLAYMODE> modes;
        for (auto [w, h] : {std::pair<UINT, UINT>{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}})
            modes.push_back({w, h, 60, format});
        return modes;
    }
};

TEST_F(Device, OnlySixteenBitHardwareGivesASixteenBitBackBuffer)
{
    // Both the modes and the desktop are 16-bit, so the request for 32 bits below cannot be met
    // and must fall back.
    qv::test::SetAdapterModes(Typical(D3DFMT_R5G6B5), {1280, 1024, 60, D3DFMT_R5G6B5});
    app.use32Bit = true; // as the settings file asks
    Open(false);
    EXPECT_FALSE(app.has32Bit);
    EXPECT_EQ(app.modeCount, 3);
    EXPECT_EQ(app.modeCount32, 0);
    EXPECT_STREQ(app.modeNames[app.modeIndex], "1024x768");
    EXPECT_EQ(app.backBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(app.backBufferDesc.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(app.backBufferDesc.Width, 1024u);
    EXPECT_EQ((DWORD)GetWindowLongA(app.mainWindow, GWL_STYLE), 0x90080000u);
}

TEST_F(Device, WindowOnASmallDesktopIsPlacedAtTheOrigin)
{
    struct Case
    {
        D3DDISPLAYMODE desktop;
        LONG x, y;
    };
    // The window is centred and never starts at a negative place: (1280 - 1024) / 2 = 128 across,
    // (1100 - 1024) / 2 = 38, but 700 - 768 is below zero and gives 0.
    const Case cases[] = {
        {{800, 600, 60, D3DFMT_X8R8G8B8}, 0, 0},
        {{1280, 1024, 60, D3DFMT_X8R8G8B8}, 128, 128},
        {{1100, 700, 60, D3DFMT_X8R8G8B8}, 38, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.desktop.Width);
        TestApp run;
        auto modes = Typical(D3DFMT_R5G6B5);
        for (const auto& m : Typical(D3DFMT_X8R8G8B8))
            modes.push_back(m);
        qv::test::SetAdapterModes(modes, c.desktop);
        run.windowed = true;
        ASSERT_EQ(run.CreateMainWindow(nullptr, false), S_OK);
        RECT rc;
        ASSERT_TRUE(GetWindowRect(run.mainWindow, &rc));
        EXPECT_EQ(rc.left, c.x);
        EXPECT_EQ(rc.top, c.y);
        EXPECT_EQ(rc.right - rc.left, 1024);
        EXPECT_EQ(run.desktopMode.Width, c.desktop.Width);
        EXPECT_EQ((DWORD)GetWindowLongA(run.mainWindow, GWL_STYLE), 0x10CA0000u);
        // TearDown only closes the fixture's own application, so each local one is closed before
        // it goes out of scope.
        DestroyWindow(run.mainWindow);
        run.ReleaseDevice();
    }
}

TEST_F(Device, FailuresShowTheirBoxes)
{
    qv::test::FailDirect3DCreate(true);
    EXPECT_EQ(app.CreateMainWindow(nullptr, false), E_FAIL);
    auto boxes = qv::test::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    // The mask keeps the icon bits of the box type and drops the button bits.
    EXPECT_EQ(boxes[0].type & 0xF0u, (UINT)MB_ICONWARNING);
    // A search from the end limited to position 0 finds only a prefix, so text after it is free to
    // vary.
    EXPECT_EQ(boxes[0].text.rfind("Failed to initialize Direct3D. Please make sure DirectX9 has "
                                  "been\ninstalled on this system.",
                                  0),
              0u);
    EXPECT_EQ(OpenedTargets().size(), 1u); // the download page
    DestroyWindow(app.mainWindow);

    qv::test::FailDirect3DCreate(false);
    // The number is how many creations fail in a row. Two uses up both attempts; one, further
    // down, leaves the second attempt to succeed.
    qv::test::FailCreateDevice(2); // mixed, then software vertex processing
    TestApp second;
    EXPECT_EQ(second.CreateMainWindow(nullptr, false), E_FAIL);
    EXPECT_EQ(second.device, nullptr);
    boxes = qv::test::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type & 0xF0u, (UINT)MB_ICONERROR);
    DestroyWindow(second.mainWindow);
    second.ReleaseDevice();

    qv::test::FailCreateDevice(1); // software vertex processing still works
    TestApp third;
    EXPECT_EQ(third.CreateMainWindow(nullptr, false), S_OK);
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());
    DestroyWindow(third.mainWindow);
    third.ReleaseDevice();
}

TEST_F(Device, FirstFrameIsPresentedAndFpsIsMeasuredOverASecond)
{
    // Frozen before the window opens, so only the steps of the loop below count as time.
    qv::test::FreezeClock(true);
    Open(true);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(qv::test::ReadLastFrame(pixels, w, h));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768); // one frame was presented at window creation

    // The first call only starts the measurement: no frame time of the whole run so far.
    app.frameTime = 0.02f;
    EXPECT_EQ(app.UpdateFps(), 0.0f);
    EXPECT_FLOAT_EQ(app.frameTime, 0.02f);
    for (int i = 0; i < 40; ++i)
    {
        // After 33 steps 0.99 s have passed, after 34 it is 1.02 s and the rate is computed as
        // about 33.3. The last six steps add 0.18 s, too little for a second result.
        qv::test::AdvanceClock(0.03);
        app.UpdateFps();
    }
    // Computed once, when more than a second had passed: 34 frames in 1.02 s.
    EXPECT_NEAR(app.fps, 34.0f / 1.02f, 1e-3f);
    EXPECT_NEAR(app.frameTime, 1.0f / app.fps, 1e-6f);
}

TEST_F(Device, ResetAfterALossClearsTheFlagAndKeepsTheCreationStates)
{
    Open(false);
    qv::test::SetFocusLost(true);
    ASSERT_EQ(app.device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // The test presents by itself, outside the frame code, so it sets the flag by hand.
    app.deviceLost = true;
    EXPECT_EQ(app.ResetDevice(), D3DERR_DEVICELOST); // still lost: nothing changes
    EXPECT_TRUE(app.deviceLost);

    qv::test::SetFocusLost(false);
    // A lost device can be reset only once it reports this state.
    ASSERT_EQ(app.device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(app.ResetDevice(), S_OK);
    EXPECT_FALSE(app.deviceLost);
    // A reset returns render states to their defaults, where culling is on, so the application has
    // to set them again. Zero matches neither expected value, so a failed read would show.
    DWORD cull = 0, z = 0;
    app.device->GetRenderState(D3DRS_CULLMODE, &cull);
    app.device->GetRenderState(D3DRS_ZENABLE, &z);
    EXPECT_EQ(cull, (DWORD)D3DCULL_NONE);
    EXPECT_EQ(z, (DWORD)D3DZB_TRUE);
}

TEST_F(Device, ChangingTheModeFollowsTheNewBackBuffer)
{
    Open(true);
    int entry1280 = -1;
    // The entry is looked up by name, as its position depends on the modes listed; -1 means none
    // was found.
    for (int i = 0; i < app.modeCount16; ++i)
        if (std::string(app.modeNames[i]) == "1280x1024")
            entry1280 = i;
    ASSERT_GE(entry1280, 0);
    app.modeIndex = entry1280;
    EXPECT_EQ(app.ChangeDisplayMode(), S_OK);
    EXPECT_EQ(app.backBufferDesc.Width, 1280u);
    EXPECT_EQ(app.backBufferDesc.Height, 1024u);
    RECT rc;
    ASSERT_TRUE(GetClientRect(app.mainWindow, &rc));
    // A client rectangle starts at 0, 0, so right and bottom are the width and height.
    EXPECT_EQ(rc.right, 1280);
    EXPECT_EQ(rc.bottom, 1024);
}

} // namespace
