// The bat's shots: rockets, shells, bullets, mills, the bomber with its bombs, the Wave line, the
// ion beam and the supply airplane with its crates. Their flight, their hits on mixers and blocks
// and their removal; the emitters of the own pool that travel with them.
#include "game/machine_shots.h"

#include "editor/editor.h"
#include "engine/animation.h"
#include "engine/appstate.h"
#include "engine/sound.h"
#include "fx/explosions.h"
#include "fx/splinters.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/mixers.h"

#include <cmath>
#include <numbers>

namespace
{

constexpr float PI = std::numbers::pi_v<float>;
constexpr int NO_SOUND = -1;
constexpr int SOUND_BREAK_SHOT = 0; // a bullet leaves the field
constexpr int SOUND_IMPACT = 21;    // other shots at a wall, a bomb on the plane

constexpr D3DCOLOR BURST_COLOUR = 0xFFFF4400;
constexpr D3DCOLOR SHELL_SPLINTERS = 0xFFBBFFFF;
constexpr D3DCOLOR BOMB_SPARKS = 0xFF00FFFF;
constexpr D3DCOLOR BOMB_SPLINTERS = 0xFFFFAA00;

constexpr float AIRPLANE_REACH = 350; // from the origin
constexpr float BOMB_INTERVAL = 0.45f;
constexpr float CRATE_INTERVAL = 0.6f;
constexpr int CRATES_MAX = 2;
constexpr float MILL_TURN = 1.85f;
constexpr float MILL_BOTTOM = -141;
constexpr float LINE_ACCELERATION = 1000;
constexpr int LINE_BLOCKS_DONE = 20; // a line that hit more has done its work
constexpr float BEAM_TOP = 3;

const SShotFacts SHOT_FACTS[] = {
    {75, 4, 18, true, 0},              // rocket
    {150, 2, 19, true, 0},             // shell
    {200, 2, NO_SOUND, true, 0},       // bullet
    {150, 6, 10, false, 3},            // mill
    {50, 30, 29, false, 8},            // bomber
    {40, 3, 30, false, 8},             // bomb
    {0, 3, 15, true, 0},               // Wave line
    {80, 30, 28, false, 10},           // supply airplane
    {1500, 3, 34, false, SHOT_UP_TO_Z} // ion beam
};

// Rockets, shells, bullets and lines end at the side and top walls.
void ExitAtWalls(SShot& shot, SShotStep& step)
{
    if (!ShotFacts(shot.kind).endsAtWalls)
        return;
    const float s = shot.radius;
    if (!(shot.y > g_field.top - s || shot.x > g_field.halfWidth - s ||
          shot.x < s - g_field.halfWidth))
        return;
    g_sound.Play(shot.kind == SHOT_BULLET ? SOUND_BREAK_SHOT : SOUND_IMPACT, false, true);
    KillShot(shot, step);
    if (shot.kind == SHOT_LINE)
        return;
    ShotBurst(shot.x, shot.y, shot.z, BURST_COLOUR, 0, 0);
    if (shot.kind == SHOT_BULLET)
        ShotSplinters(shot.x, shot.y, shot.z, BURST_COLOUR, 2);
    else
        ShotSplinters(shot.x, shot.y, shot.z, SHELL_SPLINTERS, 3);
}

void TurnMill(SShot& shot, float dt, SShotStep& step)
{
    if (shot.y > 0.8f * g_field.top)
    {
        TurnAside(shot.dirX, shot.dirY, MILL_TURN * dt * shot.mode);
        NormaliseDirection(shot);
    }
    if (shot.y < MILL_BOTTOM)
    {
        KillShot(shot, step);
        step.trailStops += 2;
    }
}

bool OverField(const SShot& shot)
{
    const float h = shot.radius / 2;
    return shot.x + h < g_field.halfWidth && shot.x - h > -g_field.halfWidth &&
           shot.y + h < g_field.top && shot.y - shot.radius > -g_field.top;
}

// A crate of the supply airplane under it, with a bonus drawn by groups: weapons and balls
// often, the specials never, the Next as a machine gun.
void DropCrate(const SShot& shot)
{
    CBlock* crate = g_blockField.AddCrate(shot.x, shot.y);
    crate->bonus = CrateBonusKind(timeGetTime());
}

void FlyAirplane(CMachine& m, SShot& shot, float dt, SShotStep& step)
{
    const D3DXVECTOR3 at(shot.x, shot.y, shot.z);
    if (D3DXVec3Length(&at) > AIRPLANE_REACH)
    {
        KillShot(shot, step);
        if (shot.kind == SHOT_AIRPLANE)
            step.trailStops += 2;
    }
    if (shot.dirX != 0 && shot.dirY != 0)
        shot.mode = shot.dirX > 0 ? 1.0f : -1.0f;
    NormaliseDirection(shot);
    if (!OverField(shot))
        return;
    shot.dropTimer += dt;
    if (shot.kind == SHOT_AIRPLANE)
    {
        if (shot.dropTimer > BOMB_INTERVAL)
        {
            shot.dropTimer = 0;
            m.AddShot(D3DXVECTOR3(BombHeading(shot), 0, 1), D3DXVECTOR3(shot.x, shot.y, shot.z + 6),
                      SHOT_BOMB);
        }
    }
    else if (shot.dropTimer > CRATE_INTERVAL && shot.y >= -1.5f * float(g_editor.fieldHeight) &&
             shot.cratesDropped < CRATES_MAX)
    {
        shot.cratesDropped++;
        shot.dropTimer = 0;
        DropCrate(shot);
    }
}

void FallBomb(SShot& shot, float dt, SShotStep& step)
{
    shot.appear = std::fmin(1.0f, shot.appear + 2 * dt);
    if (shot.z < -1)
        return;
    g_sound.Play(SOUND_IMPACT, false, true);
    KillShot(shot, step);
    ShotBurst(shot.x, shot.y, shot.z, BURST_COLOUR, 0, 0);
    ShotBurst(shot.x, shot.y, shot.z, BOMB_SPARKS, 1, 2);
    ShotSplinters(shot.x, shot.y, shot.z, BOMB_SPLINTERS, 4);
}

void SweepLine(const CMachine& m, SShot& shot, float dt, SShotStep& step)
{
    PingPong(shot.pulse1Direction, 0, 0.7f, 3.5f, shot.pulse1, dt);
    shot.speed += LINE_ACCELERATION * dt;
    if (shot.y >= m.y + 20 && shot.pulse1 <= 0.01f)
    {
        if (shot.mode == 1 && shot.blocksHit > LINE_BLOCKS_DONE)
            KillShot(shot, step);
        else
            shot.mode = -1;
    }
}

void PulseBeam(SShot& shot, float dt, SShotStep& step)
{
    PingPong(shot.pulse1Direction, 0, 0.9f, 3, shot.pulse1, dt);
    PingPong(shot.pulse2Direction, 0, 0.55f, 1.25f, shot.pulse2, dt);
    shot.pulse1 = std::fmin(1.0f, std::fmax(0.0f, shot.pulse1));
    shot.pulse2 = std::fmin(1.0f, std::fmax(0.0f, shot.pulse2));
    if (shot.pulse1 == 0)
        shot.mode = 1;
    if (shot.pulse2 == 0)
        shot.mode = 0;
    shot.roll += dt;
    if (shot.z > BEAM_TOP)
    {
        shot.z = BEAM_TOP;
        shot.speed = 0;
    }
    if (shot.mode == 0)
        KillShot(shot, step);
}

void KindBehaviour(CMachine& m, SShot& shot, float dt, SShotStep& step)
{
    switch (shot.kind)
    {
    case SHOT_MILL:
        TurnMill(shot, dt, step);
        break;
    case SHOT_AIRPLANE:
    case SHOT_AIRPLANE_1:
        FlyAirplane(m, shot, dt, step);
        break;
    case SHOT_BOMB:
        FallBomb(shot, dt, step);
        break;
    case SHOT_LINE:
        SweepLine(m, shot, dt, step);
        break;
    case SHOT_BEAM:
        PulseBeam(shot, dt, step);
        break;
    default:
        break;
    }
}

void KillMixer(SMixer& mixer, SShotStep& step)
{
    mixer.alive = 0;
    ShotBurst(mixer.x, mixer.y, mixer.z, MIXER_EXPLOSION, 0, 0);
    g_sound.Play(SOUND_MIXER_HIT, false, true);
    step.mixersKilled++;
}

// A line kills every mixer below its reach; any other shot the first living mixer it overlaps,
// and a shell or a bullet ends there.
void HitMixers(SShot& shot, SShotStep& step)
{
    for (SPtrListNode* node = g_mixers.list->head; node; node = node->next)
    {
        SMixer& mixer = *static_cast<SMixer*>(node->item);
        if (!mixer.alive)
            continue;
        if (shot.kind == SHOT_LINE && mixer.y <= shot.y + LINE_REACH)
        {
            KillMixer(mixer, step);
            continue;
        }
        if (!CirclesOverlap(shot, mixer))
            continue;
        if (shot.kind == SHOT_SHELL)
        {
            KillShot(shot, step);
            step.trailStops++;
            ShotSplinters(shot.x, shot.y, shot.z, SHELL_SPLINTERS, 3);
        }
        else if (shot.kind == SHOT_BULLET)
        {
            KillShot(shot, step);
        }
        KillMixer(mixer, step);
        return;
    }
}

// Mill trails turn with their mills above 0.4 of the top and run straight below.
void FollowMill(CExplosion& e, float dt)
{
    e.secondPoint += e.direction * 75 * dt;
    if (e.secondPoint.y <= 0.4f * g_field.top)
    {
        e.position += e.direction * 75 * dt;
        return;
    }
    TurnAside(e.direction.x, e.direction.y, MILL_TURN * dt * e.side);
    D3DXVec3Normalize(&e.direction, &e.direction);
    D3DXVECTOR3 across(e.direction.y, -e.direction.x, 0);
    D3DXVec3Normalize(&across, &across);
    e.position = e.secondPoint + (e.trailFlag ? 2.65f : -2.65f) * across;
}

// The bomber's smoke trails behind its wings, rocking with the bat's wobble.
void FollowAirplane(CExplosion& e, float wobble, float dt)
{
    e.secondPoint += e.direction * 25 * dt;
    D3DXVECTOR3 across(e.direction.y, -e.direction.x, 0);
    D3DXVec3Normalize(&across, &across);
    const float side = e.trailFlag ? 1.0f : -1.0f;
    e.position =
        e.secondPoint + side * 7.5f * across - e.direction + D3DXVECTOR3(0, 0, side * 7 * wobble);
}

bool Running(const CExplosion& e)
{
    return e.startTime > 0;
}

// The machine's own emitters follow the shots they belong to (positions are halves of world
// points); those past the field stop, and so does the flash of a shell that hit.
void MoveOwnEmitters(const CMachine& m, float dt, const SShotStep& step)
{
    for (SPtrListNode* n = m.effects.list->head; n; n = n->next)
    {
        CExplosion& e = *static_cast<CExplosion*>(n->item);
        if (e.type == EMITTER_FOUNTAIN)
            e.position.y += 37.5f * dt;
        else if (e.type == EMITTER_SPARKS && Running(e))
            e.position += e.direction * 75 * dt;
        else if (e.type == EMITTER_TRAIL && Running(e))
            FollowMill(e, dt);
        else if (e.type == EMITTER_SMOKE_TRAIL && Running(e))
            FollowAirplane(e, m.wobbleValue, dt);
        if (e.type < EMITTER_TRAIL && (e.position.y > 0.5f * g_field.top ||
                                       std::fabs(e.position.x) > 0.5f * g_field.halfWidth))
            e.startTime = EMITTER_STOPPED;
    }
    int flashes = 0;
    for (SPtrListNode* n = m.effects.list->head; n; n = n->next)
    {
        CExplosion& e = *static_cast<CExplosion*>(n->item);
        if (step.trailStops > 0 && e.type == EMITTER_SPARKS && Running(e) &&
            ++flashes == step.shellIndex)
        {
            e.startTime = EMITTER_STOPPED;
            return;
        }
        if ((e.type == EMITTER_TRAIL && e.secondPoint.y < -71) ||
            (e.type == EMITTER_SMOKE_TRAIL && D3DXVec3Length(&e.secondPoint) > 175))
            e.startTime = EMITTER_STOPPED;
    }
}

// Every shot that died in this step leaves the list.
void RemoveDeadShots(CPtrList& shots)
{
    SPtrListNode* previous = nullptr;
    for (SPtrListNode* node = shots.head; node;)
    {
        SPtrListNode* next = node->next;
        if (static_cast<SShot*>(node->item)->alive)
            previous = node;
        else
            shots.Remove(node, previous);
        node = next;
    }
}

} // namespace

