// The blocks of the level in play drawn once per frame, subset by subset, and the end of the
// level once no required block is left.
#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/blockfield.h"
#include "game/game.h"
#include "game/machine.h"
#include "game/machine_render.h"

#include <numbers>

namespace
{

constexpr float PI = std::numbers::pi_v<float>;
constexpr int WATER_COLUMN = 87;
constexpr int STRIP_COLUMN = 86;
constexpr float ATLAS_CELL = 0.125f;   // 8 x 8 cells
constexpr float STRIP_HEIGHT = 0.125f; // 8 strips
constexpr int SLOT_THIRD_SUBSET = 14;
constexpr float PULSE_RATE = 0.075f;
constexpr float PULSE_LOW = 0.75f;
constexpr float BOB_RATE = 0.5f;
constexpr float BOB_LOW = -1.5f, BOB_HIGH = 0.5f;
constexpr float HALF_CELL = 3;

// The texture cell set last: column, row and atlas; none at the start of every frame.
struct STextureCell
{
    int column = -1, row = -1, second = -1;
    bool operator==(const STextureCell&) const = default;
};

using machine_render::Translation;
using machine_render::Turn;

D3DXMATRIX Scale(float s)
{
    return machine_render::Scaling(s, s, s);
}

// Between the bounds by rate x dt x speed, the speed turning at each bound.
void Oscillate(float& value, float& speed, float rate, float low, float high, float dt)
{
    value += dt * speed * rate;
    if (value > high)
    {
        value = high;
        speed = -speed;
    }
    if (value < low)
    {
        value = low;
        speed = -speed;
    }
}

// The texture of the block's cell, when it is not the one set: the water, a strip of the
// indestructible blocks' picture, or a cell of one of the two atlases.
void ChooseTexture(IDirect3DDevice9* d, CBlockField& field, const CBlock& b, STextureCell& set)
{
    const STextureCell cell = {b.textureColumn, b.textureRow, b.secondAtlas};
    if (cell == set)
        return;
    set = cell;
    if (b.textureColumn == WATER_COLUMN)
    {
        d->SetTexture(0, g_font.water);
        SetTextureScale(1, &field.textureScroll);
    }
    else if (b.textureColumn == STRIP_COLUMN)
    {
        d->SetTexture(0, g_font.pb);
        SetTextureCellXY(1, STRIP_HEIGHT, 0, b.textureRow);
    }
    else
    {
        d->SetTexture(0, g_font.buttons[b.secondAtlas ? 1 : 0]);
        SetTextureCell(ATLAS_CELL, b.textureColumn, b.textureRow);
    }
}

// Subset 0 keeps the colour material; subset 1 takes its type's part material, subset 2 the
// green slot; higher subsets keep the last one.
void SetSubsetMaterial(IDirect3DDevice9* d, const CBlock& b, int subset)
{
    if (subset == 1)
    {
        const int m = b.Type().partMaterial;
        if (m == PART_MATERIAL_STATE)
            d->SetMaterial(&b.stateMaterial);
        else if (m != PART_MATERIAL_COLOUR)
            d->SetMaterial(&g_machine.materials[m]);
    }
    else if (subset == 2)
        d->SetMaterial(&g_machine.materials[SLOT_THIRD_SUBSET]);
}

// The world of a subset: its turn R, the animation A, then the place and the scene (placed),
// or one of the variants of the moving parts.
D3DXMATRIX SubsetWorld(CBlock& b, int subset, const D3DXMATRIX& R, const D3DXMATRIX& A,
                       const D3DXMATRIX& placed, float dt)
{
    const SBlockType& t = b.Type();
    if (t.Bobs())
        return A * placed;
    if (t.IsPusher() && subset == 1)
        return R * Translation(b.pistonOffset, 0, 0) * placed;
    if (t.IsRam() && b.state && subset == 1)
        return Scale(b.throbScale) * R * placed;
    if (t.IsBlast() || t.IsIndestructible() || t.IsCrate())
        return Scale(b.pulseScale) * A * placed;
    if (b.IsLarge() && b.hitPoints == 0)
        return Scale(b.pulseScale) * R * A * placed;
    if (b.hitPoints <= 0)
        return R * A * placed;
    switch (t.part)
    {
    case PART_SPIN_Z:
        if (subset != 1)
            break;
        if (t.IsGenerator())
            return Scale(b.pulseScale) * R * Turn(0, 0, b.spinAngle) * A * placed;
        return R * Turn(0, 0, b.spinAngle) * A * placed;
    case PART_SPIN_Y:
        if (subset != 1)
            break;
        b.spinAngle += dt * b.animationSpeed * 5;
        return R * Turn(b.spinAngle, 0, 0) * A * placed;
    case PART_LEFT:
        return R * Translation(-HALF_CELL, -HALF_CELL, -HALF_CELL) * placed;
    case PART_RIGHT:
        return R * Translation(HALF_CELL, -HALF_CELL, -HALF_CELL) * placed;
    case PART_SPIN_X_LEFT:
        return R * Turn(0, b.spinAngle, 0) * Translation(-HALF_CELL, -HALF_CELL, -HALF_CELL) *
               placed;
    case PART_SPIN_X_RIGHT:
        return R * Turn(0, b.spinAngle, 0) * Translation(HALF_CELL, -HALF_CELL, -HALF_CELL) *
               placed;
    case PART_FIXED:
        break;
    }
    return R * A * placed;
}

// The parachute over a falling crate, coloured by the crate's four materials.
void DrawParachute(IDirect3DDevice9* d, const CBlock& b, const D3DXMATRIX& placed)
{
    d->SetTexture(0, nullptr);
    const float swing = 2 * b.swingAngle;
    const D3DXMATRIX world = Scale(b.pulseScale) * Turn(0, -PI / 2, 0) *
                             Turn(0, swing, swing + PI / 2) *
                             Translation(0, -3, 6 * (1 - b.pulseScale) - 9.5f) * placed;
    d->SetTransform(D3DTS_WORLD, &world);
    const D3DMATERIAL9* materials[] = {&b.whiteMaterial, &b.redMaterial, &b.blueMaterial,
                                       &b.whiteMaterial, &b.greyMaterial};
    for (DWORD subset = 0; subset < 5; subset++)
    {
        d->SetMaterial(materials[subset]);
        g_machine.models.DrawSubset(MODEL_PARACHUTE, subset);
    }
}

// Blending blends only what is not opaque: a block of full alpha is drawn without, which gives
// the same pixels for less work; it is switched only where the blocks change between the two.
void SetBlending(IDirect3DDevice9* d, const CBlock& b, int& blending)
{
    const int wanted = (b.colour >> 24) != 0xFF || b.Type().IsCrate() ? TRUE : FALSE;
    if (wanted == blending)
        return;
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, DWORD(wanted));
    blending = wanted;
}

