/*
 * Keeps the bonuses of the field and of the help pages in one list and moves them from falling
 * through shrinking to dead. Add sets up a bonus with the catch box of its kind; Update animates
 * every entry, removes those that died in the step and, outside the shown pages, runs two clocks
 * that drop Next bonuses and send the supply airplane. The clocks depend on shared state: the
 * block field's count of required blocks, the ball list and the game's event timer. Release
 * deletes the list and leaves it null, after which Add and Update do nothing.
 */
#include "game/bonuses.h"

#include "engine/animation.h"
#include "engine/appstate.h"
#include "engine/material.h"
#include "fx/dataini.h"
#include "fx/explosions.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace
{

constexpr float PI = std::numbers::pi_v<float>;

// Which catch box a kind takes: the wide one (h_2, w_2) or the tall one (h_1, w_1).
enum ECatchGroup
{
    // Without the ini file the wide box has half sizes of 2.5 in height and 6.0 in width, the tall
    // one 4.0 and 4.5.
    CATCH_WIDE,
    CATCH_TALL,
};

// The catch box of each kind.
const ECatchGroup CATCH_GROUPS[BONUS_KIND_COUNT] = {
    CATCH_WIDE, CATCH_WIDE, CATCH_WIDE, CATCH_WIDE, CATCH_TALL, CATCH_TALL, // Missile..Gun
    CATCH_TALL, CATCH_TALL, CATCH_TALL, CATCH_TALL, CATCH_TALL, CATCH_TALL, // S.Ball..Sp. Down
    CATCH_TALL, CATCH_WIDE, CATCH_WIDE, CATCH_TALL, CATCH_TALL, CATCH_WIDE, // Bomber..Mills
    CATCH_TALL, CATCH_TALL, CATCH_WIDE, CATCH_WIDE, CATCH_WIDE, CATCH_TALL, // S +1000..S +2000
    CATCH_TALL, CATCH_TALL, CATCH_WIDE, CATCH_WIDE, CATCH_WIDE,             // S +3000..Battery
};

// Opaque colours, alpha first. The place in the array is the index in materials, so reordering
// them recolours whatever uses those indices.
const D3DCOLOR MATERIAL_COLOURS[BONUS_MATERIAL_COUNT] = {
    0xFFFFFFBB, 0xFFFFFF00, 0xFFFFBB00, 0xFFFF0000, 0xFF0000FF, 0xFF00FFFF, 0xFF00DDFF, 0xFF0066FF,
    0xFF00BBFF, 0xFF00FF00, 0xFF00BB00, 0xFF00DD00, 0xFFBBBBBB, 0xFF888888, 0xFF444444, 0xFFFFFFFF,
};

constexpr int HOPS = 9;
constexpr float NEXT_BONUS_INTERVAL = 10.0f;

// "bonuses.ini" [options] in the data folder, each integer times 0.1; without the file every
// value keeps its default.
float ReadCatchSize(const CDataIni& ini, const char* key, int defaultValue)
{
    // The default is in tenths like the file's value, so 25 stands for 2.5.
    return float(ini.Int("options", key, UINT(defaultValue))) * 0.1f;
}

// A free ball in play: the supply airplane's clock runs only then.
bool FreeBallInPlay()
{
    // One ball that is in play and not held is enough. With no list, or with every ball held, the
    // airplane's clock stands still.
    if (!g_balls.list)
        return false;
    for (SPtrListNode* n = g_balls.list->head; n; n = n->next)
    {
        const SBall* ball = static_cast<const SBall*>(n->item);
        if (ball->inPlay && !ball->held)
            return true;
    }
    return false;
}

} // namespace

