// The program's window and first frame on the real OpenGL device.
#include "app/gameapp.h"

#include "platform/d3d9/d3d9.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
// Runs the normal game frame, but queues an SDL close event for its own window during the fifth
// one, so that Run has to leave its loop as it would for a user.
class WindowApp : public CGameApp
{
public:
    HRESULT Frame() override
    {
        ++frames;
        if (frames == 5)
        {
            // What the window manager's close button sends.
            SDL_Event close = {};
            close.type = SDL_WINDOWEVENT;
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            // The id ties the event to this window. SDL_PushEvent copies the event, so the local
            // one may go out of scope.
            close.window.windowID = SDL_GetWindowID(qv::SdlWindow(mainWindow));
            SDL_PushEvent(&close);
        }
        // The game's subsystems draw through the one application object.
        g_app.device = device;
        g_app.backBufferDesc = backBufferDesc;
        const HRESULT hr = CGameApp::Frame();
        // The global object borrows the device for one frame only.
        g_app.device = nullptr;
        return hr;
    }
    int frames = 0;
};

TEST(AppWindow, OpensTitledAtTheClientSizeAndPresentsBlack)
{
    qv::test::RecordMessageBoxes(true);
    qv::test::RecordShellOpens(true);
    WindowApp app;
    app.windowed = true;
    ASSERT_EQ(app.CreateMainWindow(nullptr, false), S_OK);
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());

    SDL_Window* window = qv::SdlWindow(app.mainWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Quorvex 2");
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_EQ(app.backBufferDesc.Width, 1024u);
    EXPECT_EQ(app.backBufferDesc.Height, 768u);

    std::vector<uint32_t> pixels;
    // ReadLastFrame overwrites w and h with the frame's own size, so both are checked again.
    ASSERT_TRUE(qv::test::ReadLastFrame(pixels, w, h));
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
    size_t notBlack = 0;
    // The mask drops alpha: 0xFF000000 counts as black, 0xFF000001 does not.
    for (uint32_t p : pixels)
        notBlack += (p & 0x00FFFFFFu) != 0;
    EXPECT_EQ(notBlack, 0u);
    qv::test::SaveLastFrame((std::string(QV_BUILD_DIR) + "/app_first_frame.png").c_str());

    DestroyWindow(app.mainWindow);
    MSG msg;
    // Empties the queue for all windows, so that a leftover message such as WM_QUIT cannot reach a
    // later test's loop.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
    app.ReleaseDevice();
    // app is local to this test, so the global pointer must not go on naming it.
    g_currentApp = &g_gameApp;
}

TEST(AppWindow, ClosingTheWindowEndsTheLoopWithZero)
{
    qv::test::RecordShellOpens(true);
    WindowApp app;
    app.windowed = true;
    ASSERT_EQ(app.CreateMainWindow(nullptr, false), S_OK);
    app.active = true; // frames run, as after loading
    EXPECT_EQ(app.Run(), 0);
    // The close is queued in frame five, so a lower count would mean the loop ended for another
    // reason.
    EXPECT_GE(app.frames, 5);
    EXPECT_LT(app.frames, 50); // closed promptly, not by some later event
    EXPECT_FALSE(IsWindow(app.mainWindow));
    app.ReleaseDevice();
    g_currentApp = &g_gameApp;
}

} // namespace