void DrawBlock(IDirect3DDevice9* d, CBlockField& field, CBlock& b, const D3DXMATRIX& scene,
               STextureCell& texture, float dt)
{
    const D3DXMATRIX R = b.Type().Spins() ? Turn(0, b.spinAngle, 0) : Turn(b.yaw, b.pitch, b.roll);
    const D3DXMATRIX placed =
        Translation(b.position.x, b.position.y, b.position.z - b.hopHeight) * scene;
    for (int p = 0; p < b.subsetCount; p++)
    {
        SetSubsetMaterial(d, b, p);
        D3DXMATRIX A;
        D3DXMatrixIdentity(&A);
        field.AnimateBlock(&b, p, &A, dt);
        const D3DXMATRIX world = SubsetWorld(b, p, R, A, placed, dt);
        d->SetTransform(D3DTS_WORLD, &world);
        ChooseTexture(d, field, b, texture);
        g_blockField.meshList.DrawSubset(b.meshId, DWORD(p));
        if (b.Type().IsCrate() && b.parachuteAlpha > 0)
        {
            DrawParachute(d, b, placed);
            texture = STextureCell{-2, -2, -2}; // none set
        }
    }
}

} // namespace

void SetBlockDrawStates(IDirect3DDevice9* d)
{
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
    d->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    d->SetTexture(0, g_font.buttons[0]);
}

void RestoreBlockDrawStates(IDirect3DDevice9* d)
{
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetTexture(0, nullptr);
}

void CBlockField::AnimateBlock(CBlock* block, int subset, D3DXMATRIX* matrix, float dt)
{
    CBlock& b = *block;
    const SBlockType& t = b.Type();
    const int state = g_app.gameState;
    if (t.IsBlast() && (state == GAME_STATE_PLAY || state == GAME_STATE_EDITOR))
        Oscillate(b.pulseScale, b.animationSpeed, PULSE_RATE, PULSE_LOW, 1, dt);
    if (t.Bobs())
    {
        if (subset == 0)
        {
            Oscillate(b.bobOffset, b.animationSpeed, BOB_RATE, BOB_LOW, BOB_HIGH, dt);
            D3DXMatrixTranslation(matrix, 0, 0, b.bobOffset);
        }
        else if (subset == 1)
            D3DXMatrixTranslation(matrix, 0, 0, -b.bobOffset);
        return;
    }
    D3DXMatrixTranslation(matrix, b.halfWidth - 6, 3 - b.halfHeight, 3 - b.halfDepth);
}

void CBlockField::Render(float dt)
{
    IDirect3DDevice9* d = g_app.device;
    SetBlockDrawStates(d);
    UpdateFalling(dt);
    ScrollTexture(&textureScroll, scrollSpeedU * 0.25f, scrollSpeedV * 0.25f, scrollSpeedW, dt);
    D3DXMATRIX scene;
    SceneRotation(&scene);
    STextureCell texture;
    int blending = TRUE;
    bool allOptional = true;
    for (SPtrListNode* node = blocks->head; node; node = node->next)
    {
        CBlock& b = *static_cast<CBlock*>(node->item);
        if (b.Type().NeededToFinish())
            allOptional = false;
        d->SetMaterial(&b.colorMaterial);
        if ((b.colour >> 24) == 0 || (b.hitPoints == 0 && b.visible <= 0))
            continue;
        SetBlending(d, b, blending);
        DrawBlock(d, *this, b, scene, texture, dt);
    }
    if (allOptional && g_game.levelCompleteCountdown == 0 && !g_game.gameOver)
        CompleteLevel();
    RestoreBlockDrawStates(d);
}
