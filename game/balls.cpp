/*
 * Keeps the list of balls together with the speed, radius and mode they share. A ball enters
 * through AddBall at a fixed radius with a normal trace; SetMode then gives it the size and trace
 * of the modes in force, which is why tripling and doubling end with that call. The count follows
 * the list by hand, so whatever adds or removes a ball must change both. Loops over First, Next
 * and Current share the list's one cursor, so a loop body must not start another such loop.
 */
#include "game/balls.h"

#include "engine/appstate.h"
#include "engine/sound.h"
#include "fx/dataini.h"
#include "fx/explosions.h"
#include "fx/splinters.h"
#include "platform/win32/win32.h"

#include <cstring>
#include <new>

namespace
{

// Radius of a ball until SetMode next runs; the default normal radius from the settings is 2.8.
constexpr float START_RADIUS = 2.5f;
constexpr D3DCOLOR SERVE_FLASH = 0xFF0088FF;
constexpr D3DCOLOR SPLINTER_COLOUR = 0xFFFFFFCC;

constexpr int SOUND_BREAK = 0;
constexpr int SOUND_SERVE = 26;

void Normalise(D3DXVECTOR3& v)
{
    D3DXVec3Normalize(&v, &v);
}

int ReadKey(const CDataIni& ini, const char* key, int fallback)
{
    return (int)ini.Int("ball", key, (UINT)fallback);
}

void Flash(const D3DXVECTOR3& at, D3DCOLOR colour, int type, int texture)
{
    g_explosions.Add(g_app.device, at.x, at.y, at.z, colour, type, texture);
}

} // namespace

CBalls::CBalls()
{
    std::memset(&material, 0, sizeof(material));
    crBallTime = 0;
    hexagonTime = 0;
    wobblePulse = 0;
    wobblePulseDirection = 1;
    list = new CPtrList;
    count = 0;
    // Bit 1 stands for no mode and is never cleared here, so the flags are never zero.
    modeFlags = 1;
    currentSpeed = 0;
    noBallDelay = 0.5f;
    batSoundClock = 0;
    noBallStart = 0;
    spinClock = 0;
    LoadSettings();
}

CBalls::~CBalls()
{
    // Needs the list, so it comes before the delete.
    Release();
    delete list;
    list = nullptr;
}

// The file holds whole numbers in tenths: the default start_speed of 100 becomes 10, and radius_1
// of 28 becomes 2.8. The current speed and the balls already in the list are left as they are.
void CBalls::LoadSettings()
{
    const CDataIni file("balls.ini");
    startSpeed = (float)ReadKey(file, "start_speed", 100) * 0.1f;
    increaseStep = (float)ReadKey(file, "inc_speed", 200) * 0.1f;
    decreaseStep = (float)ReadKey(file, "dec_speed", 200) * 0.1f;
    maximumSpeed = (float)ReadKey(file, "max_speed", 2000) * 0.1f;
    minimumSpeed = (float)ReadKey(file, "min_speed", 300) * 0.1f;
    radius1 = (float)ReadKey(file, "radius_1", 28) * 0.1f;
    radius2 = (float)ReadKey(file, "radius_2", 36) * 0.1f;
}

void CBalls::InitDeviceObjects()
{
    InitMaterial();
}

void CBalls::RestoreDeviceObjects()
{
    // A device reset puts render states back to their defaults, so the specular states are set
    // again along with the material.
    InitMaterial();
    if (!list)
        return;
    for (bool ok = list->First(); ok; ok = list->Next())
        static_cast<SBall*>(list->Current())->trace.RestoreDeviceObjects();
}

void CBalls::InitMaterial()
{
    std::memset(&material, 0, sizeof(material));
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    material.Specular = {1, 1, 1, 1};
    material.Power = 100;
    // Without a device only the material is filled; the render states then wait for the next call.
    if (IDirect3DDevice9* device = g_app.device)
    {
        device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
        // Takes the specular colour from the material instead of from the vertices.
        device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    }
}

SBall* CBalls::FirstBall() const
{
    return list && list->head ? static_cast<SBall*>(list->head->item) : nullptr;
}

// Walks by node and leaves the list's cursor alone, so it can be called inside a cursor loop.
bool CBalls::AnyInPlay() const
{
    for (SPtrListNode* node = list ? list->head : nullptr; node; node = node->next)
        if (static_cast<SBall*>(node->item)->inPlay)
            return true;
    return false;
}

