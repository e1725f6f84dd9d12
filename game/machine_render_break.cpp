// The bat flying to pieces after a falling block crushed it, and coming back together.
#include "engine/appstate.h"
#include "game/machine_render.h"

using namespace machine_render;

namespace
{

// Plays the crushed bat's flight forward and then in reverse. StartBreakApart raises the flag,
// UpdateBreakApart advances alpha, offsets and spins by one signed step, and DrawBreakApart turns
// those fields into a matrix for each piece. At the lowest alpha the sign flips and everything
// runs back faster; above 255 the state is reset and the flag drops. While the flag is down,
// updating and drawing return at once.
constexpr float BROKEN_LOWEST = -130; // the alpha at which the pieces turn back
constexpr float WHOLE = 255;
constexpr float RETURN_SPEED = 3;
constexpr float CRUSHED_SIDE_LINES = 0.125f;
// How far each piece flies for its direction.
constexpr float PIECE_REACH[4] = {2, 1.2f, 1.5f, 0.9f};
// Spins A, B and C per second and unit of the speed.
constexpr float SPIN_RATES[3] = {2, 6, 10};
const D3DXVECTOR3 PIECE_DIRECTIONS[4] = {
    {1, 0.4f, -2}, {6, 50, -30}, {2, -0.75f, -2}, {-2, -1, -3}};
// These are the slots the piece tables below use; a piece given another slot would not fade with
// the rest.
constexpr int FADED_SLOTS[] = {3, 6, 11};

const SModelPart BODY_PIECE[] = {{0, 3, TEXTURE_NONE}, {1, 3, TEXTURE_NONE}, {2, 11, TEXTURE_NONE}};
const SModelPart PAD_PIECE_1[] = {{1, 6, TEXTURE_NONE}};
const SModelPart PAD_PIECE_2[] = {{3, 11, TEXTURE_PAD}, {4, 11, TEXTURE_NONE}};
const SModelPart PAD_PIECE_3[] = {{0, 11, TEXTURE_PAD},
                                  {6, 11, TEXTURE_PAD},
                                  {1, 11, TEXTURE_NONE},
                                  {5, 11, TEXTURE_NONE},
                                  {2, 3, TEXTURE_NONE}};
const SModelPart PAD_REST[] = {
    {9, 11, TEXTURE_PAD}, {7, 11, TEXTURE_NONE}, {10, 11, TEXTURE_NONE}, {8, 6, TEXTURE_NONE}};

void SetAlpha(D3DMATERIAL9& m, float alpha)
{
    m.Diffuse.a = m.Ambient.a = alpha;
}

} // namespace

// Alpha, offsets and spins are not touched here, because the end of a run has already put them
// back to the whole state.
void CMachine::StartBreakApart()
{
    breakApart = 1;
    shieldTime = 0;
    SetAlpha(sideLineMaterial, CRUSHED_SIDE_LINES);
    weapon = WEAPON_NONE;
}

void CMachine::UpdateBreakApart(float dt)
{
    if (!breakApart)
        return;
    // k is 1 on the way out and -3 on the way back, so the same formulas serve both. Alpha covers
    // 385 units from 255 to -130 and returns in about a third of the time.
    const float k = breakSign * breakSpeedFactor;
    breakAlpha -= breakFadeSpeed * k * dt;
    for (int i = 0; i < 4; i++)
    {
        // Lowering z bends the path towards negative z. Normalising keeps the direction at length
        // 1, so only the factors below set the distance flown.
        partDirections[i].z -= k * dt;
        D3DXVec3Normalize(&partDirections[i], &partDirections[i]);
        partOffsets[i] += partDirections[i] * (breakTiming * k * dt * PIECE_REACH[i]);
    }
    for (int i = 0; i < 3; i++)
        partSpins[i] += SPIN_RATES[i] * k * dt;
    if (breakAlpha < BROKEN_LOWEST)
    {
        // Alpha restarts from the bound itself and rises on the next step, so the sign is not
        // flipped a second time.
        breakAlpha = BROKEN_LOWEST;
        breakSpeedFactor = RETURN_SPEED;
        breakSign = -breakSign;
        widthScale = 1;
        halfWidth = baseWidth;
        widthLevel = 0;
    }
    if (breakAlpha > WHOLE)
    {
        for (int i = 0; i < 4; i++)
        {
            // The bent path is not retraced exactly on the way back, so the offsets are set to
            // zero rather than left with a remainder.
            partOffsets[i] = D3DXVECTOR3(0, 0, 0);
            partDirections[i] = PIECE_DIRECTIONS[i];
        }
        partSpins[0] = partSpins[1] = partSpins[2] = 0;
        breakApart = 0;
        weapon = WEAPON_NONE;
        breakAlpha = WHOLE;
        breakSign = 1;
        breakSpeedFactor = 1;
    }
}

void CMachine::DrawBreakApart(float)
{
    if (!breakApart || breakAlpha == 0)
        return;
    IDirect3DDevice9* d = g_app.device;
    d->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Alpha 51, for example, gives the materials 0.2.
    for (int slot : FADED_SLOTS)
        SetAlpha(materials[slot], breakAlpha / WHOLE);
    d->SetTexture(0, nullptr);

    const D3DXMATRIX scene = Scene();
    const D3DXVECTOR3* o = partOffsets;
    const float spinA = partSpins[0], spinB = partSpins[1], spinC = partSpins[2];
    DrawParts(MODEL_ROCKET,
              Scaling(widthScale, 1, 1) * Turn(spinC, spinB, 0) *
                  Translation(x + o[0].x, y + o[0].y + dipValue, z + o[0].z) * scene,
              BODY_PIECE);
    DrawParts(MODEL_PAD,
              RollZ(spinA) * Translation(x + o[1].x, y - 11 + o[1].y + dipValue, z + o[1].z) *
                  scene,
              PAD_PIECE_1);
    DrawParts(MODEL_PAD,
              PitchX(-spinA) * Translation(x + o[2].x, y - 11 + o[2].y, z + o[2].z) * scene,
              PAD_PIECE_2);
    DrawParts(MODEL_PAD,
              YawY(-spinC) * Translation(x + o[3].x, y - 11 + o[3].y, z + o[3].z) * scene,
              PAD_PIECE_3);
    // These parts take no offset: they stay at the bat and only spin.
    DrawParts(MODEL_PAD,
              Scaling(widthScale, 1, 1) * YawY(spinC) *
                  Translation(x, y - 11 + dipValue, z - 0.75f) * scene,
              PAD_REST);
    d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}
