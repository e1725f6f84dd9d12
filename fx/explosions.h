// Flashes, bursts, implosions, spark fountains and smoke trails: CExplosion, one point-sprite
// effect configured by a section of "data\explosions.ini" and chosen by its type 0..14, and
// CExplosions, a pool of them that also draws a glow point on every ball. g_explosions serves
// the game world; the bat owns a second pool for the emitters that travel with its shots.
#pragma once

#include "engine/ptrlist.h"
#include "fx/emitter.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

class CBlock;

// Effect types by their use.
static constexpr int EXPLOSION_BURST = 0;
static constexpr int EXPLOSION_SPINNING_BURST = 1;
static constexpr int EXPLOSION_IMPLOSION_OUT = 2;
static constexpr int EXPLOSION_IMPLOSION_IN = 3;
static constexpr int EMITTER_SPRAY = 4;
static constexpr int EMITTER_FOUNTAIN = 5;
static constexpr int EMITTER_SPARKS = 6;
static constexpr int EXPLOSION_SOFT_BURST = 7;
static constexpr int EXPLOSION_FAINT_BURST = 8;
static constexpr int EXPLOSION_IMPLOSION_FAINT = 9;
static constexpr int EMITTER_TRAIL = 10;
static constexpr int EMITTER_SMOKE_TRAIL = 11;
static constexpr int EXPLOSION_FALLING = 12;
static constexpr int EXPLOSION_MUZZLE = 13;
static constexpr int EXPLOSION_SMALL = 14;
static constexpr int EXPLOSION_TYPE_COUNT = 15;

// A start time of this value stops an emitter.
static constexpr float EMITTER_STOPPED = -1.0f;
// More particles than this in a burst's "number" make no effect.
static constexpr int EXPLOSION_POINTS_MAX = 4096;

// How an effect type is stepped.
enum EEffectStep
{
    STEP_NONE,
    STEP_BURST,
    STEP_FALLING_BURST,
    STEP_IMPLOSION,
    STEP_EMITTER,
};

// The direction an emitter gives a new particle.
enum ESpawnDirection
{
    SPAWN_ACROSS_XY,     // spread about the x-y plane
    SPAWN_ACROSS_XZ,     // spread about the x-z plane
    SPAWN_BACK_RANDOM_Z, // against the effect's direction in x and y, random z
    SPAWN_BACK,          // against the effect's direction
    SPAWN_STILL,         // the particle stands
};

// The facts of one effect type.
struct SEffectType
{
    const char* section;
    const char* sectionWithTexture2; // read instead when the texture is 2, or null
    EEffectStep step;
    bool emitter;
    ESpawnDirection spawn;
    // Stopped, it spawns no more and lives until its last particle has died; its particles
    // shine at half alpha.
    bool lingers;
    float rollRate;   // radians per second
    float alphaScale; // of a burst's alpha
    // Where burst particles are born: at the centre, or on an inner and an outer sphere.
    float innerRadius, outerRadius;
    // Implosion alphas: the outer and inner particles' scale, fading in (true) or out.
    float outerAlpha, innerAlpha;
    bool fadesIn;
    // Types below 5: the hot particles of a burst's core.
    bool hotCore;
};

const SEffectType& EffectType(int type);

class CExplosion final : public CEmitter
{
public:
    CExplosion();

    // A burst: the section read, every particle made at once. False when the buffer cannot be
    // made.
    bool InitExplosion(IDirect3DDevice9* device, float x, float y, float z, D3DCOLOR colour,
                       int type, int texture);
    // An emitter: the section read, no particle yet; direction (0, 1, 0) or the one given.
    bool InitEmitter(IDirect3DDevice9* device, float x, float y, float z, D3DCOLOR colour, int type,
                     int texture);
    bool InitDirectedEmitter(IDirect3DDevice9* device, float x, float y, float z, float dx,
                             float dy, float dz, D3DCOLOR colour, int type, int texture);
    // A trail: its direction normalised, the second point and the side kept, the life x 1.5.
    bool InitTrailEmitter(IDirect3DDevice9* device, const D3DXVECTOR3& at,
                          const D3DXVECTOR3& second, const D3DXVECTOR3& towards, BYTE flag,
                          D3DCOLOR colour, int type, int texture);

