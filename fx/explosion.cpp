// One effect: its section of "explosions.ini", its particles and its steps by family.
#include "engine/appstate.h"
#include "engine/scene.h"
#include "fx/dataini.h"
#include "fx/explosions.h"
#include "platform/dxut/dxut.h"
#include "platform/win32/crt.h"
#include "platform/win32/win32.h"

#include <cmath>
#include <cstdlib>

namespace
{

constexpr float TWO_PI = 6.2831855f;
constexpr float SPREAD_ANGLE = 1.2566371f; // 0.4 pi
constexpr D3DCOLOR HOT_CORE_BORN = 0xFFDD9900;
// The alpha byte is 0 so that UpdateBurst can OR the current alpha in without masking first.
constexpr D3DCOLOR HOT_CORE_GLOW = 0x00C86400;
constexpr D3DCOLOR RGB_MASK = 0x00FFFFFF;

// section, with texture 2, step, emitter, spawn, lingers, roll, alpha scale, inner and outer
// radius, implosion outer and inner alpha, fading in, hot core
constexpr SEffectType EFFECT_TYPES[EXPLOSION_TYPE_COUNT] = {
    {"explosion", nullptr, STEP_BURST, false, SPAWN_STILL, false, 0, 255, 0, 0, 0, 0, false, true},
    {"explosion", nullptr, STEP_BURST, false, SPAWN_STILL, false, 2, 255, 0, 0, 0, 0, false, true},
    {"explosion_1", nullptr, STEP_IMPLOSION, false, SPAWN_STILL, false, 3, 255, 8, 34, 255, 100,
     false, true},
    {"explosion_1", nullptr, STEP_IMPLOSION, false, SPAWN_STILL, false, 3, 255, 8, 34, 255, 100,
     true, true},
    {"emitter", "emitter_3", STEP_EMITTER, true, SPAWN_ACROSS_XY, false, 0, 255, 0, 0, 0, 0, false,
     true},
    {"emitter_1", nullptr, STEP_EMITTER, true, SPAWN_ACROSS_XZ, false, 0, 255, 0, 0, 0, 0, false,
     false},
    {"emitter_2", nullptr, STEP_EMITTER, true, SPAWN_BACK_RANDOM_Z, true, 0, 255, 0, 0, 0, 0, false,
     false},
    {"explosion_2", nullptr, STEP_BURST, false, SPAWN_STILL, false, 0, 127, 0, 0, 0, 0, false,
     false},
    {"explosion_3", nullptr, STEP_BURST, false, SPAWN_STILL, false, 4, 100, 0, 0, 0, 0, false,
     false},
    {"explosion_4", nullptr, STEP_IMPLOSION, false, SPAWN_STILL, false, 3, 255, 8, 40, 140, 75,
     true, false},
    {"emitter_2", nullptr, STEP_EMITTER, true, SPAWN_BACK, true, 0, 255, 0, 0, 0, 0, false, false},
    {"emitter_4", nullptr, STEP_EMITTER, true, SPAWN_STILL, true, 0, 255, 0, 0, 0, 0, false, false},
    {"explosion_0", nullptr, STEP_FALLING_BURST, false, SPAWN_STILL, false, 0, 255, 0, 0, 0, 0,
     false, false},
    {"explosion_5", nullptr, STEP_BURST, false, SPAWN_STILL, false, 0, 255, 0, 0, 0, 0, false,
     false},
    {"explosion_6", nullptr, STEP_BURST, false, SPAWN_STILL, false, 0, 255, 0, 0, 0, 0, false,
     false},
};
// Types outside 0..14 read no section of their own and are not stepped.
constexpr SEffectType NO_EFFECT_TYPE = {"",  nullptr, STEP_NONE, false, SPAWN_STILL, false, 0,
                                        255, 0,       0,         0,     0,           false, false};

float Now()
{
    return float(DXUTTimer(TIMER_GETABSOLUTETIME));
}

// A uniform value in 0..1 from the runtime's generator.
float Random01()
{
    return float(std::rand()) / 32767.0f;
}

// The unit vector; a zero vector stays zero.
void Normalise(float& x, float& y, float& z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length > 0)
    {
        x /= length;
        y /= length;
        z /= length;
    }
}