void ShotBurst(float x, float y, float z, D3DCOLOR colour, int type, int texture)
{
    g_explosions.Add(g_app.device, x, y, z, colour, type, texture);
}

void ShotSplinters(float x, float y, float z, D3DCOLOR colour, int kind)
{
    g_splinters.Add(g_app.device, x, y, z, colour, 0, 0, 0, kind);
}

void KillShot(SShot& shot, SShotStep& step)
{
    shot.alive = 0;
    step.removed++;
}

void TurnAside(float& x, float& y, float k)
{
    const float dx = x, dy = y;
    x = dx + dy * k;
    y = dy - dx * k;
}

const SShotFacts& ShotFacts(int kind)
{
    return SHOT_FACTS[kind >= SHOT_ROCKET && kind <= SHOT_BEAM ? kind : SHOT_ROCKET];
}

void NormaliseDirection(SShot& shot)
{
    D3DXVECTOR3 d(shot.dirX, shot.dirY, shot.dirZ);
    D3DXVec3Normalize(&d, &d);
    shot.dirX = d.x;
    shot.dirY = d.y;
    shot.dirZ = d.z;
}

float AirplaneHeading(const SShot& shot)
{
    const float a = std::asin(std::fmax(-1.0f, std::fmin(1.0f, shot.dirY)));
    return shot.mode > 0 ? a + PI / 2 : -a - PI / 2;
}

