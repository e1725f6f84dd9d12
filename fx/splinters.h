// Splinter bursts: the handful of small solid pieces that fly from whatever breaks (blocks,
// balls, mixers, shots, the bat's cartridge cases), each hopping once, tumbling, shrinking and
// fading, drawn with the splinter models of the bat's model set in the colour and texture cell of
// what broke. g_splinters holds them.
#pragma once

#include "engine/ptrlist.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

// Kinds of burst.
static constexpr int SPLINTERS_PLAIN = 0; // a lost ball, a block of one cell
static constexpr int SPLINTERS_LARGE = 1; // each column of a large block
static constexpr int SPLINTERS_FINE = 2;  // every ball at once, a mixer, a bullet
static constexpr int SPLINTERS_SHELL = 3; // rockets and shells
static constexpr int SPLINTERS_BOMB = 4;
static constexpr int SPLINTERS_CARTRIDGES = 5; // the machine gun's cases
static constexpr int SPLINTERS_GUN = 6;        // the gun's shell
static constexpr int SPLINTER_KIND_COUNT = 7;
static constexpr int SPLINTER_PIECES_MAX = 20;

// Texture cell columns with a picture of their own.
static constexpr int SPLINTER_COLUMN_WATER = 87;
static constexpr int SPLINTER_COLUMN_STRIP = 86;

struct SSplinter
{
    D3DXVECTOR3 position;
    D3DXVECTOR3 direction; // unit, in the x-y plane
    D3DXVECTOR3 spinAxis;  // (-direction y, direction x, 0)
    float speed;           // per game step
    float shrink;          // 1 at birth, falling to 0
    float size;
    float age;
    float spinRate; // radians per second
    float amplitude;
    int shape; // 0..3: the model 25 + shape
    int maxHops;
    int hopsLeft;
    float height; // lifted toward negative z
    D3DXVECTOR3 hopDirection;
};

struct SSplinterBurst
{
    SSplinter pieces[SPLINTER_PIECES_MAX];
    D3DMATERIAL9 material;
    D3DXVECTOR3 position;
    int kind;
    int pieceCount;
    int alive;
    D3DCOLOR colour;
    float fade; // the material's alpha
    int textureColumn, textureRow, textureSet;
};

class CSplinterBursts
{
public:
    CSplinterBursts();
    ~CSplinterBursts();
    CSplinterBursts(const CSplinterBursts&) = delete;
    CSplinterBursts& operator=(const CSplinterBursts&) = delete;

    bool Add(IDirect3DDevice9* device, float x, float y, float z, D3DCOLOR colour,
             int textureColumn, int textureRow, int textureSet, int kind);
    // One game step of every burst; those that ended go.
    void Update(float dt);
    bool Render(IDirect3DDevice9* device);
    bool Clear();
    // Every burst freed; the empty list stays to the end of the program.
    bool Release();

    // Bursts in the list.
    int Count() const;

    CPtrList* list; // of SSplinterBurst, newest last
};

extern CSplinterBursts g_splinters;
