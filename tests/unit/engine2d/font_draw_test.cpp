/*
 * Checks CFont's text and sprite drawing by its geometry, not its pixels: the null device shows
 * nothing, so each draw call is recorded as quads with corners, source cell, colour and batch, and
 * the tests compare these with positions worked out from the glyph widths. Taking the records
 * empties them, so a test reads them after each group of calls. The animation tests step Animate
 * by hand and need no device.
 */
#include "engine/font.h"
#include "fixture.h"

namespace
{

// Fills in only the sprite and font texture by hand, so drawing is tested without loading the
// whole texture set. The extra AddRef gives the font its own reference: ReleaseTextures gives up
// that one and TearDown the fixture's.
class FontDraw : public Engine2D
{
protected:
    void SetUp() override
    {
        Engine2D::SetUp();
        ASSERT_EQ(D3DXCreateSprite(dev, &font.sprite), D3D_OK);
        ASSERT_EQ(D3DXCreateTextureFromFileA(dev, Fixture("pattern.png").c_str(), &texture),
                  D3D_OK);
        font.fontTexture = texture;
        texture->AddRef();
        qv::test::RecordSpriteDraws(true);
    }
    void TearDown() override
    {
        font.ReleaseTextures();
        SAFE_RELEASE(texture);
        Engine2D::TearDown();
    }
    std::vector<qv::test::SpriteDrawRecord> Draws() { return qv::test::TakeSpriteDraws(); }

    CFont font;
    IDirect3DTexture9* texture = nullptr;
};

const char* const kWidth100 = "mwwmj"; // 21 + 24 + 24 + 21 + 10

} // namespace

TEST(FontGlyphs, TableAndWidths)
{
    EXPECT_EQ(g_fontGlyphs[0].code, '0');
    EXPECT_EQ(g_fontGlyphs[0].width, 14);
    // A code of 0 marks an empty slot, so the table may have gaps, such as slot 168.
    int used = 0;
    for (const SFontGlyph& g : g_fontGlyphs)
        used += g.code != 0;
    EXPECT_EQ(used, 160);
    EXPECT_EQ(g_fontGlyphs[168].code, 0);
    EXPECT_EQ(FontTextWidth("0"), 14);
    EXPECT_EQ(FontTextWidth("Aa"), 34);
    EXPECT_EQ(FontTextWidth(""), 0);
    EXPECT_EQ(FontTextWidth("A\ta"), 34); // no glyph: skipped
    EXPECT_EQ(FontTextWidth(kWidth100), 100);
    // Cyrillic in code page 1251: upper case shares the lower-case cell.
    EXPECT_EQ(FontTextWidth("\xE0\xC0"), 34);     // а А
    EXPECT_EQ(FontTextWidth("\xB8\xA8\xFF"), 43); // ё Ё я
    EXPECT_EQ(FontTextWidth("\xA9"), 24);         // ©

    RECT r;
    // Edges are cut to whole pixels: 100.7 gives 100 and 20.9 gives 20. The width is 17 + 17 = 34
    // and the height 36.
    FontTextRect("Aa", 100.7f, 20.9f, false, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 134);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 56);
    // Centred, the left edge is 100.7 - 17 = 83.7, cut to 83. The bottom comes from the uncut top,
    // -0.5 + 36 = 35.5, hence 35 and not 36.
    FontTextRect("Aa", 100.7f, -0.5f, true, &r);
    EXPECT_EQ(r.left, 83);
    EXPECT_EQ(r.right, 117);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 35);
}

TEST_F(FontDraw, TextStartsWhereItsModeSays)
{
    font.DrawText(kWidth100, 500, 10, true, 1, 1, 0xFFFFFFFF);
    auto d = Draws();
    ASSERT_EQ(d.size(), 5u);
    // Half of the width of 100 goes to the left of x: 500 - 50 = 450.
    EXPECT_FLOAT_EQ(d[0].x[0], 450);
    EXPECT_FLOAT_EQ(d[1].x[0], 471); // after "m"
    EXPECT_EQ(d[0].source.left, 169);
    EXPECT_EQ(d[0].source.top, 40);
    EXPECT_EQ(d[0].source.bottom, 76);

    font.DrawPulseText(false, false, kWidth100, 500, 10, true, 1, 1, 0xFFFFFFFF);
    d = Draws();
    ASSERT_EQ(d.size(), 5u);
    // Pulse text is not centred exactly: it shifts left by 0.55 of its width, so 500 - 55 = 445 at
    // a pulse of 1.
    EXPECT_FLOAT_EQ(d[0].x[0], 445);

    font.DrawWaveText(kWidth100, 500, 10, true, 1, 1, 0xFFFFFFFF);
    d = Draws();
    ASSERT_EQ(d.size(), 5u);
    // Start 432; the first glyph moves on by 14 + (1.2 - 0.8) * (0.25 * 14 + 21) = 23.8.
    EXPECT_NEAR(d[0].x[0], 455.8f, 1e-3);
    EXPECT_GE(d[0].x[0], 432 + 14);
    EXPECT_NEAR(d[0].y[0], 10 + 0.4f * 20, 1e-4); // scale A 0.8 sits lower
    // Neighbouring glyphs take the two wave scales in turn: "m" is drawn 21 * 0.8 = 16.8 wide and
    // the "w" after it 24 * 1.2 = 28.8.
    EXPECT_NEAR(d[0].x[1] - d[0].x[0], 21 * 0.8f, 1e-4);
    EXPECT_NEAR(d[1].x[1] - d[1].x[0], 24 * 1.2f, 1e-4);

    // Scaled, not centred; a byte without a glyph draws nothing and does not move the pen.
    font.DrawText("A\ta", 10, 0, false, 2, 0.5f, 0xFF00FF00);
    d = Draws();
    ASSERT_EQ(d.size(), 2u);
    // "A" is 17 wide, so at a scale of 2 the "a" starts at 10 + 34 = 44, as if the tab were not
    // there. The cell height of 36 is halved to 18 by the vertical scale.
    EXPECT_FLOAT_EQ(d[1].x[0], 10 + 17 * 2);
    EXPECT_FLOAT_EQ(d[1].y[2], 18);
    EXPECT_EQ(d[1].color, 0xFF00FF00u);

    // Each call is one batch: one device draw for the whole line.
    EXPECT_EQ(d[0].batch, 0);
    EXPECT_EQ(d[1].batch, 0);
}

