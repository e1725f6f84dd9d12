// The base plane under the blocks.
#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"

// Draws the plane model in three parts: the first with a picture that alternates by level, the
// other two with the level's own choice. The device states set here are not restored, so later
// drawing must set what it needs.
void CField::RenderBase()
{
    IDirect3DDevice9* device = g_app.device;
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // The texture colour alone is taken, so lighting does not tint the plane.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP);

    D3DXMATRIX scale, move, rotation, world;
    D3DXMatrixScaling(&scale, basePlaneScaleX, basePlaneScaleY, 1.0f);
    D3DXMatrixTranslation(&move, 0.0f, 0.0f, 7.2f);
    D3DXMatrixMultiply(&world, &scale, &move);
    // The product applies its factors from left to right: scale, shift by 7.2 along z, then the
    // scene's rotation. Rotating last makes the shifted plane turn together with the scene.
    D3DXMatrixMultiply(&world, &world, SceneRotation(&rotation));
    device->SetTransform(D3DTS_WORLD, &world);

    device->SetTexture(0, g_game.level % 2 == 0 ? g_font.base : g_font.secondBase);
    g_machine.models.DrawSubset(MODEL_PLANE, 0);
    // A level file may hold any index; one outside the sixteen pictures shows the first.
    const int plane =
        basePlaneIndex >= 0 && basePlaneIndex < FIELD_BASE_PLANES ? basePlaneIndex : 0;
    device->SetTexture(0, g_font.planes[plane]);
    g_machine.models.DrawSubset(MODEL_PLANE, 1);
    g_machine.models.DrawSubset(MODEL_PLANE, 2);
    // Unbinds the picture so that a later draw which sets no texture does not pick it up.
    device->SetTexture(0, nullptr);
}
