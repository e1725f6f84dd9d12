/*
 * Checks text output through GDI calls: size arithmetic, font lookup, text extents, and glyph
 * pixels painted into a memory bitmap. Painting follows a fixed order: create a DC, select a
 * 32-bit DIB and a font into it, set the colours, paint, then read the pixels straight from the
 * DIB's memory. Where the live-object count is compared, selected objects are swapped out before
 * they are deleted.
 */
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace
{
// The negative height asks for the em size, not the cell height: 14 points at 96 dpi is 18.67,
// rounded to 19 pixels. The caller owns the font and must delete it.
HFONT TimesNewRoman(int points = 14, int weight = FW_NORMAL, bool italic = false)
{
    return CreateFontA(-MulDiv(points, 96, 72), 0, 0, 0, weight, italic, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       ANTIALIASED_QUALITY, VARIABLE_PITCH, "Times New Roman");
}

// The pixels belong to the bitmap, so bits is dead once the bitmap is deleted.
struct SDib
{
    HBITMAP bitmap = nullptr;
    uint32_t* bits = nullptr;
};

// A negative h stores the top row first, a positive h the bottom row. At 32 bits a row has no
// padding, so stored row y starts at bits[y * w].
SDib MakeDib(HDC dc, int w, int h)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SDib d;
    void* bits = nullptr;
    d.bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    d.bits = static_cast<uint32_t*>(bits);
    return d;
}

TEST(Gdi, MulDivRoundsHalfAwayFromZero)
{
    struct Case
    {
        // 14 x 96 / 72 = 18.67 gives 19, while 7.5 goes to 8 and -7.5 to -8. A zero divisor or a
        // result beyond int returns -1, but INT_MAX x 2 / 2 fits again, so the product must be
        // held in more than 32 bits.
        int a, b, c, expected;
    } cases[] = {{14, 96, 72, 19}, {12, 96, 72, 16}, {5, 3, 2, 8},        {-5, 3, 2, -8},
                 {5, -3, 2, -8},   {1, 1, 0, -1},    {INT_MAX, 2, 1, -1}, {INT_MAX, 2, 2, INT_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    // Without a DC the resolution is still 96, the value TimesNewRoman assumes.
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96);
}

TEST(Gdi, FacesResolveToInstalledFonts)
{
    struct Case
    {
        const char* face;
        int weight;
        bool italic;
        // Null means that no exact family is expected, only a fallback with Serif in its name.
        const char* family;
    } cases[] = {{"Times New Roman", FW_NORMAL, false, "Liberation Serif"},
                 {"Times New Roman", FW_BOLD, true, "Liberation Serif"},
                 {"Arial", FW_NORMAL, false, "Liberation Sans"},
                 {"No Such Face At All", FW_NORMAL, false, nullptr}};
    for (const Case& c : cases)
    {
        HFONT f = CreateFontA(-19, 0, 0, 0, c.weight, c.italic, 0, 0, DEFAULT_CHARSET, 0, 0,
                              ANTIALIASED_QUALITY, VARIABLE_PITCH, c.face);
        ASSERT_NE(f, nullptr) << c.face;
        std::string family = qv::test::FontFamily(f);
        if (c.family)
            EXPECT_EQ(family, c.family) << c.face;
        else
            EXPECT_NE(family.find("Serif"), std::string::npos) << "fallback is a serif: " << family;
        EXPECT_TRUE(DeleteObject(f));
    }
}

TEST(Gdi, ExtentsHaveOneCellHeightAndAdditiveWidths)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = TimesNewRoman();
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    ASSERT_NE(old, nullptr);
    SIZE x, xx, a, cyr, nl, none;
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "x", 1, &x));
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "xx", 2, &xx));
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "A", 1, &a));
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "\xC6", 1, &cyr)); // Cyrillic Zhe
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "\n", 1, &nl));
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "", 0, &none));
    // A 19-pixel em of this face has a cell of 17 above and 4 below the baseline.
    EXPECT_EQ(x.cy, 21);
    // The height comes from the font, not the character, so differing letters agree.
    EXPECT_EQ(a.cy, 21);
    EXPECT_EQ(cyr.cy, 21);
    EXPECT_GT(x.cx, 5);
    EXPECT_EQ(xx.cx, 2 * x.cx);
    EXPECT_GT(a.cx, x.cx);
    EXPECT_GT(cyr.cx, a.cx) << "Zhe is wider than A";
    EXPECT_EQ(nl.cx, 0) << "control bytes have no width";
    EXPECT_EQ(none.cx, 0);
    // The font must leave the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

