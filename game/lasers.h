// The laser beams of the laser towers: g_lasers with its colour set and its beams, each a chain
// of points from a tower's muzzle to its target, configured by "data\laser.ini".
#pragma once

#include "engine/ptrlist.h"
#include "fx/emitter.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

class CBlock;
struct SBall;

// More points than this in "number" make no beam.
static constexpr int LASER_POINTS_MAX = 4096;

// One beam. Its points were made at the muzzle's world position and are stepped as offsets from
// it, so the tail lands on the end in the first step: the beam arrives at once, and again in
// every later step until it is removed.
class CLaser final : public CEmitter
{
public:
    // Settings from the section of the beam's kind, the points, the sound; false when the
    // buffer cannot be made.
    bool Init(IDirect3DDevice9* device, float sx, float sy, float sz, float ex, float ey, float ez,
              CBlock* target, int colourSet);
    void Update(float dt);
    bool Render(IDirect3DDevice9* device);

    // Steps of Update.
    void MoveHead(float dt);
    void MoveChain(float dt);
    void Arrive();

    D3DXVECTOR3 head;      // offset from the start
    D3DXVECTOR3 start;     // the muzzle, world
    D3DXVECTOR3 end;       // offset of the end from the start
    D3DXVECTOR3 direction; // unit vector of the end offset
    D3DXCOLOR startColour, endColour;
    float startTime;
    float life;
    float speed;
    float spacing;
    float startSize, endSize;
    // The block shot at; none for a beam at a lost ball, and none once the block is destroyed
    // (so that a later block at the same address is never taken for it).
    CBlock* target;
    bool atBlock;      // the beam was fired at a block
    const SBall* ball; // the lost ball a beam was fired at (compared, never read)
};

class CLasers
{
public:
    CLasers();
    ~CLasers();

    bool Create(IDirect3DDevice9* device);
    // A beam from the start to the end at a block, or at the lost ball given; false (after a
    // message) when it cannot be made.
    bool Add(IDirect3DDevice9* device, float sx, float sy, float sz, float ex, float ey, float ez,
             CBlock* target, const SBall* ball = nullptr);
    void Update(float dt);
    // The first expired beam goes; the last beam at a lost ball takes the ball with it.
    void RemoveExpired();
    bool Render(IDirect3DDevice9* device);
    bool Clear();
    // Every beam freed; the empty list stays to the end of the program.
    bool Release();

    // Whether a beam at that lost ball is alive; whether one other than the given one is.
    bool AimedAt(const SBall* ball) const;
    bool BeamAt(const SBall* ball, const CLaser* other) const;

    int colourSet;  // 0..2, of the beams at blocks
    int count;      // beams
    CPtrList* list; // of CLaser, newest last
};

extern CLasers g_lasers;

// Whether the block is still one of the game's block field (blocks are known by identity).
bool InBlockField(const CBlock* block);
// A block leaves the game's field (or every block does, for null): no beam and no tower keeps it
// as its target, so that a block made later at the same address is never taken for it.
void ForgetBlock(const CBlock* block);
