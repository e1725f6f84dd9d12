// Shadow blobs on the plane z = 3 under the bonuses, shots, balls and mixers.
#include "engine/font.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/machine.h"
#include "game/mixers.h"

namespace
{

// The matrices multiply left to right: size first, then the move to (x, y, 3), then the scene's
// turn, so x and y are field coordinates and the blob tilts with the field. Only the world matrix
// is set here; texture, material and blending must already be in place from DrawShadows.
void DrawBlob(IDirect3DDevice9* device, float x, float y, float scaleX, float scaleY)
{
    D3DXMATRIX scale, move, rotation, world;
    D3DXMatrixScaling(&scale, scaleX, scaleY, 1.0f);
    D3DXMatrixTranslation(&move, x, y, 3.0f);
    D3DXMatrixMultiply(&world, &scale, &move);
    D3DXMatrixMultiply(&world, &world, SceneRotation(&rotation));
    device->SetTransform(D3DTS_WORLD, &world);
    g_bonuses.meshes.DrawSubset(BONUS_MODEL_SHADOW, 0);
}

// Four kinds get no blob anywhere; the others get one only while their centre is inside the field,
// edges included. With a halfWidth of 80, a shot at x = 80 still has a blob and one at 80.5 has
// none.
bool CastsShadow(const SShot& shot)
{
    switch (shot.kind)
    {
    case SHOT_AIRPLANE:
    case SHOT_LINE:
    case SHOT_AIRPLANE_1:
    case SHOT_BEAM:
        return false;
    default:
        return -g_field.halfWidth <= shot.x && shot.x <= g_field.halfWidth &&
               -g_field.top <= shot.y && shot.y <= g_field.top;
    }
}

// Every item of a list, cursor moved along; nothing for a list already released.
template <class T, class F> void ForEach(CPtrList* list, F f)
{
    if (!list)
        return;
    // First and Next move the list's own cursor, so f must not walk the same list.
    for (bool more = list->First(); more; more = list->Next())
        f(*static_cast<T*>(list->Current()));
}

} // namespace

void CFont::DrawShadows(IDirect3DDevice9* device)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The result is source x (1 - source alpha) + target x (1 - source colour). With alpha 1, a
    // source of 0.5 turns a target of 0.8 into 0.4, and a black source leaves the target as it
    // was.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    device->SetMaterial(&g_machine.materials[MATERIAL_WHITE]);
    device->SetTexture(0, shadow);

    ForEach<CBonus>(g_bonuses.list,
                    [&](const CBonus& b)
                    {
                        // Both factors size the blob: 0.5 and 0.6 give a scale of 0.3, and a zero
                        // in either shrinks it to nothing.
                        const float s = b.appearScale * b.shadowValue;
                        DrawBlob(device, b.x, b.y, s, s);
                    });
    ForEach<SShot>(g_machine.shots,
                   [&](const SShot& shot)
                   {
                       if (!CastsShadow(shot))
                           return;
                       // The rocket's blob is narrow and long, with its centre 8 units lower in y
                       // than the shot. The field test above used the shot's own place, so the
                       // blob may reach past the edge.
                       if (shot.kind == SHOT_ROCKET)
                           DrawBlob(device, shot.x, shot.y - 8.0f, 0.25f, 2.0f);
                       else
                           DrawBlob(device, shot.x, shot.y, 0.3f, 0.3f);
                   });
    const float ballScale = g_balls.HasMode(BALL_MODE_BIG) ? 0.85f : 0.6f;
    ForEach<SBall>(g_balls.list,
                   [&](const SBall& ball)
                   {
                       if (ball.inPlay)
                           DrawBlob(device, ball.x, ball.y, ballScale, ballScale);
                   });
    ForEach<SMixer>(g_mixers.list,
                    [&](const SMixer& m) { DrawBlob(device, m.x, m.y, 0.75f, 0.75f); });

    // Only the texture and the blending switch are put back; the blend factors, the material and
    // the disabled second stage stay as set here.
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}