TEST_F(FontDraw, TextStatesAroundTheBatch)
{
    // Text turns blending and the stage's colour operation off when it ends, but leaves its blend
    // factor and filter set. Code that draws after text must choose its own.
    font.DrawText("abc", 0, 0, false, 1, 1, 0xFFFFFFFF);
    DWORD v;
    dev->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, DWORD(D3DTOP_DISABLE));
    dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, DWORD(FALSE));
    dev->GetRenderState(D3DRS_DESTBLEND, &v);
    EXPECT_EQ(v, DWORD(D3DBLEND_ONE)); // additive, left as the text set it
    dev->GetSamplerState(0, D3DSAMP_MAGFILTER, &v);
    EXPECT_EQ(v, DWORD(D3DTEXF_LINEAR));
}

TEST_F(FontDraw, PulseTextAndAnimatedAlpha)
{
    // The alpha value starts at 256: held at 255 until the first Animate clamps it.
    font.DrawPulseText(true, false, "a", 0, 0, false, 1, 1, 0x10203040);
    // The first flag replaces the alpha byte of the given colour (0x10 here) with the animated
    // value; red, green and blue stay as given.
    EXPECT_EQ(Draws()[0].color, 0xFF203040u);
    font.Animate(0.01f);
    EXPECT_EQ(font.alpha, 255);
    float low = 255, high = 0;
    // 400 steps make four seconds, long enough for alpha to reach both its bounds exactly.
    for (int i = 0; i < 400; ++i)
    {
        font.Animate(0.01f);
        low = std::min(low, font.alpha);
        high = std::max(high, font.alpha);
    }
    EXPECT_EQ(low, 150);
    EXPECT_EQ(high, 255);
    font.DrawPulseText(true, false, "a", 0, 0, false, 1, 1, 0x10203040);
    // Alpha is a float, so the colour gets it with the fraction cut off.
    EXPECT_EQ(Draws()[0].color >> 24, DWORD(font.alpha));

    font.pulse = 1.1f;
    font.xOffset = 10;
    font.yOffset = 3;
    font.DrawPulseText(false, true, "Aa", 100, 50, true, 2, 1, 0xFFFFFFFF);
    const auto d = Draws();
    // In numbers, 100 - 74.8 * 0.55 + 11 = 69.86. The y offset is added as it is, 50 + 3, without
    // the pulse.
    ASSERT_EQ(d.size(), 2u);
    // x - S * p * 0.55 + p * x offset, with S = 34 * 2.
    EXPECT_NEAR(d[0].x[0], 100 - 68 * 1.1f * 0.55f + 11, 1e-3);
    EXPECT_NEAR(d[0].y[0], 53, 1e-4);
    EXPECT_NEAR(d[1].x[0] - d[0].x[0], 17 * 2 * 1.1f, 1e-3);
    EXPECT_NEAR(d[0].x[1] - d[0].x[0], 17 * 2 * 1.1f, 1e-3);
}

