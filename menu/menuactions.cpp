// The actions of the root screen and of the screens that lead into play or out of the program.
#include "engine/appstate.h"
#include "engine/input.h"
#include "game/settings.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "menu/pause.h"

namespace
{
bool AnyLaterLevelSet()
{
    return g_app.hasLevelSet2 || g_app.hasLevelSet3 || g_app.hasLevelSet4;
}

bool CurrentPlayerHasSavedGame()
{
    const int p = g_app.currentPlayer;
    return p >= 0 && p < MAX_PLAYERS && g_app.players[p].savedLevel != 0;
}

// Non-exclusive background access for the main window, so nothing holds the devices.
void ReleaseToBackground(IDirectInputDevice8* device)
{
    if (!device)
        return;
    device->Unacquire();
    device->SetCooperativeLevel(g_app.mainWindow, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    device->Acquire();
}
} // namespace

void OnPlay()
{
    if (CurrentPlayerHasSavedGame() && g_app.gameState != GAME_STATE_PAUSE)
        g_menu->SetScreen(g_menu->Text(MENU_MAIN, 0));
    else if (AnyLaterLevelSet())
        g_menu->SetScreen(g_menu->Text(MENU_MAIN, 1));
    else
        OnLevelPack1();
}

void OnPlayNew()
{
    if (!AnyLaterLevelSet())
        OnLevelPack1();
    else
        g_menu->SetScreen(g_menu->Text(MENU_MAIN, 1));
}

void OnResume()
{
    if (g_app.gameState == GAME_STATE_PAUSE)
        ResumeGame();
}

void OnQuit()
{
    ReleaseToBackground(g_input.mouse);
    ReleaseToBackground(g_input.keyboard);
    SaveSettings("config.cf4");
    g_app.quitRequest = true;
}

void OnWebLink()
{
    PostMessageA(g_app.mainWindow, WM_COMMAND, CMD_OPEN_WEBSITE, 0);
}

void OnBackToMain()
{
    g_menu->SetScreen("");
}

void CMenu::ShowContinueScreen(bool everySetComplete)
{
    SetScreen(Text(MENU_LAST_GAME, 0));
    // Its buttons in order: next set, end game, and the way to the high scores alone.
    int button = 0;
    for (SPtrListNode* node = items->head; node; node = node->next)
    {
        CMenuItem* item = static_cast<CMenuItem*>(node->item);
        if (item->parent != currentScreen || item->type == MENU_ITEM_HEADER)
            continue;
        item->visible = (button++ == 2) == everySetComplete;
    }
}