float BombHeading(const SShot& shot)
{
    const float a = std::asin(std::fmax(-1.0f, std::fmin(1.0f, shot.dirY)));
    if (shot.dirY > 0 && shot.dirX > 0)
        return a - PI / 2;
    if (shot.dirY > 0 && shot.dirX < 0)
        return a + PI / 2;
    return AirplaneHeading(shot);
}

int CrateBonusKind(DWORD clock)
{
    // Groups of the kinds: 0 accepted one draw in two, 1 one in four, 3 one in ten, 5 always,
    // 2 never; kind 19 (group 4) becomes a machine gun.
    static const int GROUP[BONUS_KIND_COUNT] = {0, 1, 5, 5, 0, 0, 2, 1, 5, 2, 5, 2, 0, 3, 0,
                                                5, 5, 5, 5, 4, 2, 2, 5, 5, 5, 2, 5, 5, 2};
    static const int ACCEPT_BELOW[6] = {500, 250, 0, 100, 1000, 1000};
    // A clock of 0 would seed every draw alike and never end.
    const DWORD base = clock ? clock : 1;
    for (DWORD n = 1;; n++)
    {
        srand(base * n);
        const int t = rand() % BONUS_KIND_COUNT;
        const int g = rand() % 1000;
        if (t == BONUS_NEXT)
            return BONUS_MACHINE_GUN;
        if (g < ACCEPT_BELOW[GROUP[t]])
            return t;
    }
}

