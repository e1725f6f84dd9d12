// Drawing of the balls and their tails.
#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "fx/emitter.h"
#include "game/balls.h"
#include "game/bonuses.h"
#include "game/machine.h"

namespace
{

constexpr float TRACE_POINT_SCALE = 1.0f;

// The bonus looks of the balls wear the bonus manager's colour materials.
void SetColourMaterial(IDirect3DDevice9* device, int material)
{
    device->SetMaterial(&g_bonuses.materials[material]);
}

void DrawModel(int model, DWORD subset)
{
    g_machine.models.DrawSubset(model, subset);
}

} // namespace

// Picks one of three looks for the balls: the crazy model while crBallTime runs, else the hexagon
// while hexagonTime runs, else the plain textured ball. The timers and modes are shared, so the
// balls of one frame look alike.
void CBalls::Render(float dt)
{
    // Advanced before the early return, so the spin keeps time even when nothing is drawn.
    spinClock += dt;
    IDirect3DDevice9* device = g_app.device;
    if (!device || !list)
        return;

    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // The world matrix scales the models by 1.12 or 1.44, which would alter the length of their
    // normals and with it the lighting.
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    device->SetMaterial(&material);

    const bool big = HasMode(BALL_MODE_BIG);
    const bool fire = HasMode(BALL_MODE_FIRE);
    D3DXMATRIX scene, scaling;
    SceneRotation(&scene);
    const float s = big ? 1.44f : 1.12f;
    D3DXMatrixScaling(&scaling, s, s, s);
    // Toward the viewer, and a little more than the tail's own lift (0.75 for big balls, else 0),
    // so that the ball lies in front of its tail.
    const float depthOffset = big ? 0.9f : 0.1f;
    const float dip = g_machine.dipValue;

    // The walk uses the list's own cursor, so nothing called inside the loop may step through the
    // same list.
    for (bool ok = list->First(); ok; ok = list->Next())
    {
        SBall* ball = static_cast<SBall*>(list->Current());
        // Half the angle of true rolling: speed 60, radius 3 and dt 0.01 turn the ball by 0.1
        // radians, not 0.2. A zero radius would divide by zero.
        if (ball->radius != 0)
            ball->roll -= dt * ball->speed / ball->radius * 0.5f;
        D3DXMATRIX translation, turn, world;
        // A held ball follows the bat's dip in the picture only; its y is left alone.
        D3DXMatrixTranslation(&translation, ball->x, ball->y + (ball->held ? dip : 0.0f),
                              ball->z - depthOffset);
        if (crBallTime > 0)
        {
            D3DXMatrixRotationZ(&turn, 12 * spinClock);
            // Scale and turn come before the move, so the ball spins about its own centre and not
            // the field's.
            world = scaling * turn * translation * scene;
            device->SetTransform(D3DTS_WORLD, &world);
            device->SetTexture(0, nullptr);
            SetColourMaterial(device, BONUS_MATERIAL_BLUE);
            DrawModel(BALL_MODEL_CRAZY, 0);
            SetColourMaterial(device, fire ? BONUS_MATERIAL_YELLOW : BONUS_MATERIAL_AZURE);
            DrawModel(BALL_MODEL_CRAZY, 1);
            SetColourMaterial(device, fire ? BONUS_MATERIAL_RED : BONUS_MATERIAL_GREEN);
            DrawModel(BALL_MODEL_CRAZY, 2);
        }
        else if (hexagonTime > 0)
        {
            // The counter belongs to the ball, so two hexagons can spin opposite ways at the same
            // moment.
            const float w = ball->bounceCounter >= 2 ? -8.0f : 8.0f;
            D3DXMatrixRotationZ(&turn, w * spinClock);
            world = scaling * turn * translation * scene;
            device->SetTransform(D3DTS_WORLD, &world);
            device->SetTexture(0, nullptr);
            if (fire)
            {
                SetColourMaterial(device, BONUS_MATERIAL_YELLOW);
                DrawModel(BALL_MODEL_HEXAGON, 1);
                SetColourMaterial(device, BONUS_MATERIAL_RED);
                DrawModel(BALL_MODEL_HEXAGON, 0);
            }
            else
            {
                SetColourMaterial(device, BONUS_MATERIAL_BLUE);
                DrawModel(BALL_MODEL_HEXAGON, 0);
                SetColourMaterial(device, BONUS_MATERIAL_SKY_BLUE);
                DrawModel(BALL_MODEL_HEXAGON, 1);
            }
        }
        else
        {
            // The axis lies across the path, so the ball seems to roll the way it flies. Without
            // any motion in the x-y plane there is no such axis, and the turn is left out.
            const D3DXVECTOR3 axis(-ball->direction.y, ball->direction.x, 0);
            if (axis == D3DXVECTOR3(0, 0, 0))
                D3DXMatrixIdentity(&turn);
            else
                D3DXMatrixRotationAxis(&turn, &axis, ball->roll);
            world = scaling * turn * translation * scene;
            device->SetTransform(D3DTS_WORLD, &world);
            device->SetTexture(0, fire ? g_font.secondBall : g_font.ball);
            device->SetMaterial(&material);
            DrawModel(BALL_MODEL_PLAIN, 0);
        }
    }
    device->SetTexture(0, nullptr);
}

void CBalls::RenderTraces()
{
    IDirect3DDevice9* device = g_app.device;
    if (!device || !list)
        return;
    // SELECTARG1 passes the first colour argument through unmixed, here the sprite's texture; the
    // points' own colour is set as the first alpha argument.
    SetPointSpriteStates(device, D3DTOP_SELECTARG1, TRACE_POINT_SCALE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetTexture(0, g_font.sprites[0]);

    for (bool ok = list->First(); ok; ok = list->Next())
    {
        SBall* ball = static_cast<SBall*>(list->Current());
        // A tail whose buffer failed, or whose number was over the limit, has count 0 and is
        // skipped.
        if (ball->trace.count > 0)
            ball->trace.Render(device);
    }
    // Undoes the sprite states for whatever is drawn next; the early return above comes before
    // they are set, so the two calls stay paired.
    RestorePointSpriteStates(device);
}
