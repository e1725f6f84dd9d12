// Calls of the balls into the rest of the game: the bat, the level flow, the effects, the laser
// towers, the block behaviours and the model set. A link to a part that is not built yet is a
// no-op or gives a neutral answer; the others call their owners. Tests replace links to watch
// the calls. Sounds, bonus drops and splinter bursts go through the block field's links.
#pragma once

#include "game/collision.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

class CBlock;

// What a ball reads and writes of the bat in one step.
struct SBatView
{
    SBox* box = nullptr; // position, half width, half height; null: no bat
    float stepDx = 0;    // x displacement of the current step
    float dip = 0;       // dip value
    bool magnet = false;
    float shieldTime = 0;
    // Animation the balls start (written through, may be null).
    int* dipDirection = nullptr;
    int* leftFlapDirection = nullptr;
    int* rightFlapDirection = nullptr;
};

struct SBallLinks
{
    // Bat.
    SBatView (*bat)();
    bool (*batBreakingApart)();
    // Level flow.
    bool (*introRunning)();     // fly-in of a level start
    bool (*countdownRunning)(); // level-complete countdown
    bool (*isGameOver)();
    void (*loseLife)();
    // Absolute time of the high-resolution timer, seconds.
    double (*absoluteTime)();
    // Effects pool of the game world.
    void (*addExplosion)(const D3DXVECTOR3& at, D3DCOLOR colour, int type, int texture);
    void (*updateBlockEmitter)();
    // Laser towers: a ball dropped out of play.
    void (*setLostBallFlag)();
    // Block behaviours: a pusher's run into its row (returns the blocks destroyed), a ram's start.
    int (*collideMovingBlock)(CBlock* block, bool sideways);
    void (*startSliding)(CBlock* ram);
    // Drawing: device, scene rotation, a subset of the general model set, the ball textures
    // (0 "ball.jpg", 1 "ball_1.jpg", 2 "sprite.png") and the bonus manager's colour materials.
    IDirect3DDevice9* (*device)();
    void (*sceneRotation)(D3DXMATRIX* out);
    void (*drawModelSubset)(int model, int subset);
    IDirect3DTexture9* (*ballTexture)(int which);
    const D3DMATERIAL9* (*bonusMaterial)(D3DCOLOR colour);
};

extern SBallLinks g_ballLinks;

// Puts back every link as it starts.
void ResetBallLinks();
