/*
 * Fills one table of function pointers through which the balls reach the bat, the level flow, the
 * device and the textures. Its functions read g_machine, g_game, g_app and g_font at the moment of
 * the call, so the table holds no game state of its own. ResetBallLinks rebuilds the whole table
 * and so drops every replaced link at once.
 */
#include "game/balllinks.h"

#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/machine.h"
#include "platform/dxut/dxut.h"

#include <cstring>
#include <map>

namespace
{

// A material made from one colour: diffuse and ambient the colour, specular white, power 100.
const D3DMATERIAL9* ColourMaterial(D3DCOLOR colour)
{
    // Callers keep plain pointers into this map. A std::map does not move its elements on
    // insertion, so earlier pointers stay valid as colours are added.
    static std::map<D3DCOLOR, D3DMATERIAL9> materials;
    auto found = materials.find(colour);
    if (found != materials.end())
        return &found->second;
    D3DMATERIAL9 m;
    std::memset(&m, 0, sizeof(m));
    // The bytes are read as ARGB: 0xFF0088FF gives red 0, green 136 / 255 = 0.53, blue 1 and alpha
    // 1.
    const D3DCOLORVALUE c = {((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                             (colour & 0xFF) / 255.0f, (colour >> 24) / 255.0f};
    m.Diffuse = c;
    m.Ambient = c;
    m.Specular = {1, 1, 1, 0};
    m.Power = 100;
    return &(materials[colour] = m);
}

SBallLinks DefaultLinks()
{
    SBallLinks l;
    l.bat = []
    {
        SBatView v;
        // The box and the flap directions point into g_machine, while the other values are copies
        // taken now, so a view goes stale once the bat has moved on.
        v.box = &g_machine;
        v.stepDx = g_machine.stepDisplacement;
        v.dip = g_machine.dipValue;
        v.magnet = g_machine.magnet != 0;
        v.shieldTime = g_machine.shieldTime;
        v.dipDirection = &g_machine.dipDirection;
        v.leftFlapDirection = &g_machine.leftFlapDirection;
        v.rightFlapDirection = &g_machine.rightFlapDirection;
        return v;
    };
    l.batBreakingApart = [] { return g_machine.breakApart != 0; };
    l.introRunning = [] { return g_game.introCamera != INTRO_NONE; };
    l.countdownRunning = [] { return g_game.levelCompleteCountdown != 0; };
    l.isGameOver = [] { return g_game.gameOver; };
    l.loseLife = [] { LoseLife(); };
    l.absoluteTime = [] { return DXUTTimer(TIMER_GETABSOLUTETIME); };
    l.addExplosion = [](const D3DXVECTOR3&, D3DCOLOR, int, int) {};
    l.updateBlockEmitter = [] {};
    l.setLostBallFlag = [] {};
    l.collideMovingBlock = [](CBlock*, bool) { return 0; };
    l.startSliding = [](CBlock*) {};
    l.device = []() -> IDirect3DDevice9* { return g_app.device; };
    l.sceneRotation = [](D3DXMATRIX* out) { SceneRotation(out); };
    l.drawModelSubset = [](int model, int subset)
    { g_machine.models.DrawSubset(model, (DWORD)subset); };
    // Any number other than 0 and 1 gets the first sprite texture.
    l.ballTexture = [](int which) -> IDirect3DTexture9* {
        return which == 0 ? g_font.ball : which == 1 ? g_font.secondBall : g_font.sprites[0];
    };
    l.bonusMaterial = ColourMaterial;
    return l;
}

} // namespace

SBallLinks g_ballLinks = DefaultLinks();

void ResetBallLinks()
{
    g_ballLinks = DefaultLinks();
}