TEST_F(FontDraw, SpritesCellsPanelsAndCursor)
{
    IDirect3DTexture9* big = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileA(dev, Fixture("pattern.png").c_str(), &big), D3D_OK);

    // The source is column 2 and row 1 times the cell size of 64. It is not limited to the 8x8
    // picture, so the caller must pass cells that exist.
    font.DrawSpriteCell(big, 5, 6, 1, 1, 0xFFFFFFFF, 64, 64, 2, 1);
    auto d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].source.left, 128);
    EXPECT_EQ(d[0].source.top, 64);
    EXPECT_EQ(d[0].source.right, 192);
    EXPECT_EQ(d[0].source.bottom, 128);
    // A cell width of 0 means no grid, and the column and row are ignored. The 8 pixels at a scale
    // of 2 end at 5 + 16 = 21.
    font.DrawSpriteCell(big, 5, 6, 2, 2, 0xFFFFFFFF, 0, 64, 2, 1);
    d = Draws();
    EXPECT_EQ(d[0].source.right, 8); // the whole 8x8 texture
    EXPECT_FLOAT_EQ(d[0].x[2], 5 + 16);

    // A half turn about the centre of the scaled cell swaps its corners.
    font.DrawSpriteCellRotated(big, 10, 20, 2, 2, 0xFFFFFFFF, 4, 4, 1, 0, D3DX_PI);
    d = Draws();
    EXPECT_EQ(d[0].source.left, 4);
    EXPECT_NEAR(d[0].x[0], 18, 1e-4);
    EXPECT_NEAR(d[0].y[0], 28, 1e-4);
    EXPECT_NEAR(d[0].x[2], 10, 1e-4);

    IDirect3DTexture9* small = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileA(dev, Fixture("palette_trns.png").c_str(), &small), D3D_OK);
    font.panel = big;
    font.secondPanel = small;
    // Each font field that borrows a picture needs a reference of its own, because ReleaseTextures
    // gives one up for each field it holds.
    big->AddRef();
    small->AddRef();
    font.DrawPanel(false, 0, 0, 1, 1, 0xFFFFFFFF);
    font.DrawPanel(true, 0, 0, 1, 1, 0xFFFFFFFF);
    d = Draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].texture, big);
    EXPECT_EQ(d[1].texture, small);

    font.scrollBar = big;
    font.scrollKnob = small;
    big->AddRef();
    small->AddRef();
    font.DrawScrollBar(100, 200, 150, 0, 0xFFFFFFFF, 2, 0.5f);
    d = Draws();
    ASSERT_EQ(d.size(), 2u);
    // The third argument places the knob's left edge at 150. The knob picture is 4 wide, so a
    // scale of 2 ends it at 158.
    EXPECT_FLOAT_EQ(d[1].x[0], 150);
    EXPECT_FLOAT_EQ(d[1].y[0], 196);
    EXPECT_FLOAT_EQ(d[1].x[2], 158);

    font.cursor = big;
    big->AddRef();
    font.cursorPulse = 1.1f;
    font.DrawCursor(300, 400, 1, 1, 0xFFFFFFFF);
    d = Draws();
    ASSERT_EQ(d.size(), 1u);
    // The pulse enlarges the 8 pixel cursor to 8.8 and moves its left edge 2.5 to the left of the
    // given x.
    EXPECT_NEAR(d[0].x[0], 297.5f, 1e-4);
    EXPECT_NEAR(d[0].x[2] - d[0].x[0], 8.8f, 1e-4);

    // Without a sprite interface nothing is drawn and nothing fails hard.
    font.panel = nullptr;
    // This gives back the panel's reference, since clearing the field by hand does not. The
    // references of the scroll bar and the cursor stay for TearDown.
    big->Release();
    SAFE_RELEASE(font.sprite);
    // The two calls report a missing sprite differently: text still returns true, while a sprite
    // returns E_FAIL.
    EXPECT_TRUE(font.DrawText("abc", 0, 0, false, 1, 1, 0xFFFFFFFF));
    EXPECT_EQ(font.DrawSprite(big, 0, 0, 1, 1, 0xFFFFFFFF), E_FAIL);
    EXPECT_TRUE(Draws().empty());
    big->Release();
    small->Release();
}

TEST(FontAnimate, CursorPulseFollowsTheHover)
{
    CFont font;
    font.cursorPulseActive = true;
    float high = 0;
    for (int i = 0; i < 2000; ++i)
    {
        font.Animate(0.01f);
        high = std::max(high, font.cursorPulse);
        ASSERT_GE(font.cursorPulse, 1);
        ASSERT_LE(font.cursorPulse, 1.1f);
    }
    // The pulse is clamped at its bound, so no step overshoots 1.1.
    EXPECT_FLOAT_EQ(high, 1.1f);
    font.cursorPulseActive = false;
    for (int i = 0; i < 2000; ++i)
        font.Animate(0.01f);
    // Once the hover ends, the pulse settles at exactly 1 with its direction upward, so the next
    // hover starts by growing.
    EXPECT_EQ(font.cursorPulse, 1);
    EXPECT_EQ(font.cursorPulseDir, 1);
    // Wave scales swing between their bounds in opposite phase.
    EXPECT_GE(font.waveScaleA, 0.8f);
    EXPECT_LE(font.waveScaleA, 1.2f);
    // Both scales move at one rate about 1, so 0.8 pairs with 1.2. The tolerance allows for
    // rounding over thousands of steps.
    EXPECT_NEAR(font.waveScaleA + font.waveScaleB, 2.0f, 1e-3);
}