void CMachine::AddShot(const D3DXVECTOR3& direction, const D3DXVECTOR3& position, int kind)
{
    if (kind < SHOT_ROCKET || kind > SHOT_BEAM)
        return;
    const SShotFacts& facts = ShotFacts(kind);
    SShot* s = new SShot{};
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &direction);
    s->x = position.x;
    s->y = position.y;
    s->z = position.z;
    s->radius = facts.size;
    s->alive = 1;
    s->kind = kind;
    s->speed = facts.speed;
    s->pulse1 = s->pulse2 = 0.1f;
    s->pulse1Direction = s->pulse2Direction = 1;
    switch (kind)
    {
    case SHOT_MILL:
        s->mode = position.x >= 0 ? 1.0f : -1.0f;
        break;
    case SHOT_BOMB:
        // The bomber gives its heading as the x of the direction; the bomb lies along it.
        s->roll = direction.x;
        d = D3DXVECTOR3(0, d.y, 1);
        break;
    case SHOT_BEAM:
        s->mode = 2;
        break;
    default:
        break;
    }
    s->dirX = d.x;
    s->dirY = d.y;
    s->dirZ = d.z;
    shots->Append(new SPtrListNode{s, nullptr});
    if (facts.sound != NO_SOUND)
        g_sound.Play(facts.sound, false, true);
}

void CMachine::UpdateShots(float dt)
{
    airplaneInFlight = rocketInFlight = beamInFlight = 0;
    SShotStep step;
    for (SPtrListNode* node = shots->head; node; node = node->next)
    {
        SShot& shot = *static_cast<SShot*>(node->item);
        if (!shot.alive)
            continue;
        airplaneInFlight |= shot.kind == SHOT_AIRPLANE;
        rocketInFlight |= shot.kind == SHOT_ROCKET;
        beamInFlight |= shot.kind == SHOT_BEAM;
        if (shot.kind == SHOT_SHELL && step.trailStops == 0)
            step.shellIndex++;
        shot.x += shot.dirX * shot.speed * dt;
        shot.y += shot.dirY * shot.speed * dt;
        shot.z += shot.dirZ * shot.speed * dt;
        shot.age += dt;
        ExitAtWalls(shot, step);
        KindBehaviour(*this, shot, dt, step);
        HitMixers(shot, step);
        if (shot.alive)
            HitShotBlocks(shot, dt, step);
    }
    RemoveDeadShots(*shots);
    for (int i = 0; i < step.mixersKilled; i++)
        g_mixers.RemoveDeadMixer();
    MoveOwnEmitters(*this, dt, step);
}

void CMachine::ClearShots()
{
    shots->DeleteAll();
    effects.Clear();
}
