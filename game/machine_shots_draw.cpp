// The bat's shots drawn where they fly: rockets, shells and bullets, the mills, the airplanes and
// bombs, the Wave line's fading copies and the ion beam with its rings.
#include "engine/appstate.h"
#include "game/field.h"
#include "game/machine_render.h"
#include "game/machine_shots.h"

#include <algorithm>
#include <numbers>

using namespace machine_render;

namespace
{

// Draws every shot in the bat's list with the model parts of its kind. CMachine::DrawShots sets
// the shared device states once and walks the list; DrawShot places each shot in the scene and
// hands it to the drawing of its kind. The line and the beam fade by rewriting the bat's own
// material slots just before each draw, so the order of material writes and draws matters.
// Matrices multiply left to right: the leftmost transform acts on the model first.
constexpr float PI = std::numbers::pi_v<float>;
constexpr int SLOT_LINE = 24;
constexpr int SLOT_BEAM = 30;

// The middle number of each entry is its material slot, the index DrawLine and DrawBeam use in
// m.materials. The beam's core and rings share one slot, so its alpha has to be rewritten between
// them.
const SModelPart ROCKET[] = {{0, 6, TEXTURE_NONE}, {1, 6, TEXTURE_NONE}, {2, 18, TEXTURE_NONE}};
const SModelPart SHELL[] = {{0, 18, TEXTURE_NONE}};
const SModelPart BULLET[] = {{0, 10, TEXTURE_NONE}};
const SModelPart LINE[] = {{0, SLOT_LINE, TEXTURE_NONE}};
const SModelPart BEAM_CORE[] = {{0, SLOT_BEAM, TEXTURE_NONE}};
const SModelPart BEAM_RINGS[] = {{1, SLOT_BEAM, TEXTURE_NONE}};

// The line's five copies trail below it, fading.
constexpr float LINE_COPY_ALPHA[5] = {1, 0.5f, 0.35f, 0.2f, 0.1f};
// The beam's rings: width per unit of age and height.
struct SRing
{
    float width, height;
};
constexpr SRing BEAM_RINGS_SIZES[5] = {
    {1, 0.005f}, {2, 0.004f}, {3, 0.003f}, {4, 0.002f}, {5, 0.001f}};

void SetAlpha(D3DMATERIAL9& m, float a)
{
    m.Diffuse.a = m.Ambient.a = a;
}

void EndGlow(IDirect3DDevice9* d)
{
    // Depth writes come back on and blending goes off, so the solid shots later in the list are
    // not drawn with the glow's states.
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void DrawAirplane(const CMachine& m, const SShot& s, const D3DXMATRIX& placed)
{
    const D3DXMATRIX heading = RollZ(AirplaneHeading(s));
    g_app.device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    if (s.kind == SHOT_AIRPLANE)
    {
        DrawParts(MODEL_AIRPLANE, YawY(m.wobbleValue) * heading * placed, SHOT_AIRPLANE_PARTS);
        return;
    }
    DrawParts(MODEL_AIRPLANE_1, YawY(m.wobbleValue) * heading * placed, SHOT_SUPPLY_AIRPLANE_PARTS);
    // Each propeller spins about its own axis before it is moved 13 aside; with the move first it
    // would circle the airplane's middle. The wobble and heading come last, so the propellers
    // follow the body.
    for (float side : {-13.0f, 13.0f})
        DrawParts(MODEL_AIRPLANE_1,
                  YawY(40 * s.age) * Translation(side, 0, 0) * YawY(m.wobbleValue) *
                      Translation(0, -17.5f, -2.5f) * heading * placed,
                  SHOT_PROPELLER);
}

void DrawBomb(const SShot& s, const D3DXMATRIX& placed)
{
    D3DXMATRIX tip;
    const D3DXVECTOR3 axis(-1, 0, 0);
    // An appear of 0 leaves the bomb as modelled, and 1 tips it a quarter turn.
    D3DXMatrixRotationAxis(&tip, &axis, s.appear * PI / 2);
    DrawParts(MODEL_BOMB, tip * RollZ(s.roll) * placed, SHOT_BOMB_PARTS);
}

void DrawLine(CMachine& m, SShot& s, const D3DXMATRIX& placed)
{
    IDirect3DDevice9* d = g_app.device;
    BeginGlow(d);
    // The clamped value is kept in the shot, then scales each copy: with pulse1 at 0.5 the third
    // copy is drawn at 0.5 x 0.35 = 0.175.
    s.pulse1 = std::clamp(s.pulse1, 0.0f, 1.0f);
    for (int k = 0; k < 5; k++)
    {
        SetAlpha(m.materials[SLOT_LINE], s.pulse1 * LINE_COPY_ALPHA[k]);
        DrawParts(MODEL_LINE,
                  Scaling(2 * g_field.basePlaneScaleX, 2, 1) *
                      Translation(0, m.hoverValue - float(k) * s.speed * 0.01f, 0) * placed,
                  LINE);
    }
    EndGlow(d);
}

void DrawBeam(CMachine& m, const SShot& s, const D3DXMATRIX& placed)
{
    IDirect3DDevice9* d = g_app.device;
    BeginGlow(d);
    D3DMATERIAL9& glow = m.materials[SLOT_BEAM];
    // The colour slides from green to blue as pulse1 rises: 0.25 gives green 0.75, blue 0.25 and
    // alpha 0.25.
    glow.Diffuse.g = glow.Ambient.g = 1 - s.pulse1;
    glow.Diffuse.b = glow.Ambient.b = s.pulse1;
    SetAlpha(glow, s.pulse1);
    const float r = s.roll;
    const D3DXMATRIX upright = PitchX(-PI / 2);
    if (s.mode == 2)
    {
        DrawParts(MODEL_BEAM, upright * RollZ(2.5f * r + PI / 8) * placed, BEAM_CORE);
        for (int i = 0; i < 2; i++)
            DrawParts(MODEL_BEAM, Scaling(0.75f, 1, 0.75f) * upright * RollZ(2.5f * r) * placed,
                      BEAM_CORE);
    }
    SetAlpha(glow, s.pulse2);
    // The rings are drawn in every mode and widen with roll: at roll 0.5 the last ring is scaled
    // to 2.5 across, and at 0 they have no width.
    for (const SRing& ring : BEAM_RINGS_SIZES)
        for (int i = 0; i < 2; i++)
            DrawParts(MODEL_BEAM,
                      Scaling(ring.width * r, ring.height, ring.width * r) * upright *
                          RollZ(50 * r) * placed,
                      BEAM_RINGS);
    EndGlow(d);
}

void DrawShot(CMachine& m, SShot& s)
{
    const D3DXMATRIX placed = Translation(s.x, s.y, s.z) * Scene();
    switch (s.kind)
    {
    case SHOT_ROCKET:
        DrawParts(MODEL_SINGLE_MISSILE, placed, ROCKET);
        break;
    case SHOT_SHELL:
        DrawParts(MODEL_SHELL, placed, SHELL);
        break;
    case SHOT_BULLET:
        DrawParts(MODEL_BULLET, placed, BULLET);
        break;
    case SHOT_MILL:
        // Two placements are passed, one turning with the shot's age and one still.
        DrawMillParts(RollZ(-10 * s.age) * placed, placed);
        break;
    case SHOT_AIRPLANE:
    case SHOT_AIRPLANE_1:
        DrawAirplane(m, s, placed);
        break;
    case SHOT_BOMB:
        DrawBomb(s, placed);
        break;
    case SHOT_LINE:
        DrawLine(m, s, placed);
        break;
    case SHOT_BEAM:
        DrawBeam(m, s, placed);
        break;
    default:
        break;
    }
}

} // namespace

void CMachine::DrawShots()
{
    IDirect3DDevice9* d = g_app.device;
    d->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    d->SetTexture(0, nullptr);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_NONE);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_NONE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    for (SPtrListNode* node = shots->head; node; node = node->next)
        DrawShot(*this, *static_cast<SShot*>(node->item));
    d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
}
