/*
 * Exercises CGdiFont on a null Direct3D device, from GDI glyphs to an atlas texture to the
 * triangles of drawn text. A spy device passes calls on while recording each draw and its
 * vertices, so the tests compare geometry instead of a picture. The font is used in a set order:
 * CreateGlyphTexture, RestoreDevice, then DrawText, with InvalidateDevice and another
 * RestoreDevice around a device reset. The fixture builds a device for each test and checks at the
 * end that no GDI object is left.
 */
#include "engine/gdifont.h"
#include "platform/d3d9/internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A null device that records its triangle-list draws and can claim a smaller largest texture.
class CSpyDevice : public qv::d3d9::CDevice9
{
public:
    using CDevice9::CDevice9;

    HRESULT GetDeviceCaps(D3DCAPS9* caps) override
    {
        HRESULT hr = CDevice9::GetDeviceCaps(caps);
        // Zero leaves the device's own limit in place.
        if (maxTexture)
            caps->MaxTextureWidth = caps->MaxTextureHeight = maxTexture;
        return hr;
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override
    {
        draws.push_back(count);
        IDirect3DVertexBuffer9* vb = nullptr;
        UINT offset = 0, stride = 0;
        // GetStreamSource adds a reference to the buffer, which the release below gives back.
        GetStreamSource(0, &vb, &offset, &stride);
        void* data = nullptr;
        if (vb && SUCCEEDED(vb->Lock(0, 0, &data, D3DLOCK_READONLY)))
        {
            auto* v = static_cast<const SGdiFontVertex*>(data);
            // A triangle list has three vertices per triangle, so the draw covers start up to
            // start + count * 3. They are copied now because the buffer may be refilled for a
            // later batch.
            vertices.insert(vertices.end(), v + start, v + start + count * 3);
            vb->Unlock();
        }
        SAFE_RELEASE(vb);
        return CDevice9::DrawPrimitive(type, start, count);
    }

    DWORD maxTexture = 0;
    // Both lists grow with each draw until a test clears them.
    std::vector<UINT> draws;
    std::vector<SGdiFontVertex> vertices;
};

// Holds the spy device and the GDI object count taken before the test body. Fonts are locals of
// the test bodies, so they are destroyed before TearDown compares the count.
class GdiFont : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qv::test::UseNullDevice(true);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp = {};
        pp.Windowed = TRUE;
        pp.BackBufferCount = 1;
        pp.BackBufferWidth = 640;
        pp.BackBufferHeight = 480;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        auto backend = qv::d3d9::CreateNullBackend();
        ASSERT_TRUE(backend->Init(nullptr, pp));
        dev = new CSpyDevice(d3d, backend, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp);
        gdiObjects = qv::test::LiveGdiObjects();
    }
    void TearDown() override
    {
        EXPECT_EQ(qv::test::LiveGdiObjects(), gdiObjects) << "GDI objects left behind";
        SAFE_RELEASE(dev);
        SAFE_RELEASE(d3d);
    }
    // The horizontal extent of what the last DrawText emitted.
    std::pair<float, float> Span() const
    {
        // The first vertex replaces these inverted start values; with no vertices the pair stays
        // lo > hi.
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : dev->vertices)
        {
            lo = std::min(lo, v.x);
            hi = std::max(hi, v.x);
        }
        return {lo, hi};
    }
    IDirect3D9* d3d = nullptr;
    CSpyDevice* dev = nullptr;
    int gdiObjects = 0;
};

