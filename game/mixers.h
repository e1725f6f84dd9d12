// Mixers, the spinning toys the generator blocks launch: they bounce off the walls, the blocks
// and each other and die on balls, shots, the bat, the Shield line and when crushed. g_mixers
// serves play, g_helpMixers the still exhibit of the six kinds on the help page.
#pragma once

#include "engine/meshlist.h"
#include "engine/ptrlist.h"
#include "game/collision.h"
#include "platform/d3d9/d3d9.h"

static constexpr int MIXER_KIND_COUNT = 6;
static constexpr float MIXER_RADIUS = 5.5f;
static constexpr D3DCOLOR MIXER_EXPLOSION = 0xFFFFBB00;
static constexpr int SOUND_MIXER_HIT = 1;
static constexpr int MIXER_SCORE = 200;
static constexpr int MIXER_KILLS_PER_BONUS = 4;

// One mixer; it begins like a sphere (position and radius).
struct SMixer : SSphere
{
    // Moves back out of the other mixer against its own direction; returns the moves made.
    int PushOut(const SMixer& other);

    D3DXVECTOR3 direction; // unit length
    float spinA, spinB, spinC;
    float scale;
    float pulseA, pulseB;
    float scaleDirection, pulseADirection, pulseBDirection;
    BYTE demo; // a help-page exhibit
    float speed;
    BYTE alive;
    int type;      // 0..5
    int partCount; // subsets drawn
};

class CMixers
{
public:
    CMixers();
    ~CMixers();

    // The four materials and the six models; false after a message when a model is missing.
    bool Load();
    void Add(int type, const D3DXVECTOR3& direction, const D3DXVECTOR3& position, bool demo);
    // One step of every mixer: flight (when move is set), spin and pulses, walls, each other,
    // the bat and the blocks; the dead ones then go with their score.
    void Update(IDirect3DDevice9* device, float dt, bool move);
    // The first dead mixer goes: 200 points with a message, a score bonus every fourth time.
    void RemoveDeadMixer();
    void Draw(IDirect3DDevice9* device);
    // Material and world of one part of a mixer; `world` keeps the last listed part's world.
    void SetPartTransform(IDirect3DDevice9* device, const SMixer& mixer, int part,
                          const D3DXMATRIX& translation, const D3DXMATRIX& scene,
                          D3DXMATRIX& world);
    // Every mixer freed, the counters 0.
    void Clear();
    void Release();

    D3DMATERIAL9 materials[4]; // blue, red, yellow, green
    CMeshList models;          // id = mixer type
    INT killCounter;           // kills since the last score bonus
    CPtrList* list;            // of SMixer
    BYTE count;

private:
    // Steps of Update for one mixer; false when it died (its step ends).
    void Spin(SMixer& m, float dt);
    bool MeetWalls(SMixer& m);
    void MeetOthers(SPtrListNode* node, SMixer& m);
    void MeetBlocks(SMixer& m);
    void Die(SMixer& m);
    int kills; // in this step
};

extern CMixers g_mixers;
extern CMixers g_helpMixers;
