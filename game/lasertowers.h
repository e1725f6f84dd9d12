// The two laser towers beside the arena: turrets that turn to every ball out of play and shoot
// it down with a pair of beams, and while the Dot Con. bonus runs shoot the nearest blocks.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

class CBlock;
struct SBall;

static constexpr int TOWER_RIGHT = 0;
static constexpr int TOWER_LEFT = 1;
static constexpr int TOWER_COUNT = 2;

class CLaserTowers
{
public:
    CLaserTowers();

    // Load time: the material's own specular colour lights the towers.
    void Init();
    void Update(float dt);
    void Render();
    void Release();

    // A level start: aims down, no time, no flags, no targets.
    void ResetForLevel();
    // A lost life: no time, no flags, no targets.
    void ResetForLostLife();
    // A completed level: no time and no block shot (the lost-ball flag stays).
    void StopBlockShots();
    // The block leaves the field: no tower aims at it any more.
    void ForgetTarget(const CBlock* block);

    // Where the tower of that side stands, its turret turns and its beams start.
    static float TowerX(int side);
    static float TowerY();
    static D3DXVECTOR3 AimOrigin(int side);
    D3DXVECTOR3 Muzzle(int side) const;
    // The first ball out of play that no beam is fired at yet; null when there is none.
    static SBall* LostBall();

    D3DXVECTOR3 aims[TOWER_COUNT]; // unit directions of the turrets
    float spinPhase;               // radians, of the radar dishes
    int lostBallTurnRate;
    int blockTurnRate;
    BYTE lostBall;  // a ball left play: fire at it
    BYTE active;    // one block shot allowed
    float timeLeft; // of the Dot Con. bonus
    CBlock* targets[TOWER_COUNT];

private:
    // Steps of Update.
    void CountDown(float dt);
    void ShootLostBall(const SBall& ball, float dt);
    void Droop(float dt);
    void ShootBlocks(float dt);
    void FirePair(int first, const SBall& ball);
    void DrawTurret(int side, const D3DXMATRIX& scene, IDirect3DTexture9* base);
    void DrawStand(int side, const D3DXMATRIX& scene, IDirect3DTexture9* base);
};

extern CLaserTowers g_laserTowers;
