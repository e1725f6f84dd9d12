/*
 * Runs the Win32 window layer against a real SDL display. One test takes a window from creation
 * through a style and size change to its end, checking the SDL window behind the handle at each
 * step; a close event pushed from a second thread then has to come back through the message loop
 * and the window procedure as a quit. The other test checks that a message box is recorded.
 */
#include "platform/win32/shell.h"
#include "platform/win32/test_api.h"
#include "platform/win32/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
// Counted over the whole process and not reset, so the check for exactly 1 holds only while no
// other window is destroyed before it.
int g_destroys = 0;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
    {
        ++g_destroys;
        // Ends the GetMessageA loop in the test, which would otherwise go on waiting once the
        // window is gone.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow(DWORD style)
{
    static bool registered = false;
    if (!registered)
    {
        // A class name can be registered only once per process; after a failure the flag stays
        // false and the next call tries again.
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = Proc;
        windowClass.lpszClassName = "Quorvex 2";
        registered = RegisterClassExA(&windowClass) != 0;
    }
    return CreateWindowExA(0, "Quorvex 2", "Quorvex 2 \xc8\xe3\xf0\xe0", style, 0, 0, 1024, 768,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}
} // namespace

TEST(RealWindow, IsAnOpenGLWindowOnTheDisplay)
{
    ASSERT_FALSE(qv::NullWindows()) << "needs a display";
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    HWND window = MakeWindow(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl = qv::SdlWindow(window);
    ASSERT_NE(sdl, nullptr);
    Uint32 flags = SDL_GetWindowFlags(sdl);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    EXPECT_FALSE(flags & SDL_WINDOW_BORDERLESS);
    // The title went in as one byte per Cyrillic letter and SDL holds it as UTF-8: C8 has become
    // D0 98.
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Quorvex 2 \xd0\x98\xd0\xb3\xd1\x80\xd0\xb0");
    int w, h;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);

    SetWindowLongA(window, GWL_STYLE, (LONG)(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 800, 600, SWP_SHOWWINDOW);
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 800);

    // Closed from outside (as the window manager would): WM_CLOSE, WM_DESTROY, WM_QUIT.
    Uint32 id = qv::WindowId(window);
    // The delay lets the loop below normally be waiting already when the event arrives.
    std::thread closer(
        [id]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            event.window.windowID = id;
            SDL_PushEvent(&event);
        });
    MSG msg;
    // Stops at 0 for WM_QUIT and at -1 for an error; the check on msg.message tells them apart.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    closer.join();
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(g_destroys, 1);
    EXPECT_FALSE(IsWindow(window));
}

TEST(RealWindow, MessageBoxesAreRecordedNotShownInTests)
{
    qv::test::RecordMessageBoxes(true);
    MessageBoxA(nullptr, "Could't load the level", "Quorvex 2", MB_ICONERROR);
    EXPECT_EQ(qv::test::TakeMessageBoxes().size(), 1u);
    qv::test::RecordMessageBoxes(false);
}
