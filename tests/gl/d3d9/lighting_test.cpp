// Fixed-function lighting: lights in world space, material colours, range and attenuation.
#include "fixture.h"

#include <cmath>

namespace
{
// Lighting is per vertex: a small quad (0.02 across, filling the screen) at eye z 5 facing the
// viewer keeps every vertex on the axis of the lights below.
constexpr float kHalf = 0.01f;

void LitQuad(GlDevice& t, float worldZ = 5.0f)
{
    D3DMATRIX proj = Ortho(0, 10);
    // Scales x and y by 100, so 0.01 reaches the edge of the screen.
    proj._11 = proj._22 = 1.0f / kHalf;
    t.dev->SetTransform(D3DTS_PROJECTION, &proj);
    // The normals point along -z, towards the viewer, so a light must travel along +z to reach the
    // face. The corner order is clockwise on screen, which the default culling keeps.
    SLitVertex q[4] = {{-kHalf, kHalf, worldZ, 0, 0, -1, 0, 0},
                       {kHalf, kHalf, worldZ, 0, 0, -1, 1, 0},
                       {-kHalf, -kHalf, worldZ, 0, 0, -1, 0, 1},
                       {kHalf, -kHalf, worldZ, 0, 0, -1, 1, 1}};
    t.dev->SetFVF(kLitFvf);
    t.dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(SLitVertex));
}

// The defaults leave ambient, specular and emissive black, so a case that passes just a diffuse
// colour measures that term alone.
void Material(GlDevice& t, D3DCOLORVALUE diffuse, D3DCOLORVALUE ambient = {0, 0, 0, 1},
              D3DCOLORVALUE specular = {0, 0, 0, 0}, D3DCOLORVALUE emissive = {0, 0, 0, 0},
              float power = 0)
{
    D3DMATERIAL9 m = {diffuse, ambient, specular, emissive, power};
    t.dev->SetMaterial(&m);
}

// The vector is the way the light travels, not the way towards it. It is stored without
// normalising, which one case below relies on.
D3DLIGHT9 Directional(float x, float y, float z)
{
    D3DLIGHT9 l = {};
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Diffuse = {1, 1, 1, 1};
    l.Specular = {1, 1, 1, 1};
    l.Direction = {x, y, z};
    return l;
}

// Brightness is scaled by 1 / (a0 + a1 * d + a2 * d * d) at distance d, and beyond range the light
// adds nothing. The three factors must not all be zero.
D3DLIGHT9 Point(float x, float y, float z, float range, float a0, float a1, float a2)
{
    D3DLIGHT9 l = {};
    l.Type = D3DLIGHT_POINT;
    l.Diffuse = {1, 1, 1, 1};
    l.Specular = {1, 1, 1, 1};
    l.Position = {x, y, z};
    l.Range = range;
    l.Attenuation0 = a0;
    l.Attenuation1 = a1;
    l.Attenuation2 = a2;
    return l;
}

// The light sits at z -1, on the axis and 6 in front of the default quad. Tilting the direction in
// the y-z plane makes degreesOff the angle between the beam and the line to the quad. Theta and
// Phi are full cone angles, so that angle is compared with 10 and 30 degrees.
D3DLIGHT9 Spot(float degreesOff)
{
    D3DLIGHT9 l = Point(0, 0, -1, 100, 1, 0, 0);
    l.Type = D3DLIGHT_SPOT;
    float a = degreesOff * 3.14159265f / 180.0f;
    l.Direction = {0, std::sin(a), std::cos(a)};
    l.Theta = 20.0f * 3.14159265f / 180.0f;
    l.Phi = 60.0f * 3.14159265f / 180.0f;
    l.Falloff = 1.0f;
    return l;
}

// SetLight just stores the description; the slot stays dark until LightEnable. Reusing slot 0 is
// fine because RunCases resets between cases.
void Light(GlDevice& t, const D3DLIGHT9& l)
{
    t.dev->SetLight(0, &l);
    t.dev->LightEnable(0, TRUE);
}
} // namespace

