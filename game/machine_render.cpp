// The bat drawn from its models: body, pad in three groups, the super weapon's rings and sparks,
// the mounted weapon with the ion cannon's aim line, the blades, and the Shield's side lines.
#include "game/machine_render.h"

#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "fx/explosions.h"
#include "game/blockfield.h"
#include "game/field.h"

#include <cmath>
#include <numbers>

using namespace machine_render;

namespace
{

constexpr float PI = std::numbers::pi_v<float>;
constexpr D3DCOLOR SPARK_COLOUR = 0xFFFF8800;
constexpr int SPARK_EFFECT = 14;
constexpr int SPARKS_MAX = 7;
// Render rewrites the green and blue of this slot each time it draws the whole bat, so no part
// that should keep its colour may use it.
constexpr int SLOT_PAD_LIGHTS = 32;
// DrawSuperWeapon recolours this slot between its draws; its contents last only until the next
// ring.
constexpr int SLOT_RINGS = 31;
constexpr int SLOT_BLADES = 21;
// Compared with ==, so it has to stay the exact value that the constructor puts in
// ionTargetHeight.
constexpr float NO_TARGET = 1000;
constexpr float AIM_LINE_LENGTH = 41; // of the model
constexpr float LINE_LENGTH = 63;     // half the side-line model's length

// Each entry is subset, material, texture. Materials below OWN_MATERIAL are slots of the machine's
// table, the others count into the mesh's own materials. The three pad tables share out subsets 0
// to 11, each listed once, because every group moves with its own matrix; a subset moved to
// another table changes how it moves.
const SModelPart PAD_FIXED[] = {
    {3, 11, TEXTURE_PAD}, {11, 33, TEXTURE_NONE}, {4, 32, TEXTURE_NONE}};
const SModelPart PAD_TILTING[] = {{0, 11, TEXTURE_PAD},
                                  {6, 11, TEXTURE_PAD},
                                  {1, 32, TEXTURE_NONE},
                                  {5, 11, TEXTURE_NONE},
                                  {2, 3, TEXTURE_NONE}};
const SModelPart PAD_FLAPS[] = {
    {9, 11, TEXTURE_PAD}, {7, 11, TEXTURE_NONE}, {10, 11, TEXTURE_NONE}, {8, 6, TEXTURE_NONE}};

const SModelPart LAUNCHER[] = {{0, OWN_MATERIAL + 0, TEXTURE_NONE},
                               {1, OWN_MATERIAL + 1, TEXTURE_NONE},
                               {2, OWN_MATERIAL + 2, TEXTURE_NONE},
                               {3, OWN_MATERIAL + 3, TEXTURE_NONE}};
const SModelPart ROCKET[] = {{0, 6, TEXTURE_NONE}, {1, 6, TEXTURE_NONE}, {2, 18, TEXTURE_NONE}};
const SModelPart GUN[] = {{0, 11, TEXTURE_PAD},
                          {1, 11, TEXTURE_PAD},
                          {5, 11, TEXTURE_PAD},
                          {9, 11, TEXTURE_PAD},
                          {2, OWN_MATERIAL + 2, TEXTURE_NONE},
                          {6, OWN_MATERIAL + 6, TEXTURE_NONE},
                          {7, OWN_MATERIAL + 7, TEXTURE_NONE},
                          {8, OWN_MATERIAL + 8, TEXTURE_NONE}};
// Kept apart from GUN because these subsets slide with the recoil while the rest of the gun only
// swings.
const SModelPart GUN_BARREL[] = {{10, 11, TEXTURE_PAD},
                                 {4, OWN_MATERIAL + 4, TEXTURE_NONE},
                                 {11, OWN_MATERIAL + 11, TEXTURE_NONE},
                                 {3, 3, TEXTURE_NONE}};
const SModelPart MACHINE_GUN[] = {{0, OWN_MATERIAL + 0, TEXTURE_NONE},
                                  {1, 11, TEXTURE_PAD},
                                  {2, OWN_MATERIAL + 2, TEXTURE_NONE},
                                  {3, OWN_MATERIAL + 3, TEXTURE_NONE},
                                  {4, OWN_MATERIAL + 4, TEXTURE_NONE}};
const SModelPart MACHINE_GUN_BARRELS[] = {{5, 11, TEXTURE_NONE}, {6, 11, TEXTURE_PAD}};
const SModelPart ION_CANNON[] = {{0, 11, TEXTURE_PAD}, {1, 6, TEXTURE_NONE}};
// The head sways and is pitched forward or back on its own, so it cannot share the matrix of the
// cannon's base.
const SModelPart ION_CANNON_HEAD[] = {
    {2, 3, TEXTURE_NONE}, {3, 11, TEXTURE_NONE}, {4, 4, TEXTURE_NONE}};
const SModelPart BLADE[] = {{0, SLOT_BLADES, TEXTURE_NONE}};

// Diffuse and ambient change together; specular, emissive and power keep what the slot held.
void SetMaterialColour(D3DMATERIAL9& m, float r, float g, float b, float a)
{
    m.Diffuse = m.Ambient = {r, g, b, a};
}

} // namespace

