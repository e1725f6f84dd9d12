// Drawing of the balls and their tails.
#include "game/balllinks.h"
#include "game/balls.h"

#include <cstring>

namespace
{

DWORD FloatBits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, sizeof(d));
    return d;
}

void SetBonusMaterial(IDirect3DDevice9* device, D3DCOLOR colour)
{
    if (const D3DMATERIAL9* m = g_ballLinks.bonusMaterial(colour))
        device->SetMaterial(m);
}

} // namespace

void CBalls::Render(float dt)
{
    spinClock += dt;
    IDirect3DDevice9* device = g_ballLinks.device();
    if (!device || !list)
        return;

    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    device->SetMaterial(&material);

    const bool big = HasMode(BALL_MODE_BIG);
    const bool fire = HasMode(BALL_MODE_FIRE);
    D3DXMATRIX scene, scaling;
    g_ballLinks.sceneRotation(&scene);
    const float s = big ? 1.44f : 1.12f;
    D3DXMatrixScaling(&scaling, s, s, s);
    const float depthOffset = big ? 0.9f : 0.1f;
    const float dip = g_ballLinks.bat().dip;

    for (bool ok = list->First(); ok; ok = list->Next())
    {
        SBall* ball = static_cast<SBall*>(list->Current());
        if (ball->radius != 0)
            ball->roll -= dt * ball->speed / ball->radius * 0.5f;
        D3DXMATRIX translation, turn, world;
        D3DXMatrixTranslation(&translation, ball->x, ball->y + (ball->held ? dip : 0.0f),
                              ball->z - depthOffset);
        if (crBallTime > 0)
        {
            D3DXMatrixRotationZ(&turn, 12 * spinClock);
            world = scaling * turn * translation * scene;
            device->SetTransform(D3DTS_WORLD, &world);
            device->SetTexture(0, nullptr);
            SetBonusMaterial(device, 0xFF0000FF);
            g_ballLinks.drawModelSubset(BALL_MODEL_CRAZY, 0);
            SetBonusMaterial(device, fire ? 0xFFFFFF00 : 0xFF0066FF);
            g_ballLinks.drawModelSubset(BALL_MODEL_CRAZY, 1);
            SetBonusMaterial(device, fire ? 0xFFFF0000 : 0xFF00FF00);
            g_ballLinks.drawModelSubset(BALL_MODEL_CRAZY, 2);
        }
        else if (hexagonTime > 0)
        {
            const float w = ball->bounceCounter >= 2 ? -8.0f : 8.0f;
            D3DXMatrixRotationZ(&turn, w * spinClock);
            world = scaling * turn * translation * scene;
            device->SetTransform(D3DTS_WORLD, &world);
            device->SetTexture(0, nullptr);
            if (fire)
            {
                SetBonusMaterial(device, 0xFFFFFF00);
                g_ballLinks.drawModelSubset(BALL_MODEL_HEXAGON, 1);
                SetBonusMaterial(device, 0xFFFF0000);
                g_ballLinks.drawModelSubset(BALL_MODEL_HEXAGON, 0);
            }
            else
            {
                SetBonusMaterial(device, 0xFF0000FF);
                g_ballLinks.drawModelSubset(BALL_MODEL_HEXAGON, 0);
                SetBonusMaterial(device, 0xFF00DDFF);
                g_ballLinks.drawModelSubset(BALL_MODEL_HEXAGON, 1);
            }
        }
        else
        {
            const D3DXVECTOR3 axis(-ball->direction.y, ball->direction.x, 0);
            if (axis == D3DXVECTOR3(0, 0, 0))
                D3DXMatrixIdentity(&turn);
            else
                D3DXMatrixRotationAxis(&turn, &axis, ball->roll);
            world = scaling * turn * translation * scene;
            device->SetTransform(D3DTS_WORLD, &world);
            device->SetTexture(0, g_ballLinks.ballTexture(fire ? 1 : 0));
            device->SetMaterial(&material);
            g_ballLinks.drawModelSubset(BALL_MODEL_PLAIN, 0);
        }
    }
    device->SetTexture(0, nullptr);
}

void CBalls::RenderTraces()
{
    IDirect3DDevice9* device = g_ballLinks.device();
    if (!device || !list)
        return;
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSIZE, FloatBits(0.04f));
    device->SetRenderState(D3DRS_POINTSIZE_MIN, FloatBits(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_A, FloatBits(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_B, FloatBits(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_C, FloatBits(1.0f));
    device->SetTexture(0, g_ballLinks.ballTexture(2));

    for (bool ok = list->First(); ok; ok = list->Next())
    {
        SBall* ball = static_cast<SBall*>(list->Current());
        if (ball->trace.count > 0)
            ball->trace.Render(device);
    }

    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetTexture(0, nullptr);
}