SParticle& At(SPtrListNode* node)
{
    return *static_cast<SParticle*>(node->item);
}

void Move(SParticle& p, float by)
{
    p.x += by * p.dx;
    p.y += by * p.dy;
    p.z += by * p.dz;
}

// alpha must be at most 255, which AlphaByte ensures. Colour 0xFF336699 with alpha 0x80 gives
// 0x80336699.
D3DCOLOR WithAlpha(D3DCOLOR colour, DWORD alpha)
{
    return (colour & RGB_MASK) | (alpha << 24);
}

} // namespace

// A type out of range gets the entry with STEP_NONE, so callers can use the result without a check
// and Update does nothing for it.
const SEffectType& EffectType(int type)
{
    return type >= 0 && type < EXPLOSION_TYPE_COUNT ? EFFECT_TYPES[type] : NO_EFFECT_TYPE;
}

CExplosion::CExplosion()
    : position(0, 0, 0), secondPoint(0, 0, 0), direction(0, 1, 0), yaw(0), pitch(0), roll(0),
      colour(0), spawnInterval(0), startTime(0), lastSpawnTime(0), life(0), speed1(0), speed2(0),
      scale(0), startSize(0), endSize(0), gravity(0), k1(0), k2(0), type(0), maxParticles(0),
      texture(0), side(1), trailFlag(0)
{
    // count belongs to the base class, so it cannot stand in the initialiser list.
    count = 0;
}

void CExplosion::ReadSection(int kind, int picture)
{
    const SEffectType& t = EffectType(kind);
    const bool emitter = t.emitter;
    const char* section = picture == 2 && t.sectionWithTexture2 ? t.sectionWithTexture2 : t.section;
    CDataIni ini("explosions.ini");
    auto key = [&](const char* name, UINT fallback) { return ini.Int(section, name, fallback); };
    const UINT number = key("number", 20);
    speed1 = float(key("speed_1", 100));
    speed2 = float(key("speed_2", 50));
    startSize = float(key("start_size", 10));
    endSize = float(key("end_size", 1));
    life = float(key("time_live", emitter ? 6 : 1)) * 0.1f;
    if (emitter)
        spawnInterval = float(key("time_generate", 3)) * 0.01f;
    gravity = float(key("gravity", 5)) * 0.1f;
    if (!emitter)
        scale = float(key("scale", 4)) * 0.1f;
    k1 = float(key("k_1", 25)) * 0.1f;
    k2 = float(key("k_2", 25)) * 0.1f;
    // The number caps the live particles of an emitter, whose count grows as it spawns, and must
    // fit a byte to be kept whole. For the others it is the count made at the start. One above the
    // maximum, or a negative one, which wraps to a huge unsigned value, becomes 0, and
    // CreateVertexBuffer then refuses the effect.
    if (emitter)
        maxParticles = BYTE(number);
    else
        count = number > UINT(EXPLOSION_POINTS_MAX) ? 0 : int(number);
}

