// Blending, alpha test and depth cases drawn with pre-transformed quads.
#include "fixture.h"

namespace
{
// Draws one 64 by 64 quad with the given blend factors. Stage 0 passes the vertex colour and alpha
// through unchanged, so the factors work on exactly the value in color.
void Blend(GlDevice& t, DWORD src, DWORD dst, D3DCOLOR color)
{
    t.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    t.dev->SetRenderState(D3DRS_SRCBLEND, src);
    t.dev->SetRenderState(D3DRS_DESTBLEND, dst);
    t.dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    t.dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    t.dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    t.dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    t.RhwQuad(0, 0, 64, 64, color);
}
} // namespace

// Each case gives the background, the drawing and the expected pixels as x, y and RGB. Alpha 0x80
// is 128/255, about 0.502, so red 255 gives 0x80 and the blue behind keeps 0x7F. Adding 0x643219
// to 0x404040 gives 0xA47259, while 0xC0 + 0x80 is clamped to 0xFF. In the shadow case the source
// gives 128 * (1 - 64/255), about 95.9, and the background 204 * (1 - 128/255), about 101.6, in
// sum 197 or 0xC5.
TEST_F(GlDevice, BlendModesOfTheGame)
{
    RunCases({
        {"srcalpha_invsrcalpha",
         0xFF0000FF,
         [](GlDevice& t) { Blend(t, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80FF0000); },
         {{32, 32, 0x80007F}}},
        {"srcalpha_one",
         0xFF000080,
         [](GlDevice& t) { Blend(t, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0x80FF0000); },
         {{32, 32, 0x800080}}},
        {"one_one",
         0xFF404040,
         [](GlDevice& t) { Blend(t, D3DBLEND_ONE, D3DBLEND_ONE, 0xFF643219); },
         {{32, 32, 0xA47259}}},
        // Shadows: colour * (1 - alpha) + destination * (1 - colour).
        {"invsrcalpha_invsrccolor",
         0xFFCCCCCC,
         [](GlDevice& t) { Blend(t, D3DBLEND_INVSRCALPHA, D3DBLEND_INVSRCCOLOR, 0x40808080); },
         {{32, 32, 0xC5C5C5}}},
        {"one_one_saturates",
         0xFFC0C0C0,
         [](GlDevice& t) { Blend(t, D3DBLEND_ONE, D3DBLEND_ONE, 0xFF808080); },
         {{32, 32, 0xFFFFFF}}},
        // Blend factors have no effect while blending is off.
        {"blending_off",
         0xFF00FF00,
         [](GlDevice& t)
         {
             // The background's alpha is 0xFF, so INVDESTALPHA is 0 and the green vanishes,
             // leaving the pure red that the right half keeps.
             Blend(t, D3DBLEND_ONE, D3DBLEND_INVDESTALPHA, 0x20FF0000);
             t.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
             // Only the left half is drawn again. With blending disabled the source colour
             // replaces the pixel, and its alpha of 0x20 does not dim it.
             t.RhwQuad(0, 0, 32, 64, 0x20FF0000);
         },
         {{16, 32, 0xFF0000}, {48, 32, 0xFF0000}}},
    });
}