namespace machine_render
{

// These helpers return matrices by value so that a placement reads as one product. Direct3D
// multiplies row vectors, so the leftmost factor acts first: scale, then turn, then move, then the
// scene rotation.
D3DXMATRIX Scaling(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, x, y, z);
    return m;
}

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

D3DXMATRIX Translation(const D3DXVECTOR3& v)
{
    return Translation(v.x, v.y, v.z);
}

D3DXMATRIX RollZ(float angle)
{
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, angle);
    return m;
}

D3DXMATRIX YawY(float angle)
{
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, angle);
    return m;
}

D3DXMATRIX PitchX(float angle)
{
    D3DXMATRIX m;
    D3DXMatrixRotationX(&m, angle);
    return m;
}

// Angles are in radians; whatever the argument order, D3DX applies the roll first, then the pitch,
// then the yaw.
D3DXMATRIX Turn(float yaw, float pitch, float roll)
{
    D3DXMATRIX m;
    D3DXMatrixRotationYawPitchRoll(&m, yaw, pitch, roll);
    return m;
}

// Goes last in a world matrix, so that everything placed in field coordinates turns together with
// the scene.
D3DXMATRIX Scene()
{
    D3DXMATRIX m;
    SceneRotation(&m);
    return m;
}

void DrawParts(int model, const D3DXMATRIX& world, const SModelPart* parts, int count)
{
    IDirect3DDevice9* d = g_app.device;
    // One world matrix serves all parts of the call; parts that move differently need a call of
    // their own.
    d->SetTransform(D3DTS_WORLD, &world);
    const CMeshObject* mesh = g_machine.models.Find(model);
    for (int i = 0; i < count; i++)
    {
        const SModelPart& p = parts[i];
        if (p.material >= OWN_MATERIAL)
        {
            // OWN_MATERIAL + 2 becomes index 2. If the mesh is not found or has too few materials,
            // the material set before stays in force.
            const DWORD own = DWORD(p.material - OWN_MATERIAL);
            if (mesh && own < mesh->materialCount)
                d->SetMaterial(&mesh->materials[own]);
        }
        else
            d->SetMaterial(&g_machine.materials[p.material]);
        // The part's texture value is the index here, so this order and the TEXTURE_ constants
        // must change together. Entry 0 unbinds the texture, which keeps an untextured part from
        // showing that of the part before it.
        IDirect3DTexture9* textures[] = {nullptr, g_font.pad, g_font.airplane, g_font.cabin,
                                         g_font.buttons[0]};
        d->SetTexture(0, textures[p.texture]);
        g_machine.models.DrawSubset(model, p.subset);
    }
}

// Depth writes off, colours added; the stage multiplies texture and diffuse in colour and alpha.
void BeginGlow(IDirect3DDevice9* d)
{
    // The colour arguments of stage 0 are left to the caller. Nothing is restored either: the
    // caller must switch depth writes on and blending off when it has finished.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Adds source times its alpha to the picture, so alpha 0 adds nothing and overlapping glows
    // give the same sum in whatever order they are drawn.
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
}

} // namespace machine_render

