// The blocks page of the help: each kind of special block from the game's block models, moving
// as it does in play.
#include "engine/animation.h"
#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/blockfield.h"
#include "game/machine_render.h"

#include <numbers>

using namespace machine_render;

namespace
{

constexpr float PI = std::numbers::pi_v<float>;
constexpr float ATLAS_CELL = 0.125f;
constexpr float STRIP_HEIGHT = 0.125f;
constexpr int STEEL_STRIP = 2;
constexpr float PULSE_LOW = 0.75f, PULSE_HIGH = 1.0f, PULSE_SPEED = 0.375f;
constexpr float SLIDE_LOW = 0.0f, SLIDE_HIGH = 1.5f, SLIDE_SPEED = 5.0f;

// What turns or moves a model before it goes to its place, in the order they apply.
enum EHelpMove
{
    MOVE_NONE,
    MOVE_PULSE, // scaled by the pulse
    MOVE_STAND, // pitched up by a quarter turn
    MOVE_ROLL,  // rolled by k
    MOVE_SPIN,  // rolled by k x the clock
    MOVE_TURN,  // yawed by k x the clock
    MOVE_TILT,  // pitched by k
    MOVE_SLIDE, // along x by k x the slide
};

struct SHelpMove
{
    EHelpMove move;
    float k;
};

// The texture a row sets before it is drawn; the others keep the last one.
enum EHelpTexture
{
    TEXTURE_KEEP,
    TEXTURE_STEEL, // a strip of "pad.jpg"
    TEXTURE_CELL,  // the first cell of "bt_1.jpg"
};

struct SHelpBlockRow
{
    int mesh, subset;
    SHelpMove moves[3];
    float x, y;
    int slot; // the machine's material slot
    EHelpTexture texture;
};

constexpr SHelpMove PULSE = {MOVE_PULSE, 0}, STAND = {MOVE_STAND, 0}, HALF_ROLL = {MOVE_ROLL, PI};
constexpr SHelpMove TILT = {MOVE_TILT, -0.15f * PI};

// Blast blocks, rams (still and charging), the sinking block, steel, pushers (right and left)
// and the generator.
constexpr SHelpBlockRow ROWS[] = {
    {20, 0, {PULSE, STAND}, -78, 12, 26, TEXTURE_KEEP},
    {21, 0, {PULSE, STAND}, -78, 4, 14, TEXTURE_KEEP},
    {34, 0, {}, -78, -10, 19, TEXTURE_KEEP},
    {34, 1, {PULSE, HALF_ROLL}, -78, -10, 14, TEXTURE_KEEP},
    {34, 0, {}, -78, -18, 19, TEXTURE_KEEP},
    {34, 1, {PULSE}, -78, -18, 20, TEXTURE_KEEP},
    {33, 0, {{MOVE_SPIN, 3}, STAND}, -79, -33, 26, TEXTURE_KEEP},
    {22, 0, {{MOVE_SPIN, -3}, STAND}, -78, -48, 19, TEXTURE_STEEL},
    {32, 0, {}, 15, 12, 20, TEXTURE_CELL},
    {32, 1, {{MOVE_SLIDE, 2}}, 15, 12, 19, TEXTURE_KEEP},
    {32, 0, {HALF_ROLL}, 15, 3, 26, TEXTURE_KEEP},
    {32, 1, {HALF_ROLL, {MOVE_SLIDE, -2}}, 15, 3, 19, TEXTURE_KEEP},
    {68, 0, {TILT}, 15, -13, 27, TEXTURE_KEEP},
    {68, 1, {{MOVE_TURN, 3}, TILT}, 15, -13, 19, TEXTURE_KEEP},
};

D3DXMATRIX Move(const CBlockField& f, const SHelpMove& m)
{
    switch (m.move)
    {
    case MOVE_PULSE:
        return Scaling(f.helpPulse, f.helpPulse, f.helpPulse);
    case MOVE_STAND:
        return PitchX(PI / 2);
    case MOVE_ROLL:
        return RollZ(m.k);
    case MOVE_SPIN:
        return RollZ(m.k * f.helpClock);
    case MOVE_TURN:
        return YawY(m.k * f.helpClock);
    case MOVE_TILT:
        return PitchX(m.k);
    case MOVE_SLIDE:
        return Translation(m.k * f.helpSlide, 0, 0);
    case MOVE_NONE:
        break;
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return identity;
}

void SetRowTexture(IDirect3DDevice9* d, EHelpTexture texture)
{
    if (texture == TEXTURE_STEEL)
    {
        d->SetTexture(0, g_font.pad);
        SetTextureCellXY(1, STRIP_HEIGHT, 0, STEEL_STRIP);
    }
    else if (texture == TEXTURE_CELL)
    {
        d->SetTexture(0, g_font.buttons[0]);
        SetTextureCell(ATLAS_CELL, 0, 0);
    }
}

} // namespace

void CBlockField::DrawHelpBlocks(float dt)
{
    helpClock += dt;
    PingPong(helpPulseDirection, PULSE_LOW, PULSE_HIGH, PULSE_SPEED, helpPulse, dt);
    PingPong(helpSlideDirection, SLIDE_LOW, SLIDE_HIGH, SLIDE_SPEED, helpSlide, dt);

    IDirect3DDevice9* d = g_app.device;
    const D3DXMATRIX R = Scene();
    SetBlockDrawStates(d);
    SetTextureCell(ATLAS_CELL, 0, 0);
    for (const SHelpBlockRow& row : ROWS)
    {
        D3DXMATRIX world = Move(*this, row.moves[0]);
        for (int i = 1; i < 3; ++i)
            world = world * Move(*this, row.moves[i]);
        world = world * Translation(row.x, row.y, 0) * R;
        SetRowTexture(d, row.texture);
        d->SetMaterial(&g_machine.materials[row.slot]);
        d->SetTransform(D3DTS_WORLD, &world);
        meshList.DrawSubset(row.mesh, static_cast<DWORD>(row.subset));
    }
    RestoreBlockDrawStates(d);
}