TEST_F(GdiFont, AtlasHoldsEveryGlyphInTheSmallestSquareThatFits)
{
    CGdiFont font("Times New Roman", 14, 0);
    ASSERT_EQ(font.CreateGlyphTexture(dev), S_OK);
    EXPECT_EQ(font.scale, 1.0f);
    EXPECT_EQ(font.textureWidth, font.textureHeight);
    EXPECT_GE(font.textureWidth, 128u);
    EXPECT_EQ(font.textureWidth & (font.textureWidth - 1), 0u) << "a power of two";
    EXPECT_EQ(font.spacing, 7u) << "ceil(0.3 x 21)";

    // Half the size does not fit, the size found does.
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT f = nullptr;
    ASSERT_EQ(font.CreateWindowsFont(dc, &f), S_OK);
    HGDIOBJ old = SelectObject(dc, f);
    const DWORD found = font.textureWidth;
    // Half the chosen size has to run out of room, which proves that the choice is the smallest.
    // The size is then put back, since the texture coordinates below are scaled by it.
    font.textureWidth = font.textureHeight = found / 2;
    EXPECT_EQ(font.LayoutGlyphs(dc, true), D3DERR_MOREDATA);
    font.textureWidth = font.textureHeight = found;
    EXPECT_EQ(font.LayoutGlyphs(dc, true), S_OK);
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);

    // 222 glyphs of one row height, inside the texture, in reading order, never overlapping.
    const float w = static_cast<float>(font.textureWidth),
                h = static_cast<float>(font.textureHeight);
    EXPECT_EQ(font.glyphs[0][0], 0.0f);
    EXPECT_EQ(font.glyphs[0][1], 0.0f);
    for (int i = 0; i < 222; ++i)
    {
        const float* g = font.glyphs[i];
        SCOPED_TRACE(i);
        EXPECT_GE(g[0], 0.0f);
        EXPECT_LE(g[2], 1.0f);
        EXPECT_LE(g[3], 1.0f);
        // Each cell has a margin of spacing on both sides, so even a glyph without width takes 14
        // pixels.
        EXPECT_GE((g[2] - g[0]) * w, 2.0f * font.spacing);
        EXPECT_FLOAT_EQ((g[3] - g[1]) * h, 21.0f);
        for (int j = 0; j < i; ++j)
        {
            const float* o = font.glyphs[j];
            // Two boxes are apart if one ends before the other starts on either axis; the
            // tolerance admits shared edges.
            const bool apart = g[0] >= o[2] - 1e-6f || o[0] >= g[2] - 1e-6f ||
                               g[1] >= o[3] - 1e-6f || o[1] >= g[3] - 1e-6f;
            EXPECT_TRUE(apart) << "overlaps " << j;
        }
        // Equal tops mean the same row. The first glyph of a row is exempt, as its left neighbour
        // is in the row above.
        if (i > 0 && font.glyphs[i - 1][1] == g[1])
        {
            EXPECT_FLOAT_EQ(g[0], font.glyphs[i - 1][2]) << "glyphs of a row follow each other";
        }
    }
    for (int i = 222; i < GDIFONT_GLYPHS; ++i)
        EXPECT_EQ(font.glyphs[i][2], 0.0f);

    // The texels are white with 4 bits of alpha; the letter H has ink, the space none.
    D3DLOCKED_RECT locked;
    ASSERT_EQ(font.texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto ink = [&](unsigned char c)
    {
        const float* g = font.glyphs[CGdiFont::GlyphIndex(c)];
        int n = 0;
        for (int y = int(g[1] * h); y < int(g[3] * h); ++y)
            for (int x = int(g[0] * w); x < int(g[2] * w); ++x)
            {
                // Pitch counts bytes, so the row is found through a BYTE pointer before x steps in
                // 16-bit texels.
                WORD t = reinterpret_cast<const WORD*>(static_cast<BYTE*>(locked.pBits) +
                                                       y * locked.Pitch)[x];
                EXPECT_TRUE(t == 0 || (t & 0x0FFF) == 0x0FFF);
                n += t != 0;
            }
        return n;
    };
    EXPECT_GT(ink('H'), 40);
    EXPECT_GT(ink(0xC6), 40) << "Cyrillic Zhe";
    EXPECT_EQ(ink(' '), 0);
    font.texture->UnlockRect(0);
}

