// The editor state: entering it from the main menu, and its frame of keys, blocks, cursor and
// overlay.
#include "editor/editor.h"
#include "editor/editorblocks.h"
#include "editor/editorframe.h"
#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/blocktypes.h"
#include "game/camera.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "game/mixers.h"
#include "menu/menucallbacks.h"

#include <numbers>

namespace
{

constexpr float EDITOR_CAMERA = -300;
constexpr float EDITOR_PITCH = std::numbers::pi_v<float> / 4;
constexpr float SCROLL_RATE = 0.25f;
constexpr float ATLAS_CELL = 0.125f;   // 8 x 8 cells
constexpr float STRIP_HEIGHT = 0.125f; // 8 strips
// Slot of the machine's materials for the third part.
constexpr int SLOT_THIRD_PART = 14;

void SetBlockStates(IDirect3DDevice9* d)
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
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
}

void RestoreStates(IDirect3DDevice9* d)
{
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetTexture(0, nullptr);
}

// Subsets drawn: the bobbing block's two halves, the indestructible block's one, else as many as
// hit points, or the parts of its type; pushers and rams in two.
int SubsetsDrawn(const CBlock& b, int passes)
{
    const SBlockType& t = BlockType(b.type);
    int n = t.Bobs() ? passes : t.IsIndestructible() ? 1 : b.hitPoints;
    if (b.subsetCount != 1)
        n = b.subsetCount;
    if (t.IsPusher() || t.IsRam())
        n = 2;
    return n;
}

// The second part in its material as in play: the bobbing block's own colour, the rams' on/off
// state, a slot of the machine's set for every other; the third part green.
void SetPartMaterial(IDirect3DDevice9* d, const CBlock& b, int subset)
{
    const int material = BlockType(b.type).partMaterial;
    if (subset == 1 && material == PART_MATERIAL_STATE)
        d->SetMaterial(&b.stateMaterial);
    else if (subset == 1 && material != PART_MATERIAL_COLOUR)
        d->SetMaterial(&g_machine.materials[material]);
    else if (subset == 2)
        d->SetMaterial(&g_machine.materials[SLOT_THIRD_PART]);
}

// The water, the indestructible block's strip of its picture, or a cell of one of the sheets.
void SetBlockTexture(IDirect3DDevice9* d, const CBlock& b)
{
    if (b.water)
    {
        d->SetTexture(0, g_font.water);
        SetTextureScale(1, &g_blockField.textureScroll);
    }
    else if (BlockType(b.type).IsIndestructible())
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

void DrawBlock(IDirect3DDevice9* d, CBlock& b, const D3DMATERIAL9& material,
               const D3DXMATRIX& scene, float dt)
{
    INT passes = 1;
    D3DXMATRIX R;
    const int mesh = g_editorField.GetMeshAndRotation(&b, &passes, &R, dt);
    D3DXMATRIX T, S;
    D3DXMatrixTranslation(&T, b.position.x, b.position.y, b.position.z);
    const D3DXMATRIX placed = T * scene;
    d->SetMaterial(&material);
    for (int p = 0; p < SubsetsDrawn(b, passes); p++)
    {
        SetPartMaterial(d, b, p);
        D3DXMATRIX A;
        D3DXMatrixIdentity(&A);
        g_editorField.AnimateBlock(&b, p, &A, dt);
        D3DXMATRIX world = R * A * placed;
        if (BlockType(b.type).IsBlast())
        {
            D3DXMatrixScaling(&S, b.pulseScale, b.pulseScale, b.pulseScale);
            world = S * placed;
        }
        d->SetTransform(D3DTS_WORLD, &world);
        SetBlockTexture(d, b);
        g_blockField.meshList.DrawSubset(mesh, DWORD(p));
    }
}

} // namespace

void DrawEditorBlocks(CEditor& e, float dt)
{
    IDirect3DDevice9* d = g_app.device;
    SetBlockStates(d);
    CBlockField& shown = g_blockField;
    ScrollTexture(&shown.textureScroll, shown.scrollSpeedU, shown.scrollSpeedV, shown.scrollSpeedW,
                  dt * SCROLL_RATE);
    D3DXMATRIX scene;
    SceneRotation(&scene);
    ForEachEditorBlock(
        [&](CBlock& b)
        {
            if (b.colour >> 24 != 0)
                DrawBlock(d, b, b.colorMaterial, scene, dt);
        });
    DrawBlock(d, e, e.colorMaterial, scene, dt);
    RestoreStates(d);
}

void CEditor::Frame(float dt)
{
    // Only the game's step counts the game's cooldown down; the editor counts its own.
    if (g_editorField.breakSoundCooldown > 0)
        g_editorField.breakSoundCooldown -= dt;
    HandleKeys();
    DrawEditorBlocks(*this, dt);
    DrawEditorOverlay(*this);
}

void OnStartEditor()
{
    g_game.introCamera = INTRO_NONE;
    g_app.levelSet = 0;
    g_cameraDistance = g_zoomDistance = EDITOR_CAMERA;
    g_app.gameState = GAME_STATE_EDITOR;
    g_input.SetMouseExclusive(true);
    g_field.basePlaneIndex = 0;
    g_balls.RemoveAll();
    g_blockField.Clear();
    g_mixers.Clear();
    g_editor.fileIndex = 0;
    g_editor.NewLevel(false);
    g_sceneYaw = 0;
    g_scenePitch = EDITOR_PITCH;
    g_sceneRoll = 0;
}
