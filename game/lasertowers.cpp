/*
 * Turns the two turrets, decides when they shoot, and draws them. Each step counts the bonus time
 * down, then deals with a lost ball, and lets the towers shoot at blocks only while lostBall is
 * clear. Two flags pass control to and from the beams: lostBall asks for a pair of beams, active
 * allows one block shot; firing clears them and an arriving beam can raise them again. A shot
 * needs a turret whose aim, a unit vector turned a little each step, already lies on the target.
 */
#include "game/lasertowers.h"

#include "editor/editor.h"
#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/field.h"
#include "game/game.h"
#include "game/lasers.h"
#include "game/machine.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float PI = 3.14159265f;
constexpr float ALIGNED = 0.0001f; // squared distance of an aim on its target
constexpr float SPIN_RATE = 6.0f;  // radians per second
constexpr float AIM_Z = -23.5f;
constexpr float MUZZLE_LENGTH = 16.0f;
constexpr float MUZZLE_RISE = 1.0f; // the muzzle stands this much nearer the viewer
constexpr float BODY_Z = -5.0f;
constexpr float POLE_RISE = 4.0f;
constexpr float RADAR_X = 4.1f, RADAR_Y = 6.2f;
constexpr int MATERIAL_TOWER = 15;
constexpr int MATERIAL_TOWER_LAMP = 6;

// What differs between the two towers.
struct STowerSide
{
    float xSign;    // right of the arena or left of it
    float turnSign; // how the turret's z turn follows the aim
    float poleZ;
    float poleYaw;
};
constexpr STowerSide SIDES[TOWER_COUNT] = {
    {1.0f, 1.0f, -9.5f, -PI},   // right
    {-1.0f, -1.0f, 7.0f, 0.0f}, // left
};

const D3DXVECTOR3 DOWN(0, -1, 0);

D3DXVECTOR3 Unit(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 u;
    D3DXVec3Normalize(&u, &v);
    return u;
}

// The aim moves toward t at rate; true when it was already on it.
bool Turn(D3DXVECTOR3& aim, const D3DXVECTOR3& t, float rate, float dt)
{
    // Adding a piece of t and normalising swings the aim without any angles. With rate 5 and dt
    // 0.02, aim (1, 0, 0) and t (0, -1, 0) give (1, -0.1, 0), a turn of about 5.7 degrees. A zero
    // aim, as the constructor leaves it, jumps straight onto t.
    const D3DXVECTOR3 off = aim - t;
    // Tests the aim as it was before this step. The limit 0.0001 is the square of 0.01, about 0.6
    // degrees.
    const bool aligned = !(D3DXVec3LengthSq(&off) > ALIGNED);
    if (!aligned)
        aim += rate * dt * t;
    aim = Unit(aim);
    return aligned;
}

float Acos(float c)
{
    // Rounding can leave a component of a unit vector just beyond 1, where acos gives NaN.
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

// The block with hit points nearest to the point; the first in the list on a tie.
CBlock* NearestLiveBlock(const D3DXVECTOR3& from)
{
    CBlock* nearest = nullptr;
    float best = 0;
    for (SPtrListNode* n = g_blockField.blocks->head; n; n = n->next)
    {
        CBlock* b = static_cast<CBlock*>(n->item);
        // CLaser::Arrive writes 0 into the block it destroys, so such a block is no target even
        // while it is still listed.
        if (b->hitPoints == 0)
            continue;
        const D3DXVECTOR3 d = b->position - from;
        const float distance = D3DXVec3LengthSq(&d);
        if (!nearest || distance < best)
        {
            nearest = b;
            best = distance;
        }
    }
    return nearest;
}

void DrawModel(int model, DWORD subset)
{
    g_machine.models.DrawSubset(model, subset);
}

} // namespace

CLaserTowers::CLaserTowers()
{
    for (int side = 0; side < TOWER_COUNT; side++)
    {
        aims[side] = D3DXVECTOR3(0, 0, 0);
        targets[side] = nullptr;
    }
    spinPhase = 0;
    lostBallTurnRate = 5;
    blockTurnRate = 3;
    lostBall = 0;
    active = 0;
    timeLeft = 0;
}

void CLaserTowers::Init()
{
    if (IDirect3DDevice9* device = g_app.device)
        device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
}

void CLaserTowers::Release()
{
    targets[TOWER_RIGHT] = targets[TOWER_LEFT] = nullptr;
}