void CExplosion::MakeBurstParticle(int i, D3DCOLOR given)
{
    const SEffectType& t = EffectType(type);
    // Particles of one burst are made within the same few milliseconds, so the index goes into the
    // seed to tell them apart. This reseeds the runtime's shared generator.
    srand(timeGetTime() * DWORD(i) * 1000u);
    SParticle p = {};
    p.colour = given & RGB_MASK;
    const float a = Random01() * TWO_PI;
    const float b = Random01() * SPREAD_ANGLE;
    const float c = Random01();
    p.dx = std::cos(a);
    p.dy = std::sin(a);
    // The index decides the group. With a count of 20, particles 0 to 4 are small and use k2, 5 to
    // 19 are three times as large and use k1, and in a hot-core type 5 to 12 are recoloured and
    // larger still. In both groups dz is 0 or negative, since cos(b) stays positive up to 0.4 pi.
    if (float(i) < float(count) * 0.25f)
    {
        p.size = startSize;
        p.dz = -(c * std::cos(b) * k2);
    }
    else
    {
        p.size = startSize * 3;
        p.dz = -(c * std::cos(b) * k1);
        if (t.hotCore && float(i) < float(count) * 0.65f)
        {
            p.colour = HOT_CORE_BORN;
            p.size = startSize * 3.5f;
        }
    }
    Normalise(p.dx, p.dy, p.dz);
    // The direction has unit length by now, so the particle starts exactly this far from the
    // centre. Types with both radii at 0 start at the centre itself.
    const float radius = i < count / 4 ? t.innerRadius : t.outerRadius;
    p.x = p.dx * radius;
    p.y = p.dy * radius;
    p.z = p.dz * radius;
    // Keeps count equal to the length of the list, which the group limits of the update steps rely
    // on.
    if (!AddPoint(p))
        count--;
}

bool CExplosion::InitExplosion(IDirect3DDevice9*, float x, float y, float z, D3DCOLOR given,
                               int kind, int picture)
{
    // Stored before the particles are made, because MakeBurstParticle looks up its settings
    // through type.
    type = BYTE(kind);
    texture = BYTE(picture);
    ReadSection(kind, picture);
    if (!CreateVertexBuffer(count))
        return false;
    // The loop needs its own copy, as MakeBurstParticle lowers count when a point cannot be added.
    const int made = count;
    for (int i = 0; i < made; i++)
        MakeBurstParticle(i, given);
    startTime = Now();
    position = D3DXVECTOR3(x, y, z);
    return true;
}

// Makes no particles, only a buffer with room for the most that can live at once; UpdateEmitter
// adds them later. lastSpawnTime is left alone, so in a new object it is 0 and the first particle
// does not wait for an interval counted from here.
bool CExplosion::StartEmitter(float x, float y, float z, D3DCOLOR given, int kind, int picture)
{
    type = BYTE(kind);
    texture = BYTE(picture);
    ReadSection(kind, picture);
    if (!CreateVertexBuffer(maxParticles))
        return false;
    startTime = Now();
    position = D3DXVECTOR3(x, y, z);
    colour = given;
    return true;
}

bool CExplosion::InitEmitter(IDirect3DDevice9*, float x, float y, float z, D3DCOLOR given, int kind,
                             int picture)
{
    direction = D3DXVECTOR3(0, 1, 0);
    return StartEmitter(x, y, z, given, kind, picture);
}

bool CExplosion::InitDirectedEmitter(IDirect3DDevice9*, float x, float y, float z, float dx,
                                     float dy, float dz, D3DCOLOR given, int kind, int picture)
{
    direction = D3DXVECTOR3(dx, dy, dz);
    return StartEmitter(x, y, z, given, kind, picture);
}

bool CExplosion::InitTrailEmitter(IDirect3DDevice9*, const D3DXVECTOR3& at,
                                  const D3DXVECTOR3& second, const D3DXVECTOR3& towards, BYTE flag,
                                  D3DCOLOR given, int kind, int picture)
{
    direction = towards;
    Normalise(direction.x, direction.y, direction.z);
    secondPoint = second;
    if (!StartEmitter(at.x, at.y, at.z, given, kind, picture))
        return false;
    if (kind == EMITTER_TRAIL || kind == EMITTER_SMOKE_TRAIL)
    {
        // An x of exactly 0 counts as the positive side.
        side = at.x < 0 ? -1.0f : 1.0f;
        trailFlag = flag;
        // Has to follow StartEmitter, which reads life from the file again: 0.6 seconds become
        // 0.9.
        life *= 1.5f;
    }
    return true;
}