void CBalls::AddBall(const D3DXVECTOR3& direction, const D3DXVECTOR3& position, bool served)
{
    // The count is one byte: a ball beyond 255 would wrap it to 0. A full list drops the request
    // silently.
    if (!list || count >= BALL_COUNT_MAX)
        return;
    D3DXVECTOR3 d = direction;
    Normalise(d);

    SBall* ball = new SBall(); // its trace in the normal style
    ball->roll = 0;
    ball->radius = START_RADIUS;
    ball->inPlay = 1;
    // A served ball starts held and stays so until BALL_RELEASE or a change of its radius frees
    // it.
    ball->held = served ? 1 : 0;
    ball->served = 1;
    ball->split = D3DXVECTOR3(0, 0, 0);
    ball->wobble = D3DXVECTOR3(0, 0, 0);
    ball->nudge = D3DXVECTOR3(0, 0, 0);
    ball->bounceCounter = 0;
    ball->x = position.x;
    ball->y = position.y;
    ball->z = position.z;
    ball->previous = position;
    ball->direction = d;
    // Taken once, so the shared speed must be set before the ball is added; it is 0 after
    // construction.
    ball->speed = currentSpeed;

    SPtrListNode* node = new SPtrListNode{ball, nullptr};
    list->Append(node);
    count++;

    if (served)
    {
        g_sound.Play(SOUND_SERVE, false, true);
        Flash(position, SERVE_FLASH, 2, 2);
    }
    else
    {
        ball->served = 0;
    }
    ball->trace.Create(g_app.device, position);
}

// Removes at most one ball per call, so several lost balls need several calls. A given ball that
// is still in play is left alone.
void CBalls::RemoveLostBall(const SBall* shot)
{
    if (!list)
        return;
    for (bool ok = list->First(); ok; ok = list->Next())
    {
        SBall* ball = static_cast<SBall*>(list->Current());
        if (ball->inPlay || (shot && ball != shot))
            continue;
        g_sound.Play(SOUND_BREAK, false, true);
        ball->trace.Release();
        g_splinters.Add(g_app.device, ball->x, ball->y, ball->z, SPLINTER_COLOUR, 0, 0, 0,
                        SPLINTERS_PLAIN);
        list->Remove(list->cursor);
        if (count > 0)
            count--;
        // The walk ends here because the node under the cursor has just been removed.
        return;
    }
}

// Takes held and free balls alike, in play or not, each with a splinter burst. Release empties the
// list without the bursts.
void CBalls::RemoveAll()
{
    if (!list)
        return;
    for (bool ok = list->First(); ok; ok = list->Next())
    {
        SBall* ball = static_cast<SBall*>(list->Current());
        g_splinters.Add(g_app.device, ball->x, ball->y, ball->z, SPLINTER_COLOUR, 0, 0, 0,
                        SPLINTERS_FINE);
        ball->trace.Release();
    }
    list->DeleteAll();
    count = 0;
}

void CBalls::ChangeSpeed(bool faster)
{
    currentSpeed += faster ? increaseStep : -decreaseStep;
    // With the default settings 190 + 20 = 210 is cut to 200, and 40 - 20 = 20 is raised to 30.
    if (currentSpeed > maximumSpeed)
        currentSpeed = maximumSpeed;
    if (currentSpeed < minimumSpeed)
        currentSpeed = minimumSpeed;
    if (!list)
        return;
    for (bool ok = list->First(); ok; ok = list->Next())
    {
        SBall* ball = static_cast<SBall*>(list->Current());
        // A ball out of play keeps its old speed.
        if (ball->inPlay)
            ball->speed = currentSpeed;
    }
}

// Switches one mode, then applies the resulting flags to every ball. A value that matches none of
// the four arguments, such as 3 or 7, changes no flag and only applies the current ones again.
void CBalls::SetMode(int mode)
{
    if (mode == BALL_BIG_OFF)
        modeFlags &= (BYTE)~BALL_MODE_BIG;
    else if (mode == BALL_BIG_ON)
        modeFlags |= BALL_MODE_BIG;
    else if (mode == BALL_FIRE_OFF)
        modeFlags &= (BYTE)~BALL_MODE_FIRE;
    else if (mode == BALL_FIRE_ON)
        modeFlags |= BALL_MODE_FIRE;

    const bool big = HasMode(BALL_MODE_BIG);
    const bool fire = HasMode(BALL_MODE_FIRE);
    const float r = big ? radius2 : radius1;
    // Trace styles: 0 normal, 1 big, 2 fire, 3 big and fire.
    const int style = fire ? (big ? 3 : 2) : (big ? 1 : 0);
    const D3DCOLOR flash = fire ? 0xFFFF4400 : 0xFF0044FF;
    if (!list)
        return;
    for (bool ok = list->First(); ok; ok = list->Next())
    {
        SBall* ball = static_cast<SBall*>(list->Current());
        // A change of size frees a held ball. This includes a ball fresh from AddBall whose 2.5
        // differs from the configured radius.
        if (ball->radius != r)
            ball->held = 0;
        ball->radius = r;
        // Lifts a served ball as it grows; by default the radius gains 0.8, from 2.8 to 3.6.
        if (mode == BALL_BIG_ON && ball->served)
            ball->y += 0.75f;
        const D3DXVECTOR3 at(ball->x, ball->y, ball->z);
        // The old trace goes before the new style is loaded, and Create then starts it afresh at
        // the ball's present place.
        ball->trace.Release();
        ball->trace.LoadSettings(style);
        ball->trace.Create(g_app.device, at);
        Flash(at, flash, 7, 0);
    }
}