void CLaserTowers::ResetForLevel()
{
    ResetForLostLife();
    aims[TOWER_RIGHT] = aims[TOWER_LEFT] = DOWN;
}

void CLaserTowers::ResetForLostLife()
{
    // The aims are left as they are: with no time left, Update lets them droop step by step.
    timeLeft = 0;
    active = 0;
    lostBall = 0;
    Release();
}

void CLaserTowers::StopBlockShots()
{
    timeLeft = 0;
    active = 0;
}

void CLaserTowers::ForgetTarget(const CBlock* block)
{
    for (CBlock*& target : targets)
        if (target == block)
            target = nullptr;
}

float CLaserTowers::TowerX(int side)
{
    // A field 10 cells wide puts the towers 13.5 beyond its half width; 15 cells add 5 * 0.44 =
    // 2.2, which makes 15.7.
    const float right = g_field.halfWidth + 13.5f + float(g_editor.fieldWidth - 10) * 0.44f;
    return SIDES[side].xSign * right;
}

float CLaserTowers::TowerY()
{
    return 25.0f + float(g_editor.fieldHeight - 10) * 1.56f;
}

D3DXVECTOR3 CLaserTowers::AimOrigin(int side)
{
    return D3DXVECTOR3(TowerX(side), TowerY(), AIM_Z);
}

D3DXVECTOR3 CLaserTowers::Muzzle(int side) const
{
    return AimOrigin(side) + MUZZLE_LENGTH * aims[side] + D3DXVECTOR3(0, 0, MUZZLE_RISE);
}

SBall* CLaserTowers::LostBall()
{
    for (SPtrListNode* n = g_balls.list ? g_balls.list->head : nullptr; n; n = n->next)
    {
        SBall* ball = static_cast<SBall*>(n->item);
        // A ball already shot at is passed over, so a further lost ball gets its own pair of
        // beams.
        if (!ball->inPlay && !g_lasers.AimedAt(ball))
            return ball;
    }
    return nullptr;
}

void CLaserTowers::Update(float dt)
{
    CountDown(dt);
    if (!g_balls.FirstBall())
        lostBall = 0;
    const SBall* ball = LostBall();
    // Both are needed: a flag with no ball left to shoot at is dropped below, or it would keep
    // ShootBlocks from running.
    if (ball && lostBall)
        ShootLostBall(*ball, dt);
    else
    {
        lostBall = 0;
        if (timeLeft == 0)
            Droop(dt);
    }
    if (active && !lostBall)
        ShootBlocks(dt);
}

void CLaserTowers::CountDown(float dt)
{
    spinPhase += SPIN_RATE * dt;
    timeLeft -= dt;
    // Also true while no bonus runs, since 0 - dt is below 0, so active is then cleared in each
    // step. Whoever sets active must set timeLeft as well, or no block shot follows.
    if (timeLeft <= 0)
    {
        timeLeft = 0;
        active = 0;
    }
}

void CLaserTowers::ShootLostBall(const SBall& ball, float dt)
{
    const D3DXVECTOR3 at(ball.x, ball.y, ball.z);
    for (int side : {TOWER_RIGHT, TOWER_LEFT})
    {
        const bool aligned =
            Turn(aims[side], Unit(at - AimOrigin(side)), float(lostBallTurnRate), dt);
        // The first turret on target fires for both and clears the flag, so the other still turns
        // but fires no second pair. The right one is asked first.
        if (aligned && lostBall)
        {
            FirePair(side, ball);
            lostBall = 0;
        }
    }
}

void CLaserTowers::FirePair(int first, const SBall& ball)
{
    // 1 - first is the other side. Its beam leaves from wherever its turret points at that moment,
    // on target or not.
    for (int side : {first, 1 - first})
    {
        const D3DXVECTOR3 from = Muzzle(side);
        g_lasers.Add(g_app.device, from.x, from.y, from.z, ball.x, ball.y, ball.z, nullptr, &ball);
    }
}

void CLaserTowers::Droop(float dt)
{
    for (D3DXVECTOR3& aim : aims)
        Turn(aim, DOWN, float(lostBallTurnRate), dt);
}