TEST(Gdi, TextIsPaintedWhiteOnBlackInsideItsCell)
{
    const int before = qv::test::LiveGdiObjects();
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = TimesNewRoman();
    const int w = 64, h = 32;
    SDib dib = MakeDib(dc, w, -h);
    ASSERT_NE(dib.bitmap, nullptr);
    ASSERT_NE(dib.bits, nullptr);
    // The three are the DC, the font and the bitmap.
    EXPECT_EQ(qv::test::LiveGdiObjects(), before + 3);
    HGDIOBJ oldBitmap = SelectObject(dc, dib.bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    SIZE s;
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "H", 1, &s));
    ASSERT_TRUE(ExtTextOutA(dc, 10, 4, ETO_OPAQUE, nullptr, "H", 1, nullptr));

    int ink = 0, full = 0, outside = 0, grey = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t p = dib.bits[y * w + x];
            if (!p)
                continue;
            ++ink;
            if ((p & 0xFF) == 0xFF)
                ++full;
            if (x < 10 || x >= 10 + s.cx || y < 4 || y >= 4 + s.cy)
                ++outside;
            // Antialiased edges may be grey, but red, green and blue must match and the top byte
            // must stay zero.
            const uint32_t b = p & 0xFF;
            if (p != (b | b << 8 | b << 16) || (p >> 24))
                ++grey;
        }
    EXPECT_GT(ink, 30);
    EXPECT_GT(full, 10) << "the stems are solid";
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(grey, 0) << "white text on black keeps the channels equal";
    // The cap height of H sits on the baseline 17 pixels below the top.
    bool baseRow = false, belowBase = false;
    for (int x = 0; x < w; ++x)
    {
        // The baseline is at 4 + 17 = 21, so row 20 is the last one above it and must have ink.
        // Row 22 must be blank, and row 21 itself is not tested.
        baseRow |= dib.bits[(4 + 16) * w + x] != 0;
        belowBase |= dib.bits[(4 + 18) * w + x] != 0;
    }
    EXPECT_TRUE(baseRow);
    EXPECT_FALSE(belowBase);

    // A bottom-up bitmap holds the same picture upside down.
    SDib up = MakeDib(dc, w, h);
    // Only the bitmap changes; font, colours and alignment stay in the DC for the second picture.
    SelectObject(dc, up.bitmap);
    ASSERT_TRUE(ExtTextOutA(dc, 10, 4, ETO_OPAQUE, nullptr, "H", 1, nullptr));
    int same = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            same += dib.bits[y * w + x] == up.bits[(h - 1 - y) * w + x];
    EXPECT_EQ(same, w * h);

    // SelectObject returns what it replaces, which confirms what was selected and frees the
    // objects for deletion.
    EXPECT_EQ(SelectObject(dc, oldBitmap), up.bitmap);
    EXPECT_EQ(SelectObject(dc, oldFont), font);
    EXPECT_TRUE(DeleteObject(dib.bitmap));
    EXPECT_TRUE(DeleteObject(up.bitmap));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(qv::test::LiveGdiObjects(), before);
}

TEST(Gdi, CyrillicBytesHaveGlyphsAndBadCallsFail)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = TimesNewRoman();
    SDib dib = MakeDib(dc, 32, -32);
    SelectObject(dc, dib.bitmap);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, 0);
    ASSERT_TRUE(ExtTextOutA(dc, 4, 4, ETO_OPAQUE, nullptr, "\xDF", 1, nullptr)); // Ya
    int ink = 0;
    for (int i = 0; i < 32 * 32; ++i)
        ink += dib.bits[i] != 0;
    EXPECT_GT(ink, 20);

    SIZE s;
    EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "x", 1, &s));
    EXPECT_FALSE(ExtTextOutA(nullptr, 0, 0, 0, nullptr, "x", 1, nullptr));
    BITMAPINFO bad = {};
    bad.bmiHeader.biWidth = 8;
    bad.bmiHeader.biHeight = 8;
    bad.bmiHeader.biBitCount = 24;
    // A non-null start value shows that the failing call clears the pointer itself.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(dc, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    // The DC goes first here because it still has the font and bitmap selected.
    DeleteDC(dc);
    DeleteObject(font);
    DeleteObject(dib.bitmap);
}
} // namespace