// Reaches balls out of play too; an unknown operation does nothing.
void CBalls::ApplyToAll(int op)
{
    if (!list)
        return;
    for (bool ok = list->First(); ok; ok = list->Next())
    {
        SBall* ball = static_cast<SBall*>(list->Current());
        switch (op)
        {
        case BALL_RELEASE:
            ball->held = 0;
            break;
        case BALL_HOLD:
            ball->held = 1;
            break;
        case BALL_FLASH:
            Flash(D3DXVECTOR3(ball->x, ball->y, ball->z),
                  HasMode(BALL_MODE_FIRE) ? 0xFFFF2200 : 0xFF0044FF, 1, 2);
            break;
        case BALL_RESET_BOUNCES:
            ball->bounceCounter = 0;
            break;
        default:
            break;
        }
    }
}

void CBalls::TripleFirstBall()
{
    if (!list)
        return;
    SBall* first = nullptr;
    for (bool ok = list->First(); ok; ok = list->Next())
    {
        SBall* ball = static_cast<SBall*>(list->Current());
        if (ball->inPlay)
        {
            first = ball;
            break;
        }
    }
    if (!first)
        return;
    const D3DXVECTOR3 d = first->direction;
    const D3DXVECTOR3 p(first->x, first->y, first->z);
    // Both new balls head back, spread to either side: for d = (0, 1, 0) they get (2, -1, 0) and
    // (-2, -1, 0), which AddBall brings to unit length. The first ball keeps its course.
    AddBall(D3DXVECTOR3(2 * d.y - d.x, -2 * d.x - d.y, -d.z), p, false);
    AddBall(D3DXVECTOR3(-2 * d.y - d.x, 2 * d.x - d.y, -d.z), p, false);
    // Flags of 1 act as BALL_BIG_OFF with nothing to clear, and 3, 5 and 7 match no argument, so
    // the modes stay as they are while the new balls take them on.
    SetMode(modeFlags);
}

// Works in two passes: the first turns each ball in play and stores the direction of its twin, the
// second adds the twins. Adding them in the first pass would put new balls in the path of its own
// walk.
void CBalls::DoubleEveryBall()
{
    if (!list)
        return;
    for (bool ok = list->First(); ok; ok = list->Next())
    {
        SBall* ball = static_cast<SBall*>(list->Current());
        if (!ball->inPlay)
            continue;
        const D3DXVECTOR3 d = ball->direction;
        // The pair parts by about 27 degrees to each side: d = (0, 1, 0) gives the twin (0.5, 1,
        // 0) and the ball (-0.5, 1, 0).
        ball->split = D3DXVECTOR3(d.x + 0.5f * d.y, d.y - 0.5f * d.x, d.z);
        // Kept at unit length at once (the next step would normalise it anyway).
        ball->direction = D3DXVECTOR3(d.x - 0.5f * d.y, d.y + 0.5f * d.x, d.z);
        Normalise(ball->direction);
    }
    // The scan walks by node so that AddBall's appends do not move it.
    for (SPtrListNode* node = list->head; node; node = node->next)
    {
        SBall* ball = static_cast<SBall*>(node->item);
        // The walk also reaches the twins appended during it. Their split is zero, so they are
        // passed over and do not double in turn.
        if (!ball->inPlay || ball->split == D3DXVECTOR3(0, 0, 0))
            continue;
        const D3DXVECTOR3 split = ball->split;
        ball->split = D3DXVECTOR3(0, 0, 0);
        AddBall(split, D3DXVECTOR3(ball->x, ball->y, ball->z), false);
    }
    SetMode(modeFlags);
}

void CBalls::Release()
{
    if (!list)
        return;
    for (bool ok = list->First(); ok; ok = list->Next())
        static_cast<SBall*>(list->Current())->trace.Release();
    // The empty list itself stays until the end of the program: the frame's shadows and the
    // laser towers may still look at it after the cleanup.
    list->DeleteAll();
    count = 0;
}