// Not limited to 1: once the life is over, 1 - f turns negative and AlphaByte makes the particles
// that fade out fully transparent.
float CExplosion::Fraction(float now) const
{
    return (now - startTime) / life;
}

// The whole burst ages together. For sizes 10 to 1 and an alpha scale of 255, f = 0.25 gives size
// 7.75 and alpha 191.
void CExplosion::UpdateBurst(float dt)
{
    const SEffectType& t = EffectType(type);
    roll += t.rollRate * dt;
    const float f = Fraction(Now());
    const float s = startSize + f * (endSize - startSize);
    const DWORD alpha = AlphaByte((1 - f) * t.alphaScale);
    // Counted from 1, unlike the index in MakeBurstParticle: with 20 particles the first nine take
    // the scaled size, gravity and speed2, the other eleven speed1.
    int n = 1;
    for (SPtrListNode* node = points.head; node; node = node->next, n++)
    {
        SParticle& p = At(node);
        if (n < count / 2)
        {
            p.size = s * scale;
            p.dz += dt * gravity;
            Move(p, dt * speed2);
        }
        else
        {
            p.size = s;
            Move(p, dt * speed1);
        }
        // Gravity was added to the direction, so restoring unit length lets it bend the path
        // without making the particle faster.
        Normalise(p.dx, p.dy, p.dz);
        const bool hot = t.hotCore && float(n) < float(count) * 0.65f;
        p.colour = hot ? HOT_CORE_GLOW | (alpha << 24) : WithAlpha(p.colour, alpha);
    }
}

void CExplosion::UpdateFallingBurst(float dt)
{
    const float f = Fraction(Now());
    const float s = startSize + f * (endSize - startSize);
    const DWORD alpha = AlphaByte((1 - f) * EffectType(type).alphaScale);
    for (SPtrListNode* node = points.head; node; node = node->next)
    {
        SParticle& p = At(node);
        p.size = s;
        p.dz += dt * gravity;
        Move(p, dt * speed2);
        p.colour = WithAlpha(p.colour, alpha);
        Normalise(p.dx, p.dy, p.dz);
    }
}

// Runs the particles back along the outward direction they were born with, by giving Move a
// negative distance at half speed. The direction is not normalised here, so gravity adds up in the
// dz of the inner group.
void CExplosion::UpdateImplosion(float dt)
{
    const SEffectType& t = EffectType(type);
    roll += t.rollRate * dt;
    const float f = Fraction(Now());
    const float s = startSize + f * (endSize - startSize);
    const float shown = t.fadesIn ? f : 1 - f;
    // With outer alpha 140 and inner alpha 75, f = 0.5 gives 70 and 37, whether the type fades in
    // or out.
    const DWORD outer = AlphaByte(t.outerAlpha * shown);
    const DWORD inner = AlphaByte(t.innerAlpha * shown);
    int n = 1;
    for (SPtrListNode* node = points.head; node; node = node->next, n++)
    {
        SParticle& p = At(node);
        if (n < count / 4)
        {
            p.size = s * scale;
            p.colour = WithAlpha(p.colour, inner);
            p.dz += dt * gravity;
            Move(p, -dt * speed2 * 0.5f);
        }
        else
        {
            p.size = s;
            p.colour = WithAlpha(p.colour, outer);
            Move(p, -dt * speed1 * 0.5f);
        }
    }
}