// LoadMeshes loads the files in this order, so moving an entry changes the order of the meshes.
const char* const g_bonusModelFiles[BONUS_MODEL_COUNT] = {
    "graphics\\models\\bonuses\\magnet.x",      "graphics\\models\\bonuses\\rocket_launcher.x",
    "graphics\\models\\bonuses\\triple.x",      "graphics\\models\\bonuses\\lamp.x",
    "graphics\\models\\bonuses\\machine_gun.x", "graphics\\models\\bonuses\\bak.x",
    "graphics\\models\\bonuses\\normal.x",      "graphics\\models\\bonuses\\large_ball.x",
    "graphics\\models\\bonuses\\increase.x",    "graphics\\models\\bonuses\\decrease.x",
    "graphics\\models\\bonuses\\boots.x",       "graphics\\models\\bonuses\\snail.x",
    "graphics\\models\\bonuses\\bomber.x",      "graphics\\models\\bonuses\\life.x",
    "graphics\\models\\bonuses\\wave.x",        "graphics\\models\\bonuses\\radar.x",
    "graphics\\models\\bonuses\\randomize.x",   "graphics\\models\\bonuses\\mill.x",
    "graphics\\models\\bonuses\\score.x",       "graphics\\models\\bonuses\\cup.x",
    "graphics\\models\\scene\\shadow.x",        "graphics\\models\\bonuses\\cold_lamp.x",
    "graphics\\models\\bonuses\\top.x",         "graphics\\models\\bonuses\\shield.x",
    "graphics\\models\\bonuses\\coin.x",        "graphics\\models\\bonuses\\coin_euro.x",
    "graphics\\models\\bonuses\\double_ball.x", "graphics\\models\\bonuses\\polyhedron.x",
    "graphics\\models\\bonuses\\satellite.x",   "graphics\\models\\bonuses\\battery.x",
};

// A new bonus is dead until Add gives it a state. The pulse, shadow and spin values get their
// start here alone, the first two at the lower ends of the ranges Animate uses; the catch box
// equals the default wide one.
CBonus::CBonus()
    : x(0), y(0), z(0), direction(0, 0, 0), kind(0), drawnKind(0), catchHalfHeight(2.5f),
      catchHalfWidth(6.0f), state(BONUS_STATE_DEAD), speed(0), spinAngle(0), hopCount(0),
      hopsLeft(0), hopDirection(0, 0, -1), hopHeight(0), bobValue(0), bobDirection(1),
      pulseValue(0.7f), pulseDirection(1), shadowValue(0.4f), shadowDirection(1), appearScale(0),
      swingValue(0), swingDirection(1)
{
}

// The catch sizes are read once, here. Add copies them into each bonus, so a later change to them
// would affect new bonuses only.
CBonuses::CBonuses() : nextBonusTimer(0), list(new CPtrList)
{
    std::memset(materials, 0, sizeof(materials));
    const CDataIni ini("bonuses.ini");
    tallHalfHeight = ReadCatchSize(ini, "h_1", 40);
    wideHalfHeight = ReadCatchSize(ini, "h_2", 25);
    tallHalfWidth = ReadCatchSize(ini, "w_1", 45);
    wideHalfWidth = ReadCatchSize(ini, "w_2", 60);
}

CBonuses::~CBonuses()
{
    Release();
}

void CBonuses::InitMaterials()
{
    for (int i = 0; i < BONUS_MATERIAL_COUNT; ++i)
        MaterialFromColorSpec(&materials[i], MATERIAL_COLOURS[i], 0.25f);
}

bool CBonuses::LoadMeshes()
{
    InitMaterials();
    // Held in a local so that the result of the prefetch lives until all the loads are done.
    const auto prefetch = CMeshList::Prefetch(
        std::vector<std::string>(g_bonusModelFiles, g_bonusModelFiles + BONUS_MODEL_COUNT));
    for (const char* file : g_bonusModelFiles)
    {
        // The first file that fails ends the loading; the meshes loaded before it stay in the list
        // until Release.
        if (!meshes.Load(file))
        {
            MessageBoxA(nullptr, "Could't load the bonuses models", "Quorvex 2", MB_ICONERROR);
            return false;
        }
    }
    return meshes.RestoreDevice();
}

// Makes either a falling bonus or, with shown set, one that stands still at a fixed size. The z
// passed in is ignored: each bonus starts at 0. False means only that the list is gone.
bool CBonuses::Add(IDirect3DDevice9*, float x, float y, float, int kind, bool shown)
{
    if (!list)
        return false;
    CBonus* b = new CBonus;
    b->x = x;
    b->y = y;
    b->z = 0;
    b->direction = shown ? D3DXVECTOR3(0, 0, 0) : D3DXVECTOR3(0, -1, 0);
    b->hopCount = b->hopsLeft = shown ? 0 : HOPS;
    // A falling bonus grows from 0.25 to full size at 2 a second, in about 0.375 s. A shown one
    // keeps 0.85, since Animate changes the size of falling and shrinking ones only.
    b->appearScale = shown ? 0.85f : 0.25f;
    b->state = shown ? BONUS_STATE_SHOWN : BONUS_STATE_FALLING;
    b->kind = b->drawnKind = BYTE(kind);
    b->hopDirection = D3DXVECTOR3(0, 0, -1);
    b->bobDirection = b->swingDirection = 1;
    b->bobValue = b->swingValue = b->hopHeight = 0;
    // Reseeds the generator for the whole program. Falling speed comes out between 11 and 15, and
    // bonuses added in the same millisecond share it.
    srand(timeGetTime() * timeGetTime());
    b->speed = shown ? 0.0f : float(15 - rand() % 5);
    // Guards the index; a kind outside the table keeps the constructor's catch box.
    if (kind >= 0 && kind < BONUS_KIND_COUNT)
    {
        const bool wide = CATCH_GROUPS[kind] == CATCH_WIDE;
        b->catchHalfHeight = wide ? wideHalfHeight : tallHalfHeight;
        b->catchHalfWidth = wide ? wideHalfWidth : tallHalfWidth;
    }
    list->Append(new SPtrListNode{b, nullptr});
    return true;
}

