/*
 * Fires, moves, draws and removes the beams shot by the laser towers. CLasers::Add builds a beam
 * from the settings in laser.ini and appends it to the list; CLasers::Update steps the beams, and
 * one whose last point stands on its end calls Arrive, which makes the explosion and, at a block,
 * destroys it and drops its bonus. Arrive also raises the flags in g_laserTowers that let the
 * towers shoot again. Beams leave the list by age, and a lost ball stays until the last beam fired
 * at it has left.
 */
#include "game/lasers.h"

#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "engine/sound.h"
#include "fx/dataini.h"
#include "fx/explosions.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/lasertowers.h"
#include "platform/dxut/dxut.h"
#include "platform/win32/win32.h"

#include <cstdio>
#include <new>

namespace
{

constexpr int SOUND_LASER = 22;
constexpr D3DCOLOR BALL_HIT_COLOUR = 0xFFFF4400;
constexpr int BALL_HIT_EXPLOSION = 1, BALL_HIT_TEXTURE = 2;
constexpr int BLOCK_HIT_EXPLOSION = 0, BLOCK_HIT_TEXTURE = 0;
constexpr float AT_END = 0.001f; // squared distance of a point that has reached the end

// The keys of a beam's kind: section "config" at a lost ball, "config_1" at a block; at a block
// the colour set 1 or 2 reads the colour keys with "_1" or "_2" after them.
struct SLaserSettings
{
    int number;
    float speed, spacing, startSize, endSize, life;
    D3DXCOLOR startColour, endColour;
};

float Now()
{
    return float(DXUTTimer(TIMER_GETABSOLUTETIME));
}

float LengthSq(const D3DXVECTOR3& v)
{
    return D3DXVec3LengthSq(&v);
}

SLaserSettings ReadSettings(bool atBlock, int colourSet)
{
    const CDataIni ini("laser.ini");
    const char* section = atBlock ? "config_1" : "config";
    const char* suffix = atBlock && colourSet == 1 ? "_1" : atBlock && colourSet == 2 ? "_2" : "";
    auto key = [&](const char* name, UINT fallback) { return ini.Int(section, name, fallback); };
    char startKey[32], endKey[32];
    std::snprintf(startKey, sizeof(startKey), "start_color%s", suffix);
    std::snprintf(endKey, sizeof(endKey), "end_color%s", suffix);

    SLaserSettings s;
    s.number = (int)key("number", 20);
    // Speed and life are given in tenths: the defaults 100 and 6 become a speed of 10 and a life
    // of 0.6 seconds.
    s.speed = (float)key("speed", 100) * 0.1f;
    s.spacing = (float)key("distance", 1);
    s.startSize = (float)key("start_size", 10);
    s.endSize = (float)key("end_size", 5);
    s.startColour = D3DXCOLOR((DWORD)key(startKey, 0xFFFFFF00));
    s.endColour = D3DXCOLOR((DWORD)key(endKey, 0xFFFF0000));
    s.life = (float)key("time_live", 6) * 0.1f;
    return s;
}

const SParticle* LastPoint(const CPtrList& points)
{
    SPtrListNode* n = points.head;
    while (n && n->next)
        n = n->next;
    return n ? static_cast<const SParticle*>(n->item) : nullptr;
}

} // namespace

// Compares addresses only and never reads the block, so the pointer may belong to a block that no
// longer exists. Null, or a field without a list, gives false.
bool InBlockField(const CBlock* block)
{
    if (!block || !g_blockField.blocks)
        return false;
    for (SPtrListNode* n = g_blockField.blocks->head; n; n = n->next)
        if (n->item == block)
            return true;
    return false;
}

// A beam that loses its target here keeps atBlock set, so Arrive still treats it as a beam at a
// block and ends it without an explosion or a bonus.
void ForgetBlock(const CBlock* block)
{
    if (g_lasers.list)
        for (SPtrListNode* n = g_lasers.list->head; n; n = n->next)
        {
            CLaser& l = *static_cast<CLaser*>(n->item);
            if (!block || l.target == block)
                l.target = nullptr;
        }
    for (CBlock*& t : g_laserTowers.targets)
        if (!block || t == block)
            t = nullptr;
}