bool CExplosion::SpawnParticle(float now)
{
    const SEffectType& t = EffectType(type);
    // Raised before seeding so that the first particle does not multiply the seed by 0, and taken
    // back below if the point cannot be added.
    count++;
    srand(timeGetTime() * DWORD(count) * 1000u);
    SParticle p = {};
    p.x = position.x;
    p.y = position.y;
    p.z = position.z;
    p.size = startSize;
    p.colour = colour | 0xFF000000;
    p.birthTime = now;
    if (t.spawn == SPAWN_BACK_RANDOM_Z)
    {
        const float d = Random01() * TWO_PI;
        p.dx = -direction.x;
        p.dy = -direction.y;
        p.dz = std::sin(d);
    }
    else
    {
        const float a = Random01() * TWO_PI;
        const float b = Random01() * SPREAD_ANGLE;
        // Only the two across types draw a third random value. SPAWN_STILL leaves the direction at
        // zero, which Normalise keeps, so Move never shifts such a particle.
        const float c = t.spawn == SPAWN_ACROSS_XY || t.spawn == SPAWN_ACROSS_XZ ? Random01() : 0;
        const float across = -(c * std::cos(b) * k1);
        if (t.spawn == SPAWN_ACROSS_XY)
        {
            p.dx = std::cos(a);
            p.dy = std::sin(a);
            p.dz = across;
        }
        else if (t.spawn == SPAWN_ACROSS_XZ)
        {
            p.dx = std::cos(a);
            p.dy = across;
            p.dz = std::sin(a);
        }
        else if (t.spawn == SPAWN_BACK)
        {
            p.dx = -direction.x;
            p.dy = -direction.y;
            p.dz = -direction.z;
        }
    }
    Normalise(p.dx, p.dy, p.dz);
    if (!AddPoint(p))
    {
        count--;
        return false;
    }
    // Reached only on success, so a failed spawn is tried again at the next update instead of an
    // interval later.
    lastSpawnTime = now;
    return true;
}

void CExplosion::UpdateEmitter(float dt)
{
    const SEffectType& t = EffectType(type);
    const float now = Now();
    if (!Stopped())
        startTime = now;
    // A negative startTime ends the spawning of a lingering type while its remaining particles age
    // out below.
    const bool spawning = !(t.lingers && startTime < 0);
    // At most one particle is added per call, however many intervals have passed. The limit on
    // count keeps the list within the buffer made by StartEmitter.
    if (spawning && now - lastSpawnTime > spawnInterval && count < int(maxParticles))
        SpawnParticle(now);

    SPtrListNode* node = points.head;
    while (node)
    {
        // Read before Remove can take the node away.
        SPtrListNode* next = node->next;
        SParticle& p = At(node);
        const float age = now - p.birthTime;
        if (age > life)
        {
            points.Remove(node);
            if (count > 0)
                count--;
            if (count == 0)
                return;
        }
        else
        {
            Move(p, dt * speed1);
            p.size = startSize + age / life * (endSize - startSize);
            // Each particle fades by its own age: halfway through its life it has alpha 127, or 63
            // in a lingering type.
            DWORD alpha = AlphaByte((1 - age / life) * 255);
            if (t.lingers)
                alpha /= 2;
            p.colour = WithAlpha(p.colour, alpha);
        }
        node = next;
    }
}

void CExplosion::Update(float dt)
{
    switch (EffectType(type).step)
    {
    case STEP_BURST:
        UpdateBurst(dt);
        break;
    case STEP_FALLING_BURST:
        UpdateFallingBurst(dt);
        break;
    case STEP_IMPLOSION:
        UpdateImplosion(dt);
        break;
    case STEP_EMITTER:
        UpdateEmitter(dt);
        break;
    case STEP_NONE:
        break;
    }
}

bool CExplosion::Render(IDirect3DDevice9* device)
{
    D3DXMATRIX rotation, translation, scene;
    D3DXMatrixRotationYawPitchRoll(&rotation, yaw, pitch, roll);
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    SceneRotation(&scene);
    // The leftmost matrix applies first: the effect turns about its own centre, moves to its
    // position and then turns with the scene. The sprite states are not set here, so the caller
    // sets them before this draw.
    const D3DXMATRIX world = rotation * translation * scene;
    return DrawPoints(device, world);
}
