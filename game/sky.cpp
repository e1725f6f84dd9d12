/*
 * Draws the textured background around the level, as a cube or a sphere chosen by the field's
 * background index. Both public functions go through DrawSkyTested, which sets the texture stage,
 * the sampler and the depth comparison, draws the shape and then puts the comparison back to
 * less-or-equal. The shapes turn with the global scene angles, so these must be set before the
 * call. The meshes belong to g_machine and the textures to g_font.
 */
#include "game/sky.h"

#include "engine/font.h"
#include "engine/scene.h"
#include "game/field.h"
#include "game/machine.h"

namespace
{

// Taken off the scene pitch for the cube only: at a scene pitch of 3 pi / 8 (67.5 degrees) the
// cube has no pitch at all.
constexpr float CUBE_PITCH_OFFSET = 1.1780972f; // 3 pi / 8

// Background indexes outside 0..10 (a level file may hold any) show background 0.
int Background()
{
    const int b = g_field.backgroundIndex;
    return b >= 0 && b < FIELD_BACKGROUNDS ? b : 0;
}

void DrawCube(IDirect3DDevice9* device, int background)
{
    IDirect3DTexture9* a = g_font.skies[background == 0 ? 0 : 2]; // 1.jpg or 3.jpg
    IDirect3DTexture9* b = g_font.skies[background == 0 ? 1 : 3]; // 2.jpg or 4.jpg
    D3DXMATRIX scale, rotation, world, turn;
    D3DXMatrixScaling(&scale, 500.0f, 500.0f, 500.0f);
    D3DXMatrixRotationYawPitchRoll(&rotation, g_sceneYaw, g_scenePitch - CUBE_PITCH_OFFSET,
                                   g_sceneRoll);
    D3DXMatrixMultiply(&world, &scale, &rotation);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTexture(0, a);
    for (DWORD subset : {0u, 2u, 3u, 5u})
        g_machine.models.DrawSubset(MODEL_SKYBOX_CUBE, subset);
    device->SetTexture(0, b);
    g_machine.models.DrawSubset(MODEL_SKYBOX_CUBE, 4);

    // Subset 1 gets a half turn about the cube's own Y axis, put between scale and scene rotation
    // so that it still follows the scene. It needs its own world matrix and is therefore drawn
    // last, with the first texture bound again.
    D3DXMatrixRotationY(&turn, D3DX_PI);
    D3DXMatrixMultiply(&world, &scale, &turn);
    D3DXMatrixMultiply(&world, &world, &rotation);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTexture(0, a);
    g_machine.models.DrawSubset(MODEL_SKYBOX_CUBE, 1);
}

void DrawSphere(IDirect3DDevice9* device, int background)
{
    D3DXMATRIX scale, rotation, world;
    D3DXMatrixScaling(&scale, 40.0f, 40.0f, 40.0f);
    D3DXMatrixMultiply(&world, &scale, SceneRotation(&rotation));
    device->SetTransform(D3DTS_WORLD, &world);
    // The first four textures are the cube's, so background 2 takes index 4 and background 10
    // takes index 12. A background below 2 must not come here, as it would pick a cube texture.
    device->SetTexture(0, g_font.skies[4 + background - 2]); // bg_(b - 1).jpg
    g_machine.models.DrawSubset(MODEL_SKYBOX_SPHERE, 0);
}

void DrawSkyTested(IDirect3DDevice9* device, DWORD depthTest)
{
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // The texture colour is taken alone, so lighting and material do not tint the sky.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSW, D3DTADDRESS_MIRROR);
    device->SetRenderState(D3DRS_ZFUNC, depthTest);

    const int background = Background();
    if (background <= 1)
        DrawCube(device, background);
    else
        DrawSphere(device, background);

    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

} // namespace

void DrawSky(IDirect3DDevice9* device)
{
    // The sky passes whatever depth is stored, so it paints over earlier drawing and has to come
    // first.
    DrawSkyTested(device, D3DCMP_ALWAYS);
}

void DrawSkyBehind(IDirect3DDevice9* device)
{
    DrawSkyTested(device, D3DCMP_LESSEQUAL);
    for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
        device->SetSamplerState(0, address, D3DTADDRESS_WRAP);
}