// Three quads side by side carry alpha 7, 8 and 9 around a reference of 8, so each compare
// function leaves its own pattern. GREATEREQUAL, for one, rejects only the 7 and lets the blue
// background show on the left.
TEST_F(GlDevice, AlphaTestAgainstAlphaRef)
{
    auto quads = [](GlDevice& t, DWORD func)
    {
        t.dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        t.dev->SetRenderState(D3DRS_ALPHAREF, 8);
        t.dev->SetRenderState(D3DRS_ALPHAFUNC, func);
        t.dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        t.dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        t.dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        t.dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        t.RhwQuad(0, 0, 21, 64, 0x07FF0000);
        t.RhwQuad(21, 0, 42, 64, 0x08FF0000);
        t.RhwQuad(42, 0, 64, 64, 0x09FF0000);
    };
    struct
    {
        DWORD func;
        uint32_t left, middle, right;
    } rows[] = {{D3DCMP_GREATEREQUAL, 0x0000FF, 0xFF0000, 0xFF0000},
                {D3DCMP_GREATER, 0x0000FF, 0x0000FF, 0xFF0000},
                {D3DCMP_LESS, 0xFF0000, 0x0000FF, 0x0000FF},
                {D3DCMP_EQUAL, 0x0000FF, 0xFF0000, 0x0000FF}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.func);
        // Reset puts render and texture stage states back to their defaults, so a row does not
        // inherit those of the row before.
        ASSERT_EQ(dev->Reset(&pp), D3D_OK);
        Begin(0xFF0000FF);
        quads(*this, r.func);
        Finish();
        EXPECT_TRUE(Near(Pixel(10, 32), r.left));
        EXPECT_TRUE(Near(Pixel(30, 32), r.middle));
        EXPECT_TRUE(Near(Pixel(52, 32), r.right));
    }
}

// A smaller depth is nearer, and the default comparison is LESSEQUAL. The two quads differ in
// colour, so the pixel tells whether the second one passed.
TEST_F(GlDevice, DepthTestAndDepthWrite)
{
    RunCases({
        {"nearer_first_stays",
         0xFF000000,
         [](GlDevice& t)
         {
             t.RhwQuad(0, 0, 64, 64, 0xFFFF0000, 0.5f);
             t.RhwQuad(0, 0, 64, 64, 0xFF00FF00, 0.7f);
         },
         {{32, 32, 0xFF0000}}},
        {"nearer_second_wins",
         0xFF000000,
         [](GlDevice& t)
         {
             t.RhwQuad(0, 0, 64, 64, 0xFFFF0000, 0.5f);
             t.RhwQuad(0, 0, 64, 64, 0xFF00FF00, 0.3f);
         },
         {{32, 32, 0x00FF00}}},
        {"equal_depth_passes_lessequal",
         0xFF000000,
         [](GlDevice& t)
         {
             t.RhwQuad(0, 0, 64, 64, 0xFFFF0000, 0.5f);
             t.RhwQuad(0, 0, 64, 64, 0xFF00FF00, 0.5f);
         },
         {{32, 32, 0x00FF00}}},
        {"no_depth_write",
         0xFF000000,
         [](GlDevice& t)
         {
             t.dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
             t.RhwQuad(0, 0, 64, 64, 0xFFFF0000, 0.3f);
             // The red quad left no depth behind, so the green one passes at 0.5 although 0.3 was
             // drawn first.
             t.dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
             t.RhwQuad(0, 0, 64, 64, 0xFF00FF00, 0.5f);
         },
         {{32, 32, 0x00FF00}}},
        {"depth_off",
         0xFF000000,
         [](GlDevice& t)
         {
             // Without the depth test the drawing order alone decides, so the farther quad covers
             // the nearer.
             t.dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
             t.RhwQuad(0, 0, 64, 64, 0xFFFF0000, 0.3f);
             t.RhwQuad(0, 0, 64, 64, 0xFF00FF00, 0.7f);
         },
         {{32, 32, 0x00FF00}}},
        {"zfunc_always",
         0xFF000000,
         [](GlDevice& t)
         {
             t.RhwQuad(0, 0, 64, 64, 0xFFFF0000, 0.3f);
             // ALWAYS lets 0.7 pass over the stored 0.3.
             t.dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
             t.RhwQuad(0, 0, 64, 64, 0xFF00FF00, 0.7f);
         },
         {{32, 32, 0x00FF00}}},
        {"colour_write_mask",
         0xFF000000,
         [](GlDevice& t)
         {
             // The quad is white, but red and blue keep the background's 0.
             t.dev->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_GREEN);
             t.RhwQuad(0, 0, 64, 64, 0xFFFFFFFF);
         },
         {{32, 32, 0x00FF00}}},
    });
}