void CLaserTowers::ShootBlocks(float dt)
{
    if (!g_blockField.blocks || !g_blockField.blocks->head)
    {
        timeLeft = 0;
        active = 0;
        return;
    }
    for (int side : {TOWER_RIGHT, TOWER_LEFT})
    {
        CBlock*& target = targets[side];
        // A block that left the field some other way is no target either.
        if (!InBlockField(target))
            target = nullptr;
        if (!target)
            target = NearestLiveBlock(AimOrigin(side));
        if (!target)
            continue;
        const D3DXVECTOR3 at = target->position;
        // Turn stands first in the condition so that the turret keeps turning even when the other
        // tower has just used up the shot.
        if (!Turn(aims[side], Unit(at - AimOrigin(side)), float(blockTurnRate), dt) || !active)
            continue;
        if (target->hitPoints != 0)
        {
            const D3DXVECTOR3 from = Muzzle(side);
            g_lasers.Add(g_app.device, from.x, from.y, from.z, at.x, at.y, at.z, target);
        }
        // One block shot at a time: it is closed here, and CLaser::Arrive opens it again while
        // bonus time is left. The tower then picks its nearest block afresh.
        target = nullptr;
        active = 0;
    }
}

void CLaserTowers::Render()
{
    IDirect3DDevice9* device = g_app.device;
    if (!device)
        return;
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_NONE);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_NONE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP);
    device->SetMaterial(&g_machine.materials[MATERIAL_TOWER]);

    D3DXMATRIX scene;
    SceneRotation(&scene);
    IDirect3DTexture9* base = g_game.level % 2 == 0 ? g_font.base : g_font.secondBase;
    DrawTurret(TOWER_RIGHT, scene, base);
    DrawTurret(TOWER_LEFT, scene, base);
    DrawStand(TOWER_LEFT, scene, base);
    DrawStand(TOWER_RIGHT, scene, base);

    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
}

void CLaserTowers::DrawTurret(int side, const D3DXMATRIX& scene, IDirect3DTexture9* base)
{
    IDirect3DDevice9* device = g_app.device;
    const D3DXVECTOR3& aim = aims[side];
    D3DXMATRIX tilt, turn, place, head;
    D3DXMatrixRotationX(&tilt, Acos(aim.z) - PI / 2);
    // acos gives only the size of the angle, so turnSign says to which side the turret swings. An
    // aim straight down gives PI + PI or PI - PI, no turn at all; a horizontal aim along x gives
    // 270 degrees on the right and 90 on the left.
    D3DXMatrixRotationZ(&turn, PI + SIDES[side].turnSign * Acos(aim.y));
    D3DXMatrixTranslation(&place, TowerX(side), TowerY(), AIM_Z);
    head = tilt * turn * place * scene;
    device->SetTransform(D3DTS_WORLD, &head);
    device->SetTexture(0, base);
    DrawModel(MODEL_DOT, 0);
    DrawModel(MODEL_DOT, 2);
    device->SetTexture(0, nullptr);
    device->SetMaterial(&g_machine.materials[MATERIAL_TOWER_LAMP]);
    DrawModel(MODEL_DOT, 1);

    D3DXMATRIX spin, offset, radar;
    D3DXMatrixRotationZ(&spin, spinPhase);
    D3DXMatrixTranslation(&offset, RADAR_X, RADAR_Y, 0);
    // The dish spins about its own centre, is then moved out to its place and follows the turret
    // through head. Moved first, it would circle the turret instead.
    radar = spin * offset * head;
    device->SetTransform(D3DTS_WORLD, &radar);
    device->SetTexture(0, g_font.radar);
    DrawModel(MODEL_DOT, 3);
}

void CLaserTowers::DrawStand(int side, const D3DXMATRIX& scene, IDirect3DTexture9* base)
{
    IDirect3DDevice9* device = g_app.device;
    const STowerSide& s = SIDES[side];
    const float x = TowerX(side), y = TowerY();
    D3DXMATRIX scale, yaw, place, world;
    // The scale is applied before the turn and the move, so it changes the pole's height but not
    // its place.
    D3DXMatrixScaling(&scale, 1, g_field.basePlaneScaleY, 1);
    D3DXMatrixRotationY(&yaw, s.poleYaw);
    D3DXMatrixTranslation(&place, x, y + POLE_RISE, s.poleZ);
    world = scale * yaw * place * scene;
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTexture(0, base);
    DrawModel(MODEL_TOWER_BASE, 0);

    D3DXMatrixTranslation(&place, x, y, BODY_Z);
    world = place * scene;
    device->SetTransform(D3DTS_WORLD, &world);
    DrawModel(MODEL_TOWER, 0);
    device->SetTexture(0, nullptr);
    device->SetMaterial(&g_machine.materials[MATERIAL_TOWER_LAMP]);
    DrawModel(MODEL_TOWER, 1);
}
