#include "game/blocklinks.h"

#include "app/gameapp.h"
#include "engine/sound.h"
#include "platform/win32/time.h"

namespace
{

struct SArena
{
    float halfWidth = 63, top = 63, margin = 2, cellOffset = 8;
};
SArena s_arena;

SBlockLinks DefaultLinks()
{
    SBlockLinks l;
    l.addScore = [](int) {};
    l.isGameOver = [] { return false; };
    l.countBlockWithoutBonus = [] {};
    l.blocksBeforeRandomBonus = [] { return 1; };
    l.chooseNextBonus = [] { return -1; };
    l.setLevelCameraDistance = [](float) {};
    l.superWeaponCharged = [] { return false; };
    l.placeBat = [](float) {};
    l.dropBonus = [](const D3DXVECTOR3&, int) {};
    l.addLampGlow = [](const D3DXVECTOR3&, D3DCOLOR, int) {};
    l.moveLampGlow = [](int, const D3DXVECTOR3&) {};
    l.endLampGlow = [](const D3DXVECTOR3&) {};
    l.addSplinters = [](const D3DXVECTOR3&, D3DCOLOR, int, int, int, int) {};
    l.forgetTowerTarget = [](const CBlock*) {};
    l.playSound = [](int index) { g_sound.Play(index, false, true); };
    l.toggleMusicOrder = [] { g_sound.ToggleMusicOrder(); };
    l.setArena = [](float halfWidth, float top, int, int)
    {
        s_arena.halfWidth = halfWidth;
        s_arena.top = top;
    };
    l.getArena = [](float& halfWidth, float& top, float& margin, float& cellOffset)
    {
        halfWidth = s_arena.halfWidth;
        top = s_arena.top;
        margin = s_arena.margin;
        cellOffset = s_arena.cellOffset;
    };
    l.screenWidth = [] { return int(g_app.displayMode.Width); };
    l.milliseconds = [] { return timeGetTime(); };
    return l;
}

} // namespace

SBlockLinks g_blockLinks = DefaultLinks();

void ResetBlockLinks()
{
    s_arena = SArena();
    g_blockLinks = DefaultLinks();
}
