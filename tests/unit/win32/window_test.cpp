/*
 * Drives the window layer without real windows and checks which messages reach the window
 * procedure. Injected SDL events and posted messages wait until Drain, GetMessageA or PumpEvents
 * handles them; RecordingProc then logs what it receives in g_seen and passes most of it to
 * DefWindowProcA. SetUp creates a new window for each test and leaves its creation messages in
 * g_seen, so a test that counts messages clears the list first. Destroying the window posts a quit
 * message, which has to be drained before the next test.
 */
#include "platform/win32/test_api.h"
#include "platform/win32/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
// One call of the window procedure, kept with its raw parameters.
struct SSeen
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Global because a window procedure is a plain function and can't reach the fixture.
std::vector<SSeen> g_seen;
// When true, WM_CLOSE stops in RecordingProc and the window stays; DefWindowProcA would destroy
// it.
bool g_swallowClose = false;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before handling, so a WM_DESTROY caused by WM_CLOSE comes after it in the list.
    g_seen.push_back({message, wParam, lParam});
    if (message == WM_CLOSE && g_swallowClose)
        return 0;
    if (message == WM_DESTROY)
    {
        // The unusual code 7 lets a test tell this quit from one it posted itself.
        PostQuitMessage(7);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qv::test::UseNullWindows(true);
        // The class stays registered for the whole process while the fixture is built anew for
        // each test, hence the static flag.
        static bool registered = false;
        if (!registered)
        {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.lpfnWndProc = RecordingProc;
            windowClass.hInstance = GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "Quorvex 2";
            ASSERT_NE(RegisterClassExA(&windowClass), 0);
            registered = true;
        }
        g_seen.clear();
        g_swallowClose = false;
        // The class name differs in case from the registered one, so the lookup must ignore case.
        // g_seen is cleared before this call to keep the creation messages.
        window = CreateWindowExA(0, "quorvex 2", "Quorvex 2",
                                 WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 128, 64,
                                 1024, 768, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // Some tests destroy the window themselves.
        if (IsWindow(window))
            DestroyWindow(window);
        // Takes out the WM_QUIT posted on destruction, which would otherwise reach the next test's
        // message loop.
        Drain();
    }

    // Dispatches everything waiting, WM_QUIT included; returns the messages read.
    std::vector<UINT> Drain()
    {
        std::vector<UINT> read;
        MSG msg;
        // PeekMessageA returns true for WM_QUIT as well, unlike GetMessageA, so the loop runs on
        // until the queue is empty.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            read.push_back(msg.message);
            if (msg.message == WM_QUIT)
                quitCode = static_cast<int>(msg.wParam);
            DispatchMessageA(&msg);
        }
        return read;
    }

    // Queues an SDL window event for the test's window; its effect shows at the next Drain,
    // message read or pump.
    void WindowEvent(Uint8 kind)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = qv::WindowId(window);
        event.window.event = kind;
        qv::test::InjectEvent(event);
    }

    HWND window = nullptr;
    // Stays -1 until Drain has read a WM_QUIT.
    int quitCode = -1;
};
} // namespace

TEST_F(WindowTest, CreationSendsCreateSizeAndActivation)
{
    // Just the first two messages and the last are fixed; what comes between is left open.
    ASSERT_GE(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0].message, (UINT)WM_CREATE);
    EXPECT_EQ(g_seen[1].message, (UINT)WM_SIZE);
    EXPECT_EQ(g_seen[1].wParam, (WPARAM)SIZE_RESTORED);
    // The width is in the low half and the height in the high half.
    EXPECT_EQ(g_seen[1].lParam, MAKELPARAM(1024, 768));
    EXPECT_EQ(g_seen.back().message, (UINT)WM_ACTIVATE);
    EXPECT_EQ(g_seen.back().wParam, (WPARAM)WA_ACTIVE);
    // The sum of the styles asked for: visible 0x10000000, caption 0x00C00000, system menu
    // 0x00080000 and minimise box 0x00020000.
    EXPECT_EQ((DWORD)GetWindowLongA(window, GWL_STYLE), 0x10CA0000u);
    EXPECT_EQ(qv::SdlWindow(window), nullptr);
    RECT rect;
    ASSERT_TRUE(GetClientRect(window, &rect));
    // The client area has the full size asked for, so the caption takes nothing away from it.
    EXPECT_EQ(rect.right, 1024);
    EXPECT_EQ(rect.bottom, 768);
}