TEST_F(GdiFont, GlyphIndexSkipsTheBytesWithoutGlyph)
{
    struct Case
    {
        // 0xA1 to 0xFF come first as 0 to 94, then 0x00 to 0x7E as 95 to 221, which makes 222
        // glyphs. The bytes between, 0x7F to 0xA0, give -1.
        unsigned char c;
        int index;
    } cases[] = {{0xA1, 0},  {0xFF, 94}, {0x00, 95}, {'A', 95 + 65}, {0x7E, 221},
                 {0x7F, -1}, {0x80, -1}, {0x98, -1}, {0xA0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CGdiFont::GlyphIndex(c.c), c.index) << int(c.c);
}

TEST_F(GdiFont, MeasureTextAgreesWithDrawText)
{
    CGdiFont font("Times New Roman", 14, 0);
    ASSERT_EQ(font.CreateGlyphTexture(dev), S_OK);
    ASSERT_EQ(font.RestoreDevice(), S_OK);

    SIZE s;
    EXPECT_EQ(font.MeasureText(nullptr, &s), E_FAIL);
    EXPECT_EQ(font.MeasureText("x", nullptr), E_FAIL);
    // Even an empty text has the height of one line.
    ASSERT_EQ(font.MeasureText("", &s), S_OK);
    EXPECT_EQ(s.cx, 0);
    EXPECT_EQ(s.cy, 21);

    const char* line = "Level 12: Blocks 47, Bonus \xC1\xEE\xED\xF3\xF1";
    ASSERT_EQ(font.MeasureText(line, &s), S_OK);
    EXPECT_EQ(s.cy, 21);
    ASSERT_EQ(font.DrawText(100.0f, 50.0f, 0xFFFFFFFF, line, 0), S_OK);
    auto [left, right] = Span();
    // The quad includes the margin and the half-pixel shift that Direct3D 9 needs to line texels
    // up with pixels, so it starts at 100 - 7 - 0.5 = 92.5. On the right both are taken off again
    // to get the measured width.
    EXPECT_FLOAT_EQ(left, 100.0f - font.spacing - 0.5f);
    EXPECT_NEAR(right + 0.5f - 100.0f - font.spacing, float(s.cx), 1.0f);

    SIZE two, longer, joined, gap;
    font.MeasureText("ab\nabcdef", &two);
    font.MeasureText("abcdef", &longer);
    // The widest line sets the width, and each line adds 21 pixels.
    EXPECT_EQ(two.cx, longer.cx);
    EXPECT_EQ(two.cy, 42);
    font.MeasureText("ab", &joined);
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape before it.
    font.MeasureText("a\x7F\x80\x95\xA0"
                     "b",
                     &gap);
    EXPECT_EQ(gap.cx, joined.cx) << "bytes 0x7F..0xA0 take no room";
}

TEST_F(GdiFont, DrawTextBatchesFiftyGlyphsAndRestoresTheCallersState)
{
    CGdiFont font("Times New Roman", 14, 0);
    ASSERT_EQ(font.CreateGlyphTexture(dev), S_OK);
    ASSERT_EQ(font.RestoreDevice(), S_OK);
    dev->SetRenderState(D3DRS_ZENABLE, TRUE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    const std::string sixty(60, 'W');
    ASSERT_EQ(font.DrawText(0, 0, 0xFF00FF00, sixty.c_str(), 0), S_OK);
    // Sixty glyphs of two triangles make 120: a full batch of 50 glyphs gives 100 and the rest 20.
    EXPECT_EQ(dev->draws, (std::vector<UINT>{100, 20}));
    for (const auto& v : dev->vertices)
    {
        EXPECT_EQ(v.color, 0xFF00FF00u);
        EXPECT_EQ(v.z, 0.9f);
        EXPECT_EQ(v.rhw, 1.0f);
    }
    // Each variable starts with a value other than the expected one, so a getter that writes
    // nothing is noticed.
    DWORD z = 0, blend = 1, cull = 0;
    IDirect3DBaseTexture9* t = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    dev->GetRenderState(D3DRS_ZENABLE, &z);
    dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    dev->GetRenderState(D3DRS_CULLMODE, &cull);
    dev->GetTexture(0, &t);
    EXPECT_EQ(z, DWORD(TRUE));
    EXPECT_EQ(blend, DWORD(FALSE));
    EXPECT_EQ(cull, DWORD(D3DCULL_NONE));
    EXPECT_EQ(t, nullptr);
    SAFE_RELEASE(t);

    // Spaces advance without vertices; bytes without glyphs do neither.
    struct Case
    {
        // Two visible glyphs give 4 triangles, and a text without vertices must make no draw call
        // at all.
        const char* text;
        std::vector<UINT> draws;
    } cases[] = {{"a b", {4}}, {"   ", {}}, {"\x80\x90\xA0", {}}, {"a\x85z", {4}}, {"", {}}};
    for (const Case& c : cases)
    {
        dev->draws.clear();
        ASSERT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, c.text, 0), S_OK);
        EXPECT_EQ(dev->draws, c.draws) << c.text;
    }
}

