/*
 * Fills the table of function pointers through which the block code reaches the game, bat, sound,
 * arena and display. The entries capture nothing and read the globals at call time, so they follow
 * the current state. Replacing an entry redirects its callers until the table is reset.
 */
#include "game/blocklinks.h"

#include "engine/appstate.h"
#include "engine/sound.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "platform/win32/time.h"

namespace
{

SBlockLinks DefaultLinks()
{
    // The pointers start indeterminate, so a link added to the struct must also be assigned here,
    // if only to an empty function.
    SBlockLinks l;
    l.addScore = [](int points) { g_game.score += points; };
    l.isGameOver = [] { return g_game.gameOver; };
    l.countBlockWithoutBonus = [] { --g_game.blocksBeforeRandomBonus; };
    l.blocksBeforeRandomBonus = [] { return g_game.blocksBeforeRandomBonus; };
    l.chooseNextBonus = [] { return -1; };
    l.setLevelCameraDistance = [](float distance) { g_game.levelCameraDistance = distance; };
    l.superWeaponCharged = [] { return g_machine.superParts == 3; };
    l.placeBat = [](float fieldTop)
    {
        g_machine.x = 0.0f;
        // Puts the bat's lower edge 12.5 above -fieldTop: half height 3 and top 100 give y =
        // -84.5, lower edge -87.5.
        g_machine.y = g_machine.halfHeight - fieldTop + 12.5f;
        g_machine.z = 0.0f;
    };
    l.dropBonus = [](const D3DXVECTOR3&, int) {};
    l.addLampGlow = [](const D3DXVECTOR3&, D3DCOLOR, int) {};
    l.moveLampGlow = [](int, const D3DXVECTOR3&) {};
    l.endLampGlow = [](const D3DXVECTOR3&) {};
    l.addSplinters = [](const D3DXVECTOR3&, D3DCOLOR, int, int, int, int) {};
    l.forgetTowerTarget = [](const CBlock*) {};
    l.playSound = [](int index) { g_sound.Play(index, false, true); };
    l.toggleMusicOrder = [] { g_sound.ToggleMusicOrder(); };
    l.setArena = [](float halfWidth, float top, int basePlane, int background)
    {
        g_field.SetBounds(halfWidth, top);
        g_field.basePlaneIndex = basePlane;
        g_field.backgroundIndex = background;
    };
    l.getArena = [](float& halfWidth, float& top, float& margin, float& cellOffset)
    {
        halfWidth = g_field.halfWidth;
        top = g_field.top;
        margin = g_field.margin;
        cellOffset = (float)g_field.cellOffset;
    };
    l.screenWidth = [] { return int(g_app.displayMode.Width); };
    l.milliseconds = [] { return timeGetTime(); };
    return l;
}

} // namespace

SBlockLinks g_blockLinks = DefaultLinks();

// Changes that links made to g_game, g_machine or g_sound stay; only the arena and the table are
// renewed.
void ResetBlockLinks()
{
    g_field = CField(); // the arena the links use, as it starts
    g_blockLinks = DefaultLinks();
}