TEST_F(WindowTest, MinimiseAndRestoreBecomeSizeMessages)
{
    g_seen.clear();
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Drain();
    EXPECT_TRUE(IsIconic(window));
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, (UINT)WM_SIZE);
    EXPECT_EQ(g_seen[0].wParam, (WPARAM)SIZE_MINIMIZED);
    EXPECT_EQ(g_seen[1].message, (UINT)WM_ACTIVATE);
    EXPECT_EQ(g_seen[1].wParam, (WPARAM)WA_INACTIVE);
    // The style word must follow the minimised state too.
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZE);

    g_seen.clear();
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED); // already minimised: nothing new
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Drain();
    EXPECT_FALSE(IsIconic(window));
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, (UINT)WM_SIZE);
    EXPECT_EQ(g_seen[0].wParam, (WPARAM)SIZE_RESTORED);
    // The size from before minimising is reported again.
    EXPECT_EQ(g_seen[0].lParam, MAKELPARAM(1024, 768));
    EXPECT_EQ(g_seen[1].wParam, (WPARAM)WA_ACTIVE);
}

TEST_F(WindowTest, CloseDestroysAndQuitEndsGetMessage)
{
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    MSG msg;
    std::vector<UINT> read;
    BOOL result;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error. Both end the loop, and the check below
    // tells them apart.
    while ((result = GetMessageA(&msg, nullptr, 0, 0)) > 0)
    {
        read.push_back(msg.message);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(result, FALSE);
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, (WPARAM)7);
    // WM_DESTROY is missing here because it is sent straight to the procedure and doesn't pass
    // through the queue.
    EXPECT_EQ(read, std::vector<UINT>{WM_CLOSE});
    EXPECT_FALSE(IsWindow(window));
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[g_seen.size() - 2].message, (UINT)WM_CLOSE);
    EXPECT_EQ(g_seen.back().message, (UINT)WM_DESTROY);
}

TEST_F(WindowTest, PostedMessagesComeInOrderAndQuitComesLast)
{
    // Posted first but delivered last: the quit waits until the other posted messages have been
    // read.
    PostQuitMessage(3);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(40007, 0), 0);
    PostMessageA(window, WM_CLOSE, 0, 0);
    // Set in time, since posted messages aren't handled before Drain dispatches them.
    g_swallowClose = true;
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_COMMAND, WM_CLOSE, WM_QUIT}));
    EXPECT_EQ(quitCode, 3);
    EXPECT_TRUE(IsWindow(window)); // the handler kept its window

    MSG msg;
    // The quit is reported once and then gone.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // PM_NOREMOVE leaves the message waiting.
    PostMessageA(window, WM_USER, 1, 2);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // Window and message range both match, so the message left by the peek above is taken out now.
    ASSERT_TRUE(PeekMessageA(&msg, window, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(msg.wParam, (WPARAM)1);
    EXPECT_EQ(msg.lParam, (LPARAM)2);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, ClosingByTheSystemCommandAndQuitEvent)
{
    // SendMessageA returns after the message is handled, so the window is gone by the next line,
    // with no Drain.
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(window));
    // Posting to a destroyed window is refused.
    EXPECT_FALSE(PostMessageA(window, WM_CLOSE, 0, 0));
    Drain();
    EXPECT_EQ(quitCode, 7);
}

