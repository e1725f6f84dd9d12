/*
 * Switches the game between running and paused. Pausing saves the camera and the game state before
 * GAME_STATE_PAUSE replaces it, and resuming reads both back, so the two calls work as a pair
 * around the menu.
 */
#include "menu/pause.h"

#include "engine/appstate.h"
#include "engine/input.h"
#include "game/camera.h"
#include "menu/menu.h"

int g_pausedState = GAME_STATE_PLAY;

namespace
{

constexpr int RESUME_ITEM = 6; // of the main screen

void ShowPauseMenu(bool toRoot)
{
    if (!g_menu)
        return;
    if (toRoot)
        g_menu->SetScreen("");
    ShowResumeButton(true);
}

} // namespace

void ShowResumeButton(bool shown)
{
    if (!g_menu)
        return;
    if (CMenuItem* resume = g_menu->FindItem(g_menu->Text(MENU_MAIN, RESUME_ITEM)))
        resume->visible = shown;
}

void PauseGame(bool menuToRoot)
{
    SavePauseCamera();
    g_pausedState = g_app.gameState;
    g_app.gameState = GAME_STATE_PAUSE;
    g_input.SetMouseExclusive(false);
    ShowPauseMenu(menuToRoot);
}

void ResumeGame()
{
    RestorePauseCamera();
    // A saved state other than the editor resumes as play.
    g_app.gameState = g_pausedState == GAME_STATE_EDITOR ? GAME_STATE_EDITOR : GAME_STATE_PLAY;
    g_input.SetMouseExclusive(true);
}