bool CLaser::Init(IDirect3DDevice9* device, float sx, float sy, float sz, float ex, float ey,
                  float ez, CBlock* targetBlock, int colourSet)
{
    atBlock = targetBlock != nullptr;
    const SLaserSettings s = ReadSettings(atBlock, colourSet);
    startColour = s.startColour;
    endColour = s.endColour;
    life = s.life;
    speed = s.speed;
    spacing = s.spacing;
    startSize = s.startSize;
    endSize = s.endSize;
    count = s.number > LASER_POINTS_MAX ? 0 : s.number;
    if (!CreateVertexBuffer(device, count))
    {
        count = 0;
        return false;
    }

    // The points stand at the muzzle's world position.
    for (int i = 0; i < count; i++)
    {
        // t stops short of 1, so the end values are approached but not reached: with 20 points and
        // sizes 10 to 5 the last point has t = 0.95 and size 5.25.
        const float t = (float)i / (float)count;
        SParticle p = {};
        p.x = sx;
        p.y = sy;
        p.z = sz;
        p.colour = GradeColour(startColour, endColour, t);
        p.size = startSize + t * (endSize - startSize);
        if (!AddPoint(p))
        {
            ReleaseAll();
            return false;
        }
    }

    startTime = Now();
    head = D3DXVECTOR3(0, 0, 0);
    start = D3DXVECTOR3(sx, sy, sz);
    end = D3DXVECTOR3(ex - sx, ey - sy, ez - sz);
    D3DXVec3Normalize(&direction, &end);
    target = targetBlock;
    ball = nullptr;
    g_sound.Play(SOUND_LASER, false, true);
    return true;
}

void CLaser::MoveHead(float dt)
{
    if (LengthSq(start - end) <= LengthSq(start - head))
        head = end;
    else
        head += dt * speed * direction;
}

void CLaser::MoveChain(float dt)
{
    const bool headAtEnd = LengthSq(head - end) <= AT_END;
    const float endSq = LengthSq(end);
    const SParticle* before = nullptr;
    for (SPtrListNode* n = points.head; n; n = n->next)
    {
        SParticle& p = *static_cast<SParticle*>(n->item);
        if (!before)
        {
            p.x = head.x;
            p.y = head.y;
            p.z = head.z;
            before = &p;
            continue;
        }
        D3DXVECTOR3 c;
        if (headAtEnd)
            c = D3DXVECTOR3(before->x, before->y, before->z) - spacing * direction;
        else
        {
            c = D3DXVECTOR3(p.x, p.y, p.z) + dt * speed * direction;
            if (LengthSq(c) > LengthSq(head))
                c = end;
        }
        // A point at least as far from the end as the muzzle is goes back to the muzzle, so the
        // chain does not stick out behind its start. With the head at the end, 15 units away, and
        // spacing 1, that holds from the sixteenth point on.
        if (!(LengthSq(end - c) < endSq))
            c = D3DXVECTOR3(0, 0, 0);
        p.x = c.x;
        p.y = c.y;
        p.z = c.z;
        before = &p;
    }
}

// Can run in several steps before RemoveExpired takes the beam, so the block part must work only
// once: the first arrival clears target, and later ones stop at InBlockField.
void CLaser::Arrive()
{
    startTime = Now() - life - 1.0f; // counts as expired from now on
    if (!atBlock)
    {
        const D3DXVECTOR3 at = start + end;
        g_explosions.Add(g_app.device, at.x, at.y, at.z, BALL_HIT_COLOUR, BALL_HIT_EXPLOSION,
                         BALL_HIT_TEXTURE);
        // Lets the towers look for a further lost ball; CLaserTowers::Update drops the flag when
        // there is none.
        g_laserTowers.lostBall = 1;
        return;
    }
    // Firing at a block used up the one allowed shot. It is given back before the target is
    // checked, so a beam whose block has gone meanwhile does not silence the towers.
    if (g_laserTowers.timeLeft > 0)
        g_laserTowers.active = 1;
    CBlock* hit = target;
    target = nullptr;
    if (!InBlockField(hit))
        return;
    CBlock& b = *hit;
    // Position, colour and bonus are read while the block is still in the field;
    // RemoveDestroyedBlock comes last because the block must not be used after it.
    b.hitPoints = 0;
    const D3DXVECTOR3 at = b.position;
    g_explosions.Add(g_app.device, at.x, at.y, at.z, b.colour, BLOCK_HIT_EXPLOSION,
                     BLOCK_HIT_TEXTURE);
    g_bonuses.Drop(g_app.device, at.x, at.y, at.z, b.bonus, false);
    g_blockField.RemoveDestroyedBlock();
}