    void UpdateBurst(float dt);
    void UpdateFallingBurst(float dt);
    void UpdateImplosion(float dt);
    void UpdateEmitter(float dt);
    // The step of its type; other types are not stepped.
    void Update(float dt);
    bool Render(IDirect3DDevice9* device);

    // Seconds since the start (an emitter's start follows the clock until it is stopped).
    float Age(float now) const { return now - startTime; }
    bool Stopped() const { return startTime == EMITTER_STOPPED; }

    D3DXVECTOR3 position;
    D3DXVECTOR3 secondPoint; // trails: moved by the bat's shots, never read here
    D3DXVECTOR3 direction;   // emitters
    float yaw, pitch, roll;
    D3DCOLOR colour; // emitters
    float spawnInterval;
    float startTime;
    float lastSpawnTime;
    float life;
    float speed1, speed2, scale, startSize, endSize, gravity, k1, k2;
    BYTE type;
    BYTE maxParticles; // emitters: "number" kept to 8 bits
    BYTE texture;      // 0..2: sprite.png, sprite_1.png, sprite_2.png
    float side;        // trails: -1 made at x < 0, else +1
    BYTE trailFlag;

private:
    void ReadSection(int type, int texture);
    bool StartEmitter(float x, float y, float z, D3DCOLOR colour, int type, int texture);
    void MakeBurstParticle(int i, D3DCOLOR given);
    bool SpawnParticle(float now);
    // The burst's age as a fraction of its life, and the point size at that age.
    float Fraction(float now) const;
};

class CExplosions
{
public:
    CExplosions();
    ~CExplosions();
    CExplosions(const CExplosions&) = delete;
    CExplosions& operator=(const CExplosions&) = delete;

    // The glow buffer of capacity points.
    bool CreateBuffer(IDirect3DDevice9* device);
    // A burst or an emitter of that type at (x, y, z); the directed one gives an emitter its
    // direction; a trail carries its second point and flag. False (after a message the first
    // time) when the effect cannot be made; nothing is added then.
    bool Add(IDirect3DDevice9* device, float x, float y, float z, D3DCOLOR colour, int type,
             int texture);
    bool AddDirected(IDirect3DDevice9* device, float x, float y, float z, float dx, float dy,
                     float dz, D3DCOLOR colour, int type, int texture);
    bool AddTrail(IDirect3DDevice9* device, const D3DXVECTOR3& at, const D3DXVECTOR3& second,
                  const D3DXVECTOR3& towards, BYTE flag, D3DCOLOR colour, int type, int texture);
    // Every effect stepped by its type, then at most one finished effect removed.
    void Update(float dt);
    void RemoveExpired();
    // Every effect, then a glow point on each ball; the states put back even when a draw fails.
    bool Render(IDirect3DDevice9* device);
    // A lamp block that was hit sprays livelier.
    void UpdateBlockEmitter();
    // The first lamp glow within 1 on every axis of the half point of that block, or null.
    CExplosion* FindLampGlow(const CBlock& block) const;
    // The n-th effect of that type (from 0) in list order, or null.
    CExplosion* NthOfType(int type, int n) const;
    bool Clear();
    // Clear, then the glow buffer released; the empty list stays to the end of the program, so
    // that a pool released with its window serves the next one.
    bool Release();

    int capacity; // glow points' buffer
    IDirect3DVertexBuffer9* glowBuffer;
    int count;      // effects
    CPtrList* list; // of CExplosion, newest last

private:
    bool Append(CExplosion* effect, bool made);
    bool DrawGlow(IDirect3DDevice9* device);
};

extern CExplosions g_explosions;
