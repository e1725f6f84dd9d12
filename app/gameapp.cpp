#include "app/gameapp.h"

#include "app/frame.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "game/settings.h"
#include "platform/dxut/dxut.h"

#include <cstring>

CGameApp::CGameApp()
{
    title = "Quorvex 2";
}

// Everything was released by Cleanup at WM_DESTROY.
CGameApp::~CGameApp() = default;

void CGameApp::ReadInput()
{
    g_input.ReadKeyboard();
    g_input.ReadMouse();
}

LRESULT CGameApp::MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_DESTROY:
        Cleanup();
        UpdateWindow(mainWindow);
        ShellExecuteA(window, "open", "play.url", nullptr, nullptr, SW_SHOWNORMAL);
        ShellExecuteA(window, "open", "fscommand\\kelvane.exe", nullptr, nullptr, SW_SHOWNORMAL);
        PostQuitMessage(0);
        return 0;

    case WM_CLOSE:
        // The close button keeps the players' progress as the quit item does (which saved
        // already when it asked for the close). Nothing is saved before loading has finished.
        if (!quitRequest && gameState != GAME_STATE_CONSTRUCTED)
            SaveSettings("config.cf4");
        break;

    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE)
        {
            // The frame stops once the window is minimised, so play is paused here.
            if (wParam == SIZE_MINIMIZED)
                PauseOnMinimise();
            g_sound.Pause();
            active = false;
        }
        else
        {
            // The next frame time is measured from now, not from before the minimise.
            prevTime = DXUTTimer(TIMER_GETABSOLUTETIME);
            active = true;
            g_sound.Resume();
        }
        break;

    case WM_ACTIVATE:
        if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE)
        {
            prevTime = DXUTTimer(TIMER_GETABSOLUTETIME);
            active = true;
        }
        else if (wParam == WA_INACTIVE && windowed)
        {
            active = false;
        }
        break;

    case WM_SETCURSOR:
        if (active && !windowed)
        {
            SetCursor(nullptr);
            return 1;
        }
        break;

    case WM_COMMAND:
        if (LOWORD(wParam) == CMD_OPEN_WEBSITE)
        {
            ShellExecuteA(window, "open", "website.url", nullptr, nullptr, SW_SHOWNORMAL);
            return 1;
        }
        break;

    case WM_SYSCOMMAND:
        // The window cannot be sized, moved or maximised, and Alt opens no system menu.
        if (wParam == SC_SIZE || wParam == SC_MOVE || wParam == SC_MAXIMIZE || wParam == SC_KEYMENU)
            return 1;
        break;

    case WM_MOUSEMOVE:
        if (windowed && active && device && gameState != GAME_STATE_PLAY)
        {
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(window, &pt);
            g_input.cursorX = (float)pt.x;
            g_input.cursorY = (float)pt.y;
            SetCursor(nullptr);
        }
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
