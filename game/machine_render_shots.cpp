// Single shot models drawn at a place for the help pages and the title screen.
#include "engine/appstate.h"
#include "engine/font.h"
#include "game/blockfield.h"
#include "game/blocktypes.h"
#include "game/bonuses.h"
#include "game/machine_render.h"

#include <numbers>
#include <utility>

using namespace machine_render;

namespace
{

// Draws one shot model at a given place and size, without any shot in the list. DrawShotModel sets
// the common render states, builds a scaling and a placement matrix, and hands both to the branch
// for the kind, which puts its own turns between them. The motion comes from the machine's
// titleClock and wobbleValue, so the models move only as those change. Meshes, materials and the
// atlas are borrowed from the global machine, bonus manager, block field and font.
constexpr float PI = std::numbers::pi_v<float>;
// An eighth of the texture's side.
constexpr float ATLAS_CELL = 0.125f;

const SModelPart PARACHUTE[] = {{0, 19, TEXTURE_ATLAS},
                                {3, 19, TEXTURE_ATLAS},
                                {1, 20, TEXTURE_NONE},
                                {2, 27, TEXTURE_NONE},
                                {4, 28, TEXTURE_NONE}};

void DrawMill(const CMachine& m, const D3DXMATRIX& scaled, const D3DXMATRIX& placed)
{
    // Only the hub gets the roll; the sails keep still. At 5 radians per unit of titleClock a full
    // turn takes about 1.26 units.
    DrawMillParts(scaled * RollZ(-5 * m.titleClock) * placed, scaled * placed);
}

void DrawSupplyAirplane(const CMachine& m, const D3DXMATRIX& scaled, const D3DXMATRIX& placed)
{
    // The heading is shared, so the propellers swing round with the airplane's body.
    const D3DXMATRIX heading = YawY(m.wobbleValue);
    DrawParts(MODEL_AIRPLANE_1, scaled * heading * placed, SHOT_SUPPLY_AIRPLANE_PARTS);
    // Each propeller spins about its own y axis before it is moved 13 to the side; in the other
    // order it would circle the airplane's middle. The last shift follows the heading and so does
    // not swing with it.
    for (float side : {-13.0f, 13.0f})
        DrawParts(MODEL_AIRPLANE_1,
                  scaled * YawY(40 * m.titleClock) * Translation(side, 0, 0) * heading *
                      Translation(0, -17.5f, -2.5f) * placed,
                  SHOT_PROPELLER);
}

// The crate of the supply airplane under its parachute, on the atlas cell the game gives it.
void DrawCrate(const CMachine& m, const D3DXMATRIX& scaled, const D3DXMATRIX& placed)
{
    IDirect3DDevice9* d = g_app.device;
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    d->SetTexture(0, g_font.buttons[0]);
    d->SetMaterial(&g_machine.materials[19]);
    SetTextureCell(ATLAS_CELL, 4, 7);
    const D3DXMATRIX crate = scaled * placed;
    // The crate's mesh belongs to the block field, not to the machine's models, so its world,
    // material and texture are set by hand instead of through DrawParts.
    d->SetTransform(D3DTS_WORLD, &crate);
    g_blockField.meshList.DrawSubset(BlockType(CRATE_TYPE).meshId, 0);
    // Back to the first cell, or the parachute's atlas parts would be drawn with the crate's cell.
    SetTextureCell(ATLAS_CELL, 0, 0);
    const float w = m.wobbleValue;
    DrawParts(MODEL_PARACHUTE,
              scaled * PitchX(-PI / 2) * Turn(0, 2 * w, 2 * w + PI / 2) *
                  Translation(0, 0, -3.25f) * placed,
              PARACHUTE);
}

} // namespace

void machine_render::DrawMillParts(const D3DXMATRIX& hub, const D3DXMATRIX& sails)
{
    // The mill wears the bonus manager's colours: white hub, yellow, blue and red sails.
    static const std::pair<DWORD, int> HUB[] = {{0, BONUS_MATERIAL_WHITE}};
    // These materials belong to the bonus manager, which is why the mill does not go through
    // DrawParts and its machine slots.
    static const std::pair<DWORD, int> SAILS[] = {
        {1, BONUS_MATERIAL_YELLOW}, {2, BONUS_MATERIAL_BLUE}, {3, BONUS_MATERIAL_RED}};
    IDirect3DDevice9* d = g_app.device;
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    d->SetTexture(0, g_font.buttons[0]);
    SetTextureCell(ATLAS_CELL, 0, 0);
    d->SetTransform(D3DTS_WORLD, &hub);
    for (const auto& [subset, material] : HUB)
    {
        d->SetMaterial(&g_bonuses.materials[material]);
        g_machine.models.DrawSubset(MODEL_MILL, subset);
    }
    d->SetTransform(D3DTS_WORLD, &sails);
    for (const auto& [subset, material] : SAILS)
    {
        d->SetMaterial(&g_bonuses.materials[material]);
        g_machine.models.DrawSubset(MODEL_MILL, subset);
    }
    // Unbinds the atlas and switches the texture transform off here, since callers other than
    // DrawShotModel may draw the mill too.
    d->SetTexture(0, nullptr);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}

void CMachine::DrawShotModel(const D3DXVECTOR3& position, int kind, float scale)
{
    IDirect3DDevice9* d = g_app.device;
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    d->SetTexture(0, nullptr);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_NONE);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_NONE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Matrices apply from left to right: size first, place last. With scale 2 and position (10, 0,
    // 0), the model point (1, 0, 0) lands at (12, 0, 0) before the scene matrix; the other order
    // would give 22.
    const D3DXMATRIX scaled = Scaling(scale, scale, scale);
    const D3DXMATRIX placed = Translation(position) * Scene();
    switch (kind)
    {
    case SHOT_MILL:
        DrawMill(*this, scaled, placed);
        break;
    case SHOT_AIRPLANE:
        DrawParts(MODEL_AIRPLANE, scaled * YawY(wobbleValue) * placed, SHOT_AIRPLANE_PARTS);
        break;
    case SHOT_BOMB:
        DrawParts(MODEL_BOMB, scaled * placed, SHOT_BOMB_PARTS);
        break;
    case SHOT_AIRPLANE_1:
        DrawSupplyAirplane(*this, scaled, placed);
        break;
    case SHOT_BEAM:
        DrawCrate(*this, scaled, placed);
        break;
    // Other kinds draw nothing, though the states set above have already changed.
    default:
        break;
    }
    d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    // The crate leaves the texture transform on, which would shift the coordinates of whatever is
    // drawn next.
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}