namespace
{

void DrawBody(const CMachine& m, const D3DXMATRIX& scene)
{
    // Subset 1 is the part that shows the magnet: it switches between the mesh's materials 1 and
    // 0.
    const SModelPart body[] = {{2, OWN_MATERIAL + 2, TEXTURE_NONE},
                               {0, OWN_MATERIAL + 0, TEXTURE_NONE},
                               {1, OWN_MATERIAL + (m.magnet ? 1 : 0), TEXTURE_NONE}};
    // The stretch comes before the roll, so it runs along the bat's own length even when the bat
    // leans. Only x is scaled; height and depth stay the same at each width.
    DrawParts(MODEL_ROCKET,
              Scaling(m.widthScale, 1, 1) * RollZ(m.leftFlap + m.rightFlap) *
                  Translation(m.x, m.y + m.dipValue, m.z - 0.5f) * scene,
              body);
}

void DrawPad(const CMachine& m, const D3DXMATRIX& scene)
{
    // The fixed group follows the position alone. The tilting group rolls about its own origin
    // before it is moved, and the flaps take the roll and dip of the body so that they stay with
    // it.
    const D3DXMATRIX pad = Translation(m.x, m.y - 11, m.z - 1.5f) * scene;
    DrawParts(MODEL_PAD, pad, PAD_FIXED);
    DrawParts(MODEL_PAD, RollZ(m.tilt) * pad, PAD_TILTING);
    DrawParts(MODEL_PAD,
              RollZ(m.leftFlap + m.rightFlap) *
                  Translation(m.x, m.y - 11 + m.dipValue, m.z - 0.75f) * scene,
              PAD_FLAPS);
}

// The sparks fly out from the firing point, seven times at most, and only inside the field.
void EmitSparks(CMachine& m)
{
    // Cutting off the fraction makes a burst due each time the clock passes a whole number.
    const int n = int(m.sparkClock);
    if (n > m.sparksEmitted && m.sparksEmitted < SPARKS_MAX)
    {
        // Takes over the clock's number instead of counting up, so a long frame gives one burst:
        // from 1.9 to 4.1 the count jumps from 1 to 4 and the bursts of 2 and 3 are dropped.
        m.sparksEmitted = n;
        m.sparkPending = 1;
    }
    if (!m.sparkPending)
        return;
    // The later the burst, the farther out it appears: 8 units from the firing point at clock 1,
    // 40 at clock 5.
    const float reach = 8 * m.sparkClock;
    const float W = g_field.halfWidth;
    const D3DXVECTOR3& p = m.firingPoint;
    auto burst = [&](const D3DXVECTOR3& at)
    { g_explosions.Add(g_app.device, at.x, at.y, at.z, SPARK_COLOUR, SPARK_EFFECT, 0); };
    burst(p + reach * D3DXVECTOR3(0, 1, 0));
    for (const D3DXVECTOR3& way : {D3DXVECTOR3(-1, 1, 0), D3DXVECTOR3(-1, 0.1f, 0),
                                   D3DXVECTOR3(1, 1, 0), D3DXVECTOR3(1, 0.1f, 0)})
    {
        D3DXVECTOR3 unit;
        // Unit length puts the slanted sparks as far out as the upward one. With reach 40 the
        // diagonal pair lies about 28.3 to each side, the flat pair about 39.8.
        D3DXVec3Normalize(&unit, &way);
        const D3DXVECTOR3 at = p + reach * unit;
        // Each spark is tested only against the side wall it flies toward; the upward one is not
        // tested.
        if (way.x < 0 ? at.x > -W : at.x < W)
            burst(at);
    }
    m.sparkPending = 0;
}

void DrawSuperWeapon(CMachine& m, const D3DXMATRIX& scene, float dt)
{
    IDirect3DDevice9* d = g_app.device;
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Drawing also advances the fade, which is why the machine is not const here. From 1 the alpha
    // reaches 0 after about 1.18 of dt, and fmax holds it there.
    m.ringAlpha = std::fmax(0.0f, m.ringAlpha - 0.85f * dt);
    const float c = m.superWeaponClock;
    // Built from the firing point and not from the bat, so the rings stay where the weapon went
    // off while the bat moves on.
    const D3DXMATRIX F =
        Translation(m.firingPoint.x, m.firingPoint.y - 11, m.firingPoint.z - 1.5f) * scene;
    D3DMATERIAL9& rings = m.materials[SLOT_RINGS];
    const SModelPart ring[] = {{0, SLOT_RINGS, TEXTURE_NONE}};
    // The colour must be written before DrawParts, which hands the slot to the device. A cyan ring
    // grows evenly; two yellow ones, 7 by 3 and 3 by 7, cross at right angles and turn as they
    // grow.
    SetMaterialColour(rings, 0, 1, 1, m.ringAlpha);
    DrawParts(MODEL_RINGS, Scaling(8 * c, 8 * c, 1) * F, ring);
    SetMaterialColour(rings, 1, 1, 0, m.ringAlpha);
    DrawParts(MODEL_RINGS, Scaling(7 * c, 3 * c, 1) * RollZ(8 * c) * F, ring);
    DrawParts(MODEL_RINGS, Scaling(3 * c, 7 * c, 1) * RollZ(8 * c) * F, ring);
    EmitSparks(m);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

// The ion cannon aims at the lowest block edge above it: a line from the bottom up to there.
void DrawAimLine(CMachine& m, const D3DXMATRIX& scene)
{
    IDirect3DDevice9* d = g_app.device;
    // Looked up at each draw, as the bat moves and blocks disappear; the result stays in the
    // machine for later use.
    m.ionTargetHeight = g_blockField.LowestBlockEdgeAt(m.x);
    const float from = 5 - g_field.top;
    // The model is 41 long, so the scale is the distance over 41: with top 65 the line starts at
    // -60, and a target at 22 gives 82 / 41 = 2. Without a target the scale 0 flattens the line.
    const float length =
        m.ionTargetHeight == NO_TARGET ? 0 : (m.ionTargetHeight - from) / AIM_LINE_LENGTH;
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    const D3DXMATRIX world = Scaling(2, length, 1) * Translation(m.x, from, m.z + 2.9f) * scene;
    d->SetTransform(D3DTS_WORLD, &world);
    d->SetMaterial(&m.glowMaterial);
    d->SetTexture(0, nullptr);
    g_machine.models.DrawSubset(MODEL_TARGET_LINE, 0);
    // Blending has to be off again, as the blades drawn later do not set it themselves.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void DrawWeapon(CMachine& m, const D3DXMATRIX& scene)
{
    const D3DXMATRIX mount = Translation(m.x, m.y - 11, m.z - 1.5f) * scene;
    const D3DXMATRIX under = Translation(m.x, m.y - 11, m.z) * scene;
    switch (m.weapon)
    {
    case WEAPON_ROCKET_LAUNCHER:
        DrawParts(MODEL_UPGRADE_LAUNCHER, mount, LAUNCHER);
        // One missile is shown for each round left, stacked 3 apart: three rounds lie 9.75, 12.75
        // and 15.75 below the bat's z. An empty launcher shows none.
        for (int i = 0; i < m.ammunition; i++)
            DrawParts(MODEL_SINGLE_MISSILE,
                      Translation(m.x, m.y - 3.5f, m.z - 9.75f - 3.0f * float(i)) * scene, ROCKET);
        break;
    case WEAPON_GUN:
    {
        // The roll comes before the move, so the gun swings about its mount and not about the
        // middle of the field.
        const D3DXMATRIX swing = RollZ(m.gunBaseAngle + m.gunSwingAngle) * under;
        DrawParts(MODEL_UPGRADE_GUN, swing, GUN);
        // The recoil is the first factor, hence measured along the gun's own y: the barrel slides
        // in the direction it points, at whatever angle the gun stands.
        DrawParts(MODEL_UPGRADE_GUN, Translation(0, m.recoilValue, 0) * swing, GUN_BARREL);
        break;
    }
    case WEAPON_MACHINE_GUN:
        DrawParts(MODEL_UPGRADE_MACHINE_GUN, under, MACHINE_GUN);
        // This weapon does not swing, so its recoil can simply be added to y.
        DrawParts(MODEL_UPGRADE_MACHINE_GUN,
                  Translation(m.x, m.y - 11 + m.recoilValue, m.z) * scene, MACHINE_GUN_BARRELS);
        break;
    case WEAPON_ION_CANNON:
        DrawParts(MODEL_UPGRADE_ION_CANNON, mount, ION_CANNON);
        // The sway acts before the fixed pitch of -49.5 degrees, so the head rolls about its own
        // tilted axis.
        DrawParts(MODEL_UPGRADE_ION_CANNON,
                  RollZ(m.swayValue) * PitchX(-0.275f * PI) *
                      Translation(m.x, m.y - 17, m.z - 9.3f) * scene,
                  ION_CANNON_HEAD);
        DrawAimLine(m, scene);
        break;
    default: // the magnet shows on the body
        break;
    }
}

void DrawBlades(const CMachine& m, const D3DXMATRIX& scene)
{
    // Shared by both blades. It is the first factor, so each blade spins about its own axis before
    // it is set 7.7 to its side, rolled with the pad's tilt plus or minus 19.8 degrees, and moved
    // to the bat.
    const D3DXMATRIX spin = YawY(15 * m.machineClock);
    DrawParts(MODEL_BLADE,
              spin * Translation(-7.7f, -7.2f, 0) * RollZ(m.tilt - 0.11f * PI) *
                  Translation(m.x + 1.3f, m.y - 13.4f, m.z - 1.5f) * scene,
              BLADE);
    DrawParts(MODEL_BLADE,
              spin * Translation(7.7f, -7.2f, 0) * RollZ(m.tilt + 0.11f * PI) *
                  Translation(m.x - 1.3f, m.y - 13.4f, m.z - 1.5f) * scene,
              BLADE);
}

} // namespace

void CMachine::Render(float dt)
{
    IDirect3DDevice9* d = g_app.device;
    d->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    d->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    // The body is stretched by widthScale, which also changes the length of its normals; without
    // this the lighting would vary with the bat's width.
    d->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    // Shots and side lines come before the test below so that they still show while the bat is in
    // pieces.
    DrawShots();
    DrawSideLines();
    if (breakApart)
    {
        // Specular light was switched on above, so this early way out must switch it off as the
        // normal end does.
        d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
        return;
    }
    D3DMATERIAL9& lights = materials[SLOT_PAD_LIGHTS];
    // Only green and blue follow the pulse; red keeps its value, so the lights shift toward red as
    // the pulse falls. This has to precede DrawPad, which draws with this slot.
    lights.Diffuse.g = lights.Diffuse.b = chargePulseValue;
    lights.Ambient.g = lights.Ambient.b = chargePulseValue;
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d->SetTexture(0, nullptr);

    const D3DXMATRIX scene = Scene();
    DrawBody(*this, scene);
    DrawPad(*this, scene);
    // Drawn after the body and pad, since the rings are blended over what is already in the
    // picture.
    if (superWeaponCountdown != 0)
        DrawSuperWeapon(*this, scene, dt);
    DrawWeapon(*this, scene);

    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    d->SetTexture(0, nullptr);
    DrawBlades(*this, scene);
}

void CMachine::DrawSideLines()
{
    // Only an exact 0 hides the lines; a time left slightly below 0 would still draw them.
    if (shieldTime == 0)
        return;
    IDirect3DDevice9* d = g_app.device;
    // BeginGlow sets the operations and the alpha arguments but not these, so the colour inputs
    // are chosen here.
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    BeginGlow(d);
    d->SetMaterial(&sideLineMaterial);

    // From the bat's ends to the walls; both lengths taken as they are, whichever side is longer.
    const float F = g_field.halfWidth;
    const D3DXMATRIX scene = Scene();
    // A quarter turn about x, after the scaling: the stretch along x is untouched, while the
    // model's y and z trade places.
    const D3DXMATRIX across = PitchX(-PI / 2);
    // The gap starts 12 from the bat's centre whatever its width. With F = 50 and x = 10 the right
    // gap is 28 and the left 48. fabs keeps the scale positive when the bat's end passes the wall:
    // x = 45 gives 7, not -7.
    const float right = std::fabs(F - x - 12) / LINE_LENGTH * 0.93f;
    const float left = std::fabs(12 - (x + F)) / LINE_LENGTH * 0.94f;
    for (float depth : {0.0f, -2.0f, -4.0f})
    {
        // The centre lies halfway between the bat's end and the wall: with F = 50 and x = 10 that
        // is (22 + 50) / 2 = 36, and on the left (-2 - 50) / 2 = -26.
        const D3DXMATRIX r = Scaling(right, 0.3f, 0.3f) * across *
                             Translation((F + x + 12) / 2, y - 7.5f, depth) * scene;
        d->SetTransform(D3DTS_WORLD, &r);
        models.DrawSubset(MODEL_LINE, 0);
        const D3DXMATRIX l = Scaling(left, 0.3f, 0.3f) * across *
                             Translation((x - F - 12) / 2, y - 7.5f, depth) * scene;
        d->SetTransform(D3DTS_WORLD, &l);
        models.DrawSubset(MODEL_LINE, 0);
    }
    // Undoes what BeginGlow left on; otherwise the bat, drawn next, would write no depth and be
    // added to the picture as if it glowed.
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}