TEST_F(WindowTest, QuitEventClosesTheMainWindowOnce)
{
    // Two requests to close are queued for one window. The first destroys it, so the second must
    // not produce another WM_CLOSE.
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    qv::test::InjectEvent(quit);
    g_seen.clear();
    Drain();
    int closes = 0;
    for (const SSeen& seen : g_seen)
        closes += seen.message == WM_CLOSE;
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowTest, MouseMotionIsCoalescedAndInClientCoordinates)
{
    Drain();
    g_seen.clear();
    // Five moves wait in the queue together; one WM_MOUSEMOVE with the last position, 10 + 4 and
    // 20 + 4, must come out.
    for (int i = 0; i < 5; ++i)
    {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = qv::WindowId(window);
        motion.motion.x = 10 + i;
        motion.motion.y = 20 + i;
        qv::test::InjectEvent(motion);
    }
    Drain();
    ASSERT_EQ(g_seen.size(), 2u);
    // The cursor message goes ahead of the move.
    EXPECT_EQ(g_seen[0].message, (UINT)WM_SETCURSOR);
    EXPECT_EQ(g_seen[1].message, (UINT)WM_MOUSEMOVE);
    EXPECT_EQ(g_seen[1].lParam, MAKELPARAM(14, 24));

    POINT point;
    ASSERT_TRUE(GetCursorPos(&point));
    // Screen position is the window's origin, 128 and 64, plus the client position.
    EXPECT_EQ(point.x, 128 + 14);
    EXPECT_EQ(point.y, 64 + 24);
    ASSERT_TRUE(ScreenToClient(window, &point));
    EXPECT_EQ(point.x, 14);
    EXPECT_EQ(point.y, 24);
}

TEST_F(WindowTest, ListenersSeeEveryEventUntilRemoved)
{
    std::vector<Uint32> types;
    // The listener holds a reference to types, so it has to be removed before this test returns.
    int id = qv::AddEventListener([&](const SDL_Event& event) { types.push_back(event.type); });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    qv::test::InjectEvent(key);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    qv::PumpEvents();
    EXPECT_EQ(types, (std::vector<Uint32>{SDL_KEYDOWN, SDL_WINDOWEVENT}));
    qv::RemoveEventListener(id);
    qv::test::InjectEvent(key);
    qv::PumpEvents();
    // The key injected after the removal must not add a third entry.
    EXPECT_EQ(types.size(), 2u);
}

TEST_F(WindowTest, StylesPositionsAndCursor)
{
    // SetWindowLongA returns the style it replaces.
    EXPECT_EQ(SetWindowLongA(window, GWL_STYLE, (LONG)0x90080000u), (LONG)0x10CA0000u);
    EXPECT_EQ((DWORD)GetWindowLongA(window, GWL_STYLE), 0x90080000u);

    g_seen.clear();
    EXPECT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 800, 600, SWP_SHOWWINDOW));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, (UINT)WM_SIZE);
    EXPECT_EQ(g_seen[0].lParam, MAKELPARAM(800, 600));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 800);
    g_seen.clear();
    // Moves the window without resizing it.
    SetWindowPos(window, HWND_NOTOPMOST, 10, 10, 800, 600, SWP_SHOWWINDOW);
    EXPECT_TRUE(g_seen.empty()); // same size: no WM_SIZE

    RECT adjusted = {0, 0, 1024, 768};
    AdjustWindowRect(&adjusted, 0x10CA0000u, FALSE);
    // Adjusting adds no frame, in line with a client area as large as the window.
    EXPECT_EQ(adjusted.right - adjusted.left, 1024);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);

    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_TRUE(qv::CursorShown());
    // SetCursor returns the cursor set before, which shows that the arrow was current from the
    // start.
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_FALSE(qv::CursorShown());
    SetCursor(arrow);
    // ShowCursor changes a counter and returns it. At -1 the cursor is hidden even though an arrow
    // is set; back at 0 it shows again.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(qv::CursorShown());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(qv::CursorShown());
}

TEST_F(WindowTest, GetMessageWaitsThroughTheIdleHandler)
{
    Drain();
    int calls = 0;
    // The handler runs while GetMessageA finds the queue empty. Its third call posts a message,
    // which ends the wait; without that the call would not return.
    qv::test::SetIdleHandler(
        [&]
        {
            if (++calls == 3)
                PostMessageA(window, WM_USER, 5, 0);
        });
    MSG msg;
    EXPECT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, (UINT)WM_USER);
    EXPECT_EQ(calls, 3);
    // The handler refers to the local calls, so it must be cleared before the test ends.
    qv::test::SetIdleHandler(nullptr);
}