TEST_F(GlDevice, FixedFunctionLighting)
{
    RunCases({
        {"directional_head_on",
         0xFF000000,
         [](GlDevice& t)
         {
             Material(t, {1, 0.5f, 0.25f, 1});
             Light(t, Directional(0, 0, 1));
             LitQuad(t);
         },
         {{32, 32, 0xFF8040}}},
        {"directional_at_60_degrees_unnormalised",
         0xFF000000,
         [](GlDevice& t)
         {
             Material(t, {1, 0.5f, 0.25f, 1});
             // The vector has length 2. Normalised, it gives cos 60 = 0.5 and halves the colour;
             // used as it is, it would give 2 * 0.5 = 1 and the full 0xFF8040.
             Light(t, Directional(2 * std::sin(1.0471976f), 0, 2 * std::cos(1.0471976f)));
             LitQuad(t);
         },
         {{32, 32, 0x804020}}},
        {"light_from_behind",
         0xFF000000,
         [](GlDevice& t)
         {
             Material(t, {1, 1, 1, 1});
             // The light travels away from the viewer's side of the face, so the dot product is
             // negative and must be clamped to zero.
             Light(t, Directional(0, 0, -1));
             LitQuad(t);
         },
         {{32, 32, 0x000000}}},
        {"no_lights_default_material_is_black",
         0xFF0000FF,
         [](GlDevice& t) { LitQuad(t); },
         {{32, 32, 0x000000}}},
        {"global_ambient_times_material_ambient",
         0xFF000000,
         [](GlDevice& t)
         {
             // With no light enabled, just the global term is left: 0x40 times 1, 0.5 and 1 gives
             // 0x402040.
             Material(t, {0, 0, 0, 1}, {1, 0.5f, 1, 1});
             t.dev->SetRenderState(D3DRS_AMBIENT, 0x00404040);
             LitQuad(t);
         },
         {{32, 32, 0x402040}}},
        {"light_ambient",
         0xFF000000,
         [](GlDevice& t)
         {
             Material(t, {0, 0, 0, 1}, {1, 1, 1, 1});
             // Shining from behind, the light has no diffuse share, but its ambient share doesn't
             // depend on the angle.
             D3DLIGHT9 l = Directional(0, 0, -1);
             l.Ambient = {0, 0.5f, 0, 1};
             Light(t, l);
             LitQuad(t);
         },
         {{32, 32, 0x008000}}},
        {"emissive",
         0xFF000000,
         [](GlDevice& t)
         {
             Material(t, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0.5f, 0, 0});
             LitQuad(t);
         },
         {{32, 32, 0x008000}}},
        {"specular_added_when_enabled",
         0xFF000000,
         [](GlDevice& t)
         {
             // Light and eye both lie along the normal, so the highlight factor is 1 whatever the
             // power. Red is 0x40 diffuse plus 0x80 specular, or 0xC0; green and blue get the 0x80
             // alone.
             Material(t, {0.25f, 0, 0, 1}, {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0}, {0, 0, 0, 0}, 10);
             t.dev->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
             Light(t, Directional(0, 0, 1));
             LitQuad(t);
         },
         {{32, 32, 0xC08080}}},
        {"specular_off",
         0xFF000000,
         [](GlDevice& t)
         {
             // The same material and light as above without the render state, which is off by
             // default, so the specular share must vanish.
             Material(t, {0.25f, 0, 0, 1}, {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0}, {0, 0, 0, 0}, 10);
             Light(t, Directional(0, 0, 1));
             LitQuad(t);
         },
         {{32, 32, 0x400000}}},
        {"point_light_in_range",
         0xFF000000,
         [](GlDevice& t)
         {
             Material(t, {1, 1, 1, 1});
             Light(t, Point(0, 0, -1, 100, 1, 0, 0));
             LitQuad(t);
         },
         {{32, 32, 0xFFFFFF}}},
        {"point_light_attenuation",
         0xFF000000,
         [](GlDevice& t)
         {
             Material(t, {1, 1, 1, 1});
             Light(t, Point(0, 0, -1, 100, 0, 1.0f / 3.0f, 0)); // 1 / (d / 3) at d = 6
             LitQuad(t);
         },
         {{32, 32, 0x808080}}},
        {"point_light_out_of_range",
         0xFF000000,
         [](GlDevice& t)
         {
             Material(t, {1, 1, 1, 1}, {1, 1, 1, 1});
             // The quad is 6 away and the range is 3. Ambient is set on both light and material to
             // show that the range cuts off the whole light, not just its diffuse share.
             D3DLIGHT9 l = Point(0, 0, -1, 3, 1, 0, 0);
             l.Ambient = {1, 1, 1, 1};
             Light(t, l);
             LitQuad(t);
         },
         {{32, 32, 0x000000}}},
        // The light is in world space: with the camera moved back 10, the light 1 in front of
        // the quad still lights it (taken as eye space it would be 11 away, out of range).
        {"light_follows_the_view_matrix",
         0xFF000000,
         [](GlDevice& t)
         {
             D3DMATRIX view = Translation(0, 0, 10);
             t.dev->SetTransform(D3DTS_VIEW, &view);
             Material(t, {1, 1, 1, 1});
             Light(t, Point(0, 0, -6, 2, 1, 0, 0));
             // The view matrix moves world z -5 to eye z 5, back inside the 0..10 depth range.
             LitQuad(t, -5);
         },
         {{32, 32, 0xFFFFFF}}},
        // Spot along +z from just in front of the quad: inner cone 20, outer 60 degrees, falloff
        // 1; aimed 20 degrees off the quad the factor is (cos 20 - cos 30) / (cos 10 - cos 30).
        {"spot_inside_the_cone",
         0xFF000000,
         [](GlDevice& t)
         {
             Material(t, {1, 1, 1, 1});
             Light(t, Spot(0.0f));
             LitQuad(t);
         },
         {{32, 32, 0xFFFFFF}}},
        {"spot_penumbra",
         0xFF000000,
         [](GlDevice& t)
         {
             Material(t, {1, 1, 1, 1});
             // The factor is (0.940 - 0.866) / (0.985 - 0.866), about 0.62, and 0.62 * 255 is 158,
             // or 0x9E.
             Light(t, Spot(20.0f));
             LitQuad(t);
         },
         {{32, 32, 0x9E9E9E}}},
        {"spot_outside_the_cone",
         0xFF000000,
         [](GlDevice& t)
         {
             Material(t, {1, 1, 1, 1});
             Light(t, Spot(45.0f));
             LitQuad(t);
         },
         {{32, 32, 0x000000}}},
        {"vertex_colour_is_the_diffuse_material",
         0xFF000000,
         [](GlDevice& t)
         {
             D3DMATRIX proj = Ortho(0, 10);
             t.dev->SetTransform(D3DTS_PROJECTION, &proj);
             Material(t, {1, 1, 1, 1});
             t.dev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
             // Ambient now comes from the vertex colour instead of the material, whose ambient is
             // black here. Under white global ambient the result is the vertex colour itself;
             // without this state the quad would be black.
             t.dev->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
             SColorVertex q[4] = {{-1, 1, 5, 0xFF408020},
                                  {1, 1, 5, 0xFF408020},
                                  {-1, -1, 5, 0xFF408020},
                                  {1, -1, 5, 0xFF408020}};
             t.dev->SetFVF(kColorFvf);
             t.dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(SColorVertex));
         },
         {{32, 32, 0x408020}}},
        {"lighting_off_without_colour_is_white",
         0xFF000000,
         [](GlDevice& t)
         {
             t.dev->SetRenderState(D3DRS_LIGHTING, FALSE);
             LitQuad(t);
         },
         {{32, 32, 0xFFFFFF}}},
        // A negative material alpha is clamped: the faded piece disappears under blending.
        {"negative_alpha_clamps",
         0xFF0000FF,
         [](GlDevice& t)
         {
             // Clamped to 0, the alpha gives the source no weight and the blue background full
             // weight. White ambient keeps the quad's colour bright, so a leftover alpha would
             // show.
             Material(t, {1, 1, 1, -0.5f}, {1, 1, 1, 1});
             t.dev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
             t.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
             t.dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
             t.dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
             // Selects the lit vertex alpha explicitly, since the blend below the quad depends on
             // it.
             t.dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
             t.dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
             LitQuad(t);
         },
         {{32, 32, 0x0000FF}}},
    });
}
