/*
 * Turns the scene by the last mouse movement read, while button 1 is held and introCamera is
 * INTRO_NONE.
 */
#include "app/gameapp.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/game.h"

void UpdateMouseLook()
{
    if (!g_input.IsButtonDown(1) || g_game.introCamera != INTRO_NONE)
        return;
    TurnScene(g_app.gameState, (float)g_input.mouseState.lX, (float)g_input.mouseState.lY);
}
