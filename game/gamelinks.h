// Calls of the level flow and the bat into parts of the game that are not built yet: balls,
// shots, bonus effects and scheduling, effects, floating messages, laser towers and beams, the
// menu's continue screen. A link to a part that is not built yet is a no-op (or gives the
// neutral answer); as the owners land, a link calls them. Tests replace links to watch the calls.
#pragma once

#include "platform/d3dx9/d3dx9math.h"

struct SGameLinks
{
    // Balls.
    void (*addBall)(const D3DXVECTOR3& at, const D3DXVECTOR3& direction, bool served);
    void (*removeAllBalls)();
    void (*applyToAllBalls)(int operation); // 0 release the held balls, 2 flash at every ball
    // Current speed = start speed, Cr.Ball and Hexagon times 0, mode flags 1.
    void (*resetBalls)();
    bool (*ballInPlay)();
    // Effects: the game's pool, the bat's own pool, splinter bursts.
    void (*addExplosion)(const D3DXVECTOR3& at, int type, D3DCOLOR colour, int texture);
    void (*clearExplosions)();
    void (*addMachineEffect)(const D3DXVECTOR3& at, int type, D3DCOLOR colour, int texture);
    void (*addMachineDirectedEffect)(const D3DXVECTOR3& at, int type, D3DCOLOR colour, int texture,
                                     const D3DXVECTOR3& direction);
    void (*clearMachineEffects)();
    void (*updateMachineEffects)(float dt);
    void (*addSplinters)(const D3DXVECTOR3& at, D3DCOLOR colour, int kind);
    void (*clearSplinters)();
    // Mixers: list cleared, kill counter 0.
    void (*clearMixers)();
    // Bonuses: list cleared, Next timer 3.5 s.
    void (*clearBonuses)();
    // Laser towers off (aim (0, -1, 0) when asked), beams cleared.
    void (*switchOffTowers)(bool resetAim);
    void (*clearLasers)();
    // Floating messages.
    void (*addMessage)(int group, int index, const char* text, D3DCOLOR colour, float size,
                       const D3DXVECTOR3& start, const D3DXVECTOR3& hold, const D3DXVECTOR3& exit,
                       float blink);
    void (*clearMessages)();
    void (*dismissBonusMessages)();
    // Shots of the bat.
    void (*addShot)(const D3DXVECTOR3& direction, const D3DXVECTOR3& at, int kind);
    void (*clearShots)();
    void (*updateShots)(float dt);
    // Bonus effect of a caught bonus: the colour of its message.
    D3DCOLOR (*applyBonus)(int kind);
    // Blocks before the next random bonus.
    int (*computeBonusInterval)(bool shortInterval);
    // The continue screen after the last level of a set; item 3 alone when every set is done.
    void (*openContinueScreen)(bool everySetComplete);
};

extern SGameLinks g_gameLinks;

// Puts back every link as it starts.
void ResetGameLinks();