void CLaser::Update(float dt)
{
    // The head moves first because MoveChain puts the first point on it and compares the others
    // with it. A beam without points never arrives; it goes when its life is over.
    MoveHead(dt);
    MoveChain(dt);
    const SParticle* last = LastPoint(points);
    if (last && LengthSq(D3DXVECTOR3(last->x, last->y, last->z) - end) <= AT_END)
        Arrive();
}

bool CLaser::Render(IDirect3DDevice9* device)
{
    D3DXMATRIX translation, scene;
    // The points are stepped as offsets from the muzzle, so the start is added first and the
    // scene's rotation applied after it.
    D3DXMatrixTranslation(&translation, start.x, start.y, start.z);
    SceneRotation(&scene);
    const D3DXMATRIX world = translation * scene;
    return DrawPoints(device, world);
}

CLasers::CLasers()
{
    colourSet = 0;
    count = 0;
    list = new CPtrList;
}

CLasers::~CLasers()
{
    Clear();
    delete list;
    list = nullptr;
}

bool CLasers::Create(IDirect3DDevice9*)
{
    return true;
}

bool CLasers::Add(IDirect3DDevice9* device, float sx, float sy, float sz, float ex, float ey,
                  float ez, CBlock* target, const SBall* ball)
{
    CLaser* laser = new (std::nothrow) CLaser;
    SPtrListNode* node = laser ? new (std::nothrow) SPtrListNode{laser, nullptr} : nullptr;
    if (!node || !laser->Init(device, sx, sy, sz, ex, ey, ez, target, colourSet))
    {
        delete node;
        delete laser;
        ReportFailedEffect();
        return false;
    }
    laser->ball = target ? nullptr : ball;
    list->Append(node);
    count++;
    return true;
}

void CLasers::Update(float dt)
{
    for (SPtrListNode* n = list->head; n; n = n->next)
        static_cast<CLaser*>(n->item)->Update(dt);
    RemoveExpired();
}

bool CLasers::AimedAt(const SBall* ball) const
{
    return BeamAt(ball, nullptr);
}

bool CLasers::BeamAt(const SBall* ball, const CLaser* other) const
{
    for (SPtrListNode* n = list->head; n; n = n->next)
    {
        const CLaser* l = static_cast<const CLaser*>(n->item);
        if (l != other && !l->atBlock && l->ball == ball)
            return true;
    }
    return false;
}

// Removes at most one beam per call. When a pair at a lost ball expires together, the first goes
// while BeamAt still finds the second, so the ball stays; the next step removes the second beam
// and the ball with it.
void CLasers::RemoveExpired()
{
    const float now = Now();
    SPtrListNode* node = list->head;
    for (; node; node = node->next)
    {
        const CLaser* l = static_cast<const CLaser*>(node->item);
        if (now - l->startTime > l->life)
            break;
    }
    if (!node)
        return;
    CLaser* laser = static_cast<CLaser*>(node->item);
    // The lost ball goes with the last beam fired at it.
    if (!laser->atBlock && !BeamAt(laser->ball, laser))
        g_balls.RemoveLostBall(laser->ball);
    laser->ReleaseAll();
    list->Remove(node);
    if (count > 0)
        count--;
}

bool CLasers::Render(IDirect3DDevice9* device)
{
    if (!device)
        return true;
    SetPointSpriteStates(device);
    device->SetTexture(0, g_font.sprites[0]);

    for (SPtrListNode* n = list->head; n; n = n->next)
        static_cast<CLaser*>(n->item)->Render(device);

    RestorePointSpriteStates(device);
    return true;
}

// Unlike RemoveExpired, this takes no lost ball out of g_balls. The list object itself stays for
// later beams.
bool CLasers::Clear()
{
    if (!list)
        return true;
    for (SPtrListNode* n = list->head; n; n = n->next)
        static_cast<CLaser*>(n->item)->ReleaseAll();
    list->DeleteAll();
    count = 0;
    return true;
}

bool CLasers::Release()
{
    return Clear();
}