void CBonuses::Drop(IDirect3DDevice9* device, float x, float y, float z, int kind, bool shown)
{
    // A negative kind means no bonus. It has to stop here, because Add would narrow it to a byte.
    if (kind >= 0)
        Add(device, x, y, z, kind, shown);
}

// The ping-pong values, the hop, the motion and the spin; then the size by the state. A bonus
// shown on a help page or in the heads-up display is never taken for one below the field.
void CBonuses::Animate(CBonus& b, float dt)
{
    PingPong(b.bobDirection, 0.0f, 1.5f, 4.0f, b.bobValue, dt);
    // Taken as radians, the swing goes 5.4 degrees to either side.
    PingPong(b.swingDirection, -0.03f * PI, 0.03f * PI, 0.35f, b.swingValue, dt);
    PingPong(b.pulseDirection, 0.7f, 1.0f, 0.8f, b.pulseValue, dt);
    PingPong(b.shadowDirection, 0.4f, 0.65f, 0.65f, b.shadowValue, dt);
    BounceStep(60, b.hopCount, b.hopsLeft, b.hopDirection, 0, 0, 1, 2, b.hopHeight, dt);
    b.x += b.direction.x * b.speed * dt;
    b.y += b.direction.y * b.speed * dt;
    b.z += b.direction.z * b.speed * dt;
    b.spinAngle += 2 * dt;
    // Tests the lower edge of the catch box with a margin of 1: with a half height of 4, shrinking
    // starts once y is below -top + 5. The test stays true afterwards, so the speed halves again
    // at every step.
    if (b.state != BONUS_STATE_SHOWN && b.y - b.catchHalfHeight - 1 < -g_field.top)
    {
        b.state = BONUS_STATE_SHRINKING;
        b.speed *= 0.5f;
    }
    // At 3 a second, full size falls to 0.1 in about 0.3 s; the step after that marks the bonus
    // dead.
    if (b.state == BONUS_STATE_SHRINKING)
    {
        if (b.appearScale > 0.1f)
            b.appearScale -= 3 * dt;
        else
            b.state = BONUS_STATE_DEAD;
    }
    else if (b.state == BONUS_STATE_FALLING)
        b.appearScale = b.appearScale < 1 ? b.appearScale + 2 * dt : 1.0f;
}

void CBonuses::Update(IDirect3DDevice9* device, float dt, bool shown)
{
    if (!list)
        return;
    // Deaths are counted first and removed after the walk, since removing a node while standing on
    // it would lose the way to the next.
    int died = 0;
    for (SPtrListNode* n = list->head; n; n = n->next)
    {
        CBonus& b = *static_cast<CBonus*>(n->item);
        // Only a change to dead within this step counts, not a state the bonus already had.
        const bool wasDead = b.state == BONUS_STATE_DEAD;
        Animate(b, dt);
        died += !wasDead && b.state == BONUS_STATE_DEAD;
    }
    for (int i = 0; i < died; ++i)
        RemoveDead();
    if (shown)
        return;
    DropNextBonus(device, dt);
    SendAirplane(dt);
}

// Turns two random numbers into a place on a grid, 6 apart in x and 3 in y. With a half width of
// 33 there are 4 columns a side, so r1 = 10 gives 10 % 9 = 1 and x = 6 - 24 = -18; r2 = 20 gives y
// = 3.
D3DXVECTOR3 NextBonusPlace(int r1, int r2, float halfWidth)
{
    // At least one column between the centre and the wall.
    const int columns = std::clamp(int(std::floor((halfWidth - 6.0f) / 6.0f)), 0, 9);
    // The divisor is odd and at least 1, so the centre column is always possible and a very narrow
    // field leaves just x = 0.
    const float x = float(r1 % (2 * columns + 1) * 6 - 6 * columns);
    return D3DXVECTOR3(x, float(r2 % 19 * 3), 0);
}

