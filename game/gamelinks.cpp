/*
 * Holds the table of calls through which game code can reach other parts, filled with defaults.
 * Ball entries act on g_balls and the continue screen entry on the menu callback, while the
 * remaining entries do nothing or return a fixed value.
 */
#include "game/gamelinks.h"

#include "game/balls.h"
#include "menu/menucallbacks.h"

namespace
{

SGameLinks DefaultLinks()
{
    SGameLinks l;
    // The link takes the position first, but AddBall takes the direction first, so the arguments
    // swap here.
    l.addBall = [](const D3DXVECTOR3& at, const D3DXVECTOR3& direction, bool served)
    { g_balls.AddBall(direction, at, served); };
    l.removeAllBalls = [] { g_balls.RemoveAll(); };
    l.applyToAllBalls = [](int operation) { g_balls.ApplyToAll(operation); };
    l.resetBalls = []
    {
        // Balls already in play stay; only the shared speed, timers and mode go back to their
        // start values.
        g_balls.currentSpeed = g_balls.startSpeed;
        g_balls.crBallTime = 0;
        g_balls.hexagonTime = 0;
        g_balls.modeFlags = 1;
    };
    l.ballInPlay = [] { return g_balls.AnyInPlay(); };
    l.addExplosion = [](const D3DXVECTOR3&, int, D3DCOLOR, int) {};
    l.clearExplosions = [] {};
    l.addMachineEffect = [](const D3DXVECTOR3&, int, D3DCOLOR, int) {};
    l.addMachineDirectedEffect = [](const D3DXVECTOR3&, int, D3DCOLOR, int, const D3DXVECTOR3&) {};
    l.clearMachineEffects = [] {};
    l.updateMachineEffects = [](float) {};
    l.addSplinters = [](const D3DXVECTOR3&, D3DCOLOR, int) {};
    l.clearSplinters = [] {};
    l.clearMixers = [] {};
    l.clearBonuses = [] {};
    l.switchOffTowers = [](bool) {};
    l.clearLasers = [] {};
    l.addMessage = [](int, int, const char*, D3DCOLOR, float, const D3DXVECTOR3&,
                      const D3DXVECTOR3&, const D3DXVECTOR3&, float) {};
    l.clearMessages = [] {};
    l.dismissBonusMessages = [] {};
    l.addShot = [](const D3DXVECTOR3&, const D3DXVECTOR3&, int) {};
    l.clearShots = [] {};
    l.updateShots = [](float) {};
    // Callers expect a result, so this returns opaque green and the interval below returns 1.
    l.applyBonus = [](int) { return D3DCOLOR(0xFF00FF00); };
    l.computeBonusInterval = [](bool) { return 1; };
    l.openContinueScreen = ShowContinueScreen;
    return l;
}

} // namespace

SGameLinks g_gameLinks = DefaultLinks();

// Replaces the whole table, so entries installed since the start are lost.
void ResetGameLinks()
{
    g_gameLinks = DefaultLinks();
}