TEST_F(GdiFont, CentringUsesTheViewportAndTheFirstLine)
{
    CGdiFont font("Times New Roman", 14, 0);
    ASSERT_EQ(font.CreateGlyphTexture(dev), S_OK);
    ASSERT_EQ(font.RestoreDevice(), S_OK);
    SIZE first;
    font.MeasureText("ab", &first);
    dev->vertices.clear();
    ASSERT_EQ(
        font.DrawText(5, 5, 0xFFFFFFFF, "ab\nabcdefgh", GDIFONT_CENTERED_X | GDIFONT_CENTERED_Y),
        S_OK);
    // Only the first line decides the position; the longer second line would pull the start
    // further left if it counted.
    const float x = (640.0f - first.cx) / 2.0f;
    EXPECT_NEAR(Span().first, x - font.spacing - 0.5f, 1.0f);
    float top = 1e9f;
    for (const auto& v : dev->vertices)
        top = std::min(top, v.y);
    // One line of 21 is centred at (480 - 21) / 2 = 229.5, less the half pixel; counting both
    // lines would give 219.
    EXPECT_FLOAT_EQ(top, (480.0f - 21.0f) / 2.0f - 0.5f);
}

TEST_F(GdiFont, ASmallLargestTextureShrinksTheFontAndDrawsAtNominalSize)
{
    // The limit has to be in place before CreateGlyphTexture picks its size.
    dev->maxTexture = 128;
    CGdiFont font("Times New Roman", 14, 0);
    ASSERT_EQ(font.CreateGlyphTexture(dev), S_OK);
    EXPECT_EQ(font.textureWidth, 128u);
    // The glyphs are rendered at under half size; measuring and drawing scale them back up, and
    // the checks allow 3 pixels for rounding.
    EXPECT_LT(font.scale, 0.5f);
    ASSERT_EQ(font.RestoreDevice(), S_OK);
    SIZE s;
    font.MeasureText("H", &s);
    EXPECT_NEAR(s.cy, 21, 3) << "drawn back at about its nominal height";
    ASSERT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "H", 0), S_OK);
    float top = 1e9f, bottom = -1e9f;
    for (const auto& v : dev->vertices)
    {
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
    }
    EXPECT_NEAR(bottom - top, 21.0f, 3.0f);
}

TEST_F(GdiFont, AFontThatNeverFitsFailsInsteadOfLoopingForEver)
{
    // The 222 glyphs cannot fit in 4 x 4 texels, so the search must give up and leave no texture.
    dev->maxTexture = 4;
    CGdiFont font("Times New Roman", 14, 0);
    EXPECT_EQ(font.CreateGlyphTexture(dev), E_FAIL);
    EXPECT_EQ(font.texture, nullptr);
}

TEST_F(GdiFont, DeviceObjectsComeAndGoAroundAReset)
{
    const int before = qv::test::LiveDefaultPoolResources();
    CGdiFont font("Times New Roman", 14, GDIFONT_BOLD | GDIFONT_ITALIC);
    EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "a", 0), E_FAIL) << "no device yet";
    ASSERT_EQ(font.CreateGlyphTexture(dev), S_OK);
    ASSERT_EQ(font.RestoreDevice(), S_OK);
    EXPECT_EQ(qv::test::LiveDefaultPoolResources(), before + 3) << "vertex buffer, two state blocks";
    // Default-pool resources must be gone before a Direct3D 9 device can be reset.
    EXPECT_EQ(font.InvalidateDevice(), 0);
    EXPECT_EQ(qv::test::LiveDefaultPoolResources(), before);
    EXPECT_NE(font.texture, nullptr) << "the managed texture survives a reset";
    ASSERT_EQ(font.RestoreDevice(), S_OK);
    EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "a", GDIFONT_FILTERED), S_OK);
    font.InvalidateDevice();
    // Releasing the texture also drops the device pointer, so drawing fails again as it did before
    // creation.
    font.ReleaseGlyphTexture();
    EXPECT_EQ(font.device, nullptr);
    EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "a", 0), E_FAIL);

    // The name is cut so that 79 characters and the terminator remain.
    CGdiFont longName(std::string(200, 'F').c_str(), 14, 0);
    EXPECT_EQ(std::strlen(longName.face), 79u);
}
} // namespace
