/*
 * Drives the app's window procedure with real messages and checks what it leaves behind: the
 * active flag, the frame clock, the input cursor and the recorded shortcut opens. Messages arrive
 * either by a direct call, which exposes the returned value, or through the message queue, which
 * also covers translation from SDL events and the order of closing. Each test first calls
 * Open(true), because the messages need an existing window. The table tests reuse one window for
 * their cases, so they set the relevant app fields anew before each message.
 */
#include "app_fixture.h"

#include "engine/input.h"

#include <SDL.h>

namespace
{
using MsgProc = AppFixture;

TEST_F(MsgProc, WindowHasTheTitleAndClientSize)
{
    Open(true);
    RECT rc;
    ASSERT_TRUE(GetClientRect(app.mainWindow, &rc));
    // The client area leaves out borders and caption, so it must match the back buffer checked
    // below exactly.
    EXPECT_EQ(rc.right - rc.left, 1024);
    EXPECT_EQ(rc.bottom - rc.top, 768);
    EXPECT_STREQ(app.title, "Quorvex 2");
    EXPECT_FALSE(app.active);
    EXPECT_EQ(app.backBufferDesc.Width, 1024u);
    EXPECT_EQ(app.backBufferDesc.Height, 768u);
    EXPECT_EQ(app.presentParams.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(app.presentParams.PresentationInterval, (UINT)D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(app.presentParams.hDeviceWindow, app.mainWindow);
}

// One message with the state before it and the outcome expected after it. activeBefore and
// windowed are written into app, while result, activeAfter and clockRestarted are compared.
struct Row
{
    const char* name;
    UINT message;
    WPARAM wParam;
    bool activeBefore;
    bool windowed;
    LRESULT result;
    bool activeAfter;
    bool clockRestarted;
};

TEST_F(MsgProc, EveryRowOfTheTable)
{
    Open(true);
    // The high word of WM_ACTIVATE's wParam is the minimised flag, so MAKEWPARAM(WA_ACTIVE, 1)
    // must not activate the app. The SC_MOVE | 2 row pins down an exact comparison: masking off
    // the low bits would swallow that command too.
    const Row rows[] = {
        {"minimised", WM_SIZE, SIZE_MINIMIZED, true, true, 0, false, false},
        {"hidden by a maximised window", WM_SIZE, SIZE_MAXHIDE, true, true, 0, false, false},
        {"restored", WM_SIZE, SIZE_RESTORED, false, true, 0, true, true},
        {"maximised counts as restored", WM_SIZE, SIZE_MAXIMIZED, false, true, 0, true, true},
        {"activated", WM_ACTIVATE, WA_ACTIVE, false, true, 0, true, true},
        {"activated by a click", WM_ACTIVATE, WA_CLICKACTIVE, false, false, 0, true, true},
        {"activated while minimised matches no row", WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), false,
         true, 0, false, false},
        {"deactivated in a window", WM_ACTIVATE, WA_INACTIVE, true, true, 0, false, false},
        {"deactivated full screen stays active", WM_ACTIVATE, WA_INACTIVE, true, false, 0, true,
         false},
        {"cursor hidden full screen", WM_SETCURSOR, 0, true, false, 1, true, false},
        {"cursor in a window is the default's", WM_SETCURSOR, 0, true, true, 0, true, false},
        {"size command swallowed", WM_SYSCOMMAND, SC_SIZE, true, true, 1, true, false},
        {"move command swallowed", WM_SYSCOMMAND, SC_MOVE, true, true, 1, true, false},
        {"maximise command swallowed", WM_SYSCOMMAND, SC_MAXIMIZE, true, true, 1, true, false},
        {"Alt menu swallowed", WM_SYSCOMMAND, SC_KEYMENU, true, true, 1, true, false},
        {"mouse drag move is not exactly SC_MOVE", WM_SYSCOMMAND, SC_MOVE | 2, true, true, 0, true,
         false},
        {"another command", WM_COMMAND, 40008, true, true, 0, true, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        app.active = r.activeBefore;
        app.windowed = r.windowed;
        // A marker for an untouched clock: a handler that restarts the clock overwrites it, and
        // the last check of the loop looks for that.
        app.prevTime = -1.0;
        EXPECT_EQ(AppWindowProc(app.mainWindow, r.message, r.wParam, 0), r.result);
        EXPECT_EQ(app.active, r.activeAfter);
        EXPECT_EQ(app.prevTime != -1.0, r.clockRestarted);
    }
    // The rows include a WM_COMMAND with another id, so this also shows that only the link command
    // opens something here.
    EXPECT_TRUE(OpenedTargets().empty());
}

TEST_F(MsgProc, WebLinkAndDestroyOpenTheShortcuts)
{
    Open(true);
    EXPECT_EQ(app.MsgProc(app.mainWindow, WM_COMMAND, CMD_OPEN_WEBSITE, 0), 1);
    // The command id is in the low word. A notification code of 1 in the high word must not stop
    // the match.
    EXPECT_EQ(app.MsgProc(app.mainWindow, WM_COMMAND, MAKEWPARAM(CMD_OPEN_WEBSITE, 1), 0), 1);
    // Reading the list also empties it, which is why the check after closing expects the play link
    // alone.
    EXPECT_EQ(OpenedTargets(),
              (std::vector<std::string>{"https://example.org/site", "https://example.org/site"}));

    // Closing: play.url opens, the program in fscommand is never started, WM_QUIT carries 0.
    std::filesystem::create_directory("fscommand");
    std::ofstream("fscommand/kelvane.exe") << "MZ";
    PostMessageA(app.mainWindow, WM_CLOSE, 0, 0);
    MSG msg;
    int quitCode = -1;
    // PeekMessageA returns when the queue is empty, so a missing WM_QUIT leaves quitCode at -1 and
    // fails the test instead of blocking it.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
        {
            quitCode = (int)msg.wParam;
            break;
        }
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(quitCode, 0);
    EXPECT_FALSE(IsWindow(app.mainWindow));
    EXPECT_EQ(OpenedTargets(), (std::vector<std::string>{"https://example.org/play"}));
}

TEST_F(MsgProc, MouseMoveSetsTheCursorOutsidePlay)
{
    Open(true);
    struct Case
    {
        const char* name;
        bool windowed, active, device;
        int state;
        bool follows;
    };
    const Case cases[] = {
        {"menu in a window", true, true, true, GAME_STATE_MENU, true},
        {"editor in a window", true, true, true, GAME_STATE_EDITOR, true},
        {"play", true, true, true, GAME_STATE_PLAY, false},
        {"full screen", false, true, true, GAME_STATE_MENU, false},
        {"inactive", true, false, true, GAME_STATE_MENU, false},
        {"no device yet", true, true, false, GAME_STATE_MENU, false},
    };
    int x = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        app.windowed = c.windowed;
        app.active = c.active;
        app.gameState = c.state;
        // Kept so that the device can be put back before the checks. Only the message handling
        // sees the null pointer.
        IDirect3DDevice9* device = app.device;
        if (!c.device)
            app.device = nullptr;
        // Neither coordinate sent below is -1, so a value still at -1 means the handler left the
        // cursor alone.
        g_input.cursorX = g_input.cursorY = -1;

        // A new position for each case, 110 up to 160, so a value left by an earlier case cannot
        // pass for this one.
        x += 10;
        SDL_Event motion = {};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = qv::WindowId(app.mainWindow);
        motion.motion.x = x;
        motion.motion.y = 200;
        qv::test::InjectEvent(motion);
        MSG msg;
        int moves = 0;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // One move must arrive even where the cursor stays put. Otherwise a lost event would
            // look the same as a handler that ignores it.
            moves += msg.message == WM_MOUSEMOVE;
            DispatchMessageA(&msg);
        }
        app.device = device;
        EXPECT_EQ(moves, 1);
        EXPECT_EQ(g_input.cursorX, c.follows ? (float)x : -1.0f);
        EXPECT_EQ(g_input.cursorY, c.follows ? 200.0f : -1.0f);
    }
}

} // namespace