// While 1 to 5 required blocks remain, a Next bonus every 10 s, the first one 3.5 s after a level
// start.
void CBonuses::DropNextBonus(IDirect3DDevice9* device, float dt)
{
    // Outside 1 to 5 the timer is neither run down nor reset; it goes on from where it stood once
    // the count is back in range.
    const int required = g_blockField.requiredCount;
    if (required < 1 || required > 5)
        return;
    // Exactly 0 means due, which is why the end of the method brings a timer that ran below zero
    // back to 0. The drop then follows on the next step.
    if (nextBonusTimer == 0)
    {
        srand(timeGetTime());
        const int r1 = rand();
        srand(timeGetTime() * timeGetTime());
        const int r2 = rand();
        const D3DXVECTOR3 at = NextBonusPlace(r1, r2, g_field.halfWidth);
        Add(device, at.x, at.y, 0, BONUS_NEXT, false);
        g_explosions.Add(device, at.x, at.y, 0, 0xFFFF00FF, 8, 0);
        nextBonusTimer = NEXT_BONUS_INTERVAL;
    }
    if (nextBonusTimer > 0)
        nextBonusTimer -= dt;
    else
        nextBonusTimer = 0;
}

// Gives a course of length 1 whose y is never 0. For a = 100, b = 0 and sign 1, the normalized (1,
// 0) gets y = 0.001 and is normalized again; a tiny negative y turns positive as well.
D3DXVECTOR3 AirplaneCourse(int a, int b, int sign)
{
    D3DXVECTOR3 v(float(sign * a), float(sign * b), 0);
    D3DXVec3Normalize(&v, &v);
    if (std::fabs(v.y) <= 0.001f)
    {
        v.y = 0.001f;
        D3DXVec3Normalize(&v, &v);
    }
    return v;
}

D3DXVECTOR3 DrawnAirplaneCourse()
{
    srand(timeGetTime());
    // Gives -99 to 100; the sign drawn later can reverse both parts together.
    const int a = 100 - rand() % 200;
    srand(135 * timeGetTime());
    const int b = 100 - rand() % 200;
    const int sign = rand() % 2 == 0 ? 1 : -1;
    return AirplaneCourse(a, b, sign);
}

// Every 45 s of play with a free ball the supply airplane crosses the field.
void CBonuses::SendAirplane(float dt)
{
    if (!FreeBallInPlay())
        return;
    g_game.eventTimer -= dt;
    if (g_game.eventTimer > 0)
        return;
    // Starts a full interval again; the time by which the last step overshot isn't carried over.
    g_game.eventTimer = EVENT_TIME;
    const D3DXVECTOR3 v = DrawnAirplaneCourse();
    // Starts 250 units back along the course, so the path crosses the centre of the field in x and
    // y. For v = (0.6, 0.8) the start is (-150, -200, -80).
    g_machine.AddShot(v, D3DXVECTOR3(-250 * v.x, -250 * v.y, -80), SHOT_AIRPLANE_1);
}

// Removes the first dead bonus only, so Update calls it once for each death.
void CBonuses::RemoveDead()
{
    if (!list)
        return;
    // The links run forward only, so the node before has to be remembered for Remove to close the
    // gap.
    SPtrListNode* previous = nullptr;
    for (SPtrListNode* n = list->head; n; previous = n, n = n->next)
    {
        CBonus* b = static_cast<CBonus*>(n->item);
        if (b->state != BONUS_STATE_DEAD)
            continue;
        list->Remove(n, previous);
        // The walk must end here, as its next step would read the node just removed.
        return;
    }
}

// Empties the list but keeps it and the meshes, so bonuses can be added again at once, unlike
// after Release.
bool CBonuses::Clear()
{
    if (list)
        list->DeleteAll();
    return true;
}

bool CBonuses::Release()
{
    meshes.DestroyAll();
    if (list)
    {
        list->DeleteAll();
        delete list;
        // The null makes the later Add, Update and RemoveDead return early and keeps the
        // destructor from deleting the list twice.
        list = nullptr;
    }
    return true;
}
