// GDI on FreeType: fonts are matched by fontconfig and rasterised with 8-bit antialiasing.
#include "platform/gdi/gdi.h"

#include "platform/win32/codepage.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace
{
enum EKind
{
    KIND_FONT,
    KIND_BITMAP
};

// Common head of fonts and bitmaps. A handle is the object's address, and `kind` tells which
// derived type to cast it to.
struct SObject
{
    EKind kind;
    // Stock objects are statics, so DeleteObject must not free them.
    bool stock = false;
};

struct SFont : SObject
{
    // Null only in the stock font, which therefore has no glyphs and no extent.
    FT_Face face = nullptr;
    int ascent = 0;
    int descent = 0;
    std::string family;
};

struct SBitmap : SObject
{
    int width = 0;
    int height = 0;
    // Whether row 0 in memory is the top one; Row does the mapping.
    bool topDown = true;
    // CreateDIBSection hands out a pointer into this storage, so it must not be resized
    // afterwards.
    std::vector<uint32_t> pixels;
};

// The selected font and bitmap are not owned, and are never null: unselected slots hold the stock
// objects.
struct SDc
{
    SFont* font;
    SBitmap* bitmap;
    COLORREF text = 0;
    COLORREF bk = 0xFFFFFF;
    UINT align = TA_TOP | TA_LEFT;
    int mapMode = MM_TEXT;
};

SFont g_stockFont{{KIND_FONT, true}};
SBitmap g_stockBitmap{{KIND_BITMAP, true}, 1, 1, true, std::vector<uint32_t>(1, 0)};
// Every live context. Dc checks handles against it, and DeleteObject walks it to find users of an
// object.
std::set<SDc*> g_dcs;
// Contexts, fonts and bitmaps created and not yet deleted; stock objects are not counted.
int g_live = 0;
FT_Library g_ft = nullptr;

// Starts the library on first need and keeps it. After a failure the next call tries again.
bool FreeType()
{
    if (!g_ft && FT_Init_FreeType(&g_ft) != 0)
        g_ft = nullptr;
    return g_ft != nullptr;
}

// Looks the address up without dereferencing it, so a null or deleted handle gives nullptr.
SDc* Dc(HDC dc)
{
    auto* d = reinterpret_cast<SDc*>(dc);
    return g_dcs.count(d) ? d : nullptr;
}

// The file of the best installed match: the face asked for, else any serif.
bool MatchFont(const char* face, int weight, bool italic, std::string& file, int& index)
{
    // A private configuration per look-up, destroyed afterwards: nothing stays allocated.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return false;
    FcPattern* pattern = FcPatternCreate();
    // Order matters: fontconfig prefers families added earlier, so serif only serves as the
    // fallback.
    if (face && *face)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("serif"));
    // A weight of 0 means no preference in GDI and becomes normal. Fontconfig has its own weight
    // scale, hence the conversion.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? FW_NORMAL : weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
    {
        FcConfigDestroy(config);
        return false;
    }
    FcChar8* path = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    // The string belongs to `match`, so it is copied before the pattern is destroyed.
    if (ok)
        file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;
    FcPatternDestroy(match);
    FcConfigDestroy(config);
    return ok;
}

// Windows metrics: the cell is the font's Windows ascent plus descent, scaled to the em size.
void WinMetrics(FT_Face face, double& ascent, double& descent)
{
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // A font without an OS/2 table, or with both Windows metrics zero, falls back to its general
    // ones; the sum must not be zero because CreateFontA divides by it.
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0)
    {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    }
    else
    {
        ascent = face->ascender;
        // FreeType gives the descender as negative below the baseline; callers expect a positive
        // depth.
        descent = -face->descender;
    }
}

FT_UInt GlyphOf(SFont* font, unsigned char c)
{
    if (!font->face || c < 0x20)
        return 0;
    return FT_Get_Char_Index(font->face, qv::Cp1251ToUnicode(c));
}

// Advance in pixels of one byte; control bytes have no glyph and no width.
int Advance(SFont* font, unsigned char c)
{
    if (!font->face || c < 0x20)
        return 0;
    FT_UInt glyph = GlyphOf(font, c);
    if (FT_Load_Glyph(font->face, glyph, FT_LOAD_DEFAULT) != 0)
        return 0;
    // The advance is in 1/64 pixel, and adding 32 rounds to nearest: 480 (7.5 pixels) becomes 512
    // >> 6 = 8.
    return static_cast<int>((font->face->glyph->advance.x + 32) >> 6);
}

// COLORREF has red in the low byte, the bitmap has blue there. Pure red 0x0000FF becomes 0xFF0000;
// the top byte is left 0.
uint32_t Pixel(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// In a bottom-up bitmap of height 4, y = 0 is row 3 in memory. There is no range check, so callers
// clip y first.
uint32_t* Row(SBitmap* b, int y)
{
    int row = b->topDown ? y : b->height - 1 - y;
    return b->pixels.data() + static_cast<size_t>(row) * b->width;
}

// Right and bottom edges are exclusive, and the rectangle is clipped to the bitmap.
void Fill(SBitmap* b, int x0, int y0, int x1, int y1, uint32_t value)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, b->width);
    y1 = std::min(y1, b->height);
    // For a rectangle wholly outside or inverted, x1 can lie left of x0; taking the larger as the
    // end makes the span empty instead of reversed.
    for (int y = y0; y < y1; ++y)
        std::fill(Row(b, y) + x0, Row(b, y) + std::max(x0, x1), value);
}
} // namespace

HDC CreateCompatibleDC(HDC)
{
    auto* d = new SDc{&g_stockFont, &g_stockBitmap};
    g_dcs.insert(d);
    ++g_live;
    return reinterpret_cast<HDC>(d);
}

BOOL DeleteDC(HDC dc)
{
    SDc* d = Dc(dc);
    if (!d)
        return FALSE;
    g_dcs.erase(d);
    delete d;
    --g_live;
    return TRUE;
}

int SetMapMode(HDC dc, int mode)
{
    SDc* d = Dc(dc);
    if (!d || mode != MM_TEXT)
        return 0;
    int old = d->mapMode;
    d->mapMode = mode;
    return old;
}

int GetDeviceCaps(HDC dc, int index)
{
    // 96 pixels per inch, the usual Windows screen value, whatever the context.
    if (index == LOGPIXELSX || index == LOGPIXELSY)
        return 96;
    return 0;
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName)
{
    std::string file;
    int index = 0;
    if (!FreeType() || !MatchFont(faceName, weight, italic != 0, file, index))
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(g_ft, file.c_str(), index, &face) != 0)
        return nullptr;
    double ascent, descent;
    WinMetrics(face, ascent, descent);
    // Negative heights are the em size, positive ones the cell height, 0 a default cell.
    const double upem = face->units_per_EM ? face->units_per_EM : 2048;
    // With 2048 units per em, ascent 1854 and descent 434, a height of 16 gives 16 * 2048 / 2288 =
    // 14.3, so 14 pixels; a height of -16 gives 16 directly.
    double em = height < 0 ? -height : (height == 0 ? 16 : height) * upem / (ascent + descent);
    const FT_UInt pixels = std::max<FT_UInt>(1, static_cast<FT_UInt>(std::lround(em)));
    if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0)
    {
        // No SFont owns the face yet, so it has to be released here.
        FT_Done_Face(face);
        return nullptr;
    }
    auto* font = new SFont{{KIND_FONT}};
    font->face = face;
    // Scaled from the rounded pixel size, to agree with the glyphs. In the example above, ascent
    // 12.7 and descent 2.97 round to 13 and 3, a cell of 16.
    font->ascent = static_cast<int>(std::lround(ascent * pixels / upem));
    font->descent = static_cast<int>(std::lround(descent * pixels / upem));
    font->family = face->family_name ? face->family_name : "";
    ++g_live;
    return font;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset)
{
    if (bits)
        *bits = nullptr;
    // Only uncompressed 32-bit bitmaps in own memory are supported, which lets all drawing code
    // treat a pixel as one uint32_t.
    if (!info || info->bmiHeader.biBitCount != 32 || info->bmiHeader.biCompression != BI_RGB ||
        info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0 || section)
        return nullptr;
    const long long w = info->bmiHeader.biWidth;
    // Widened first, because the most negative height has no positive counterpart in 32 bits.
    const long long h = std::llabs(static_cast<long long>(info->bmiHeader.biHeight));
    // At most 2^28 pixels, which is 1 GiB. The product is taken in 64 bits and cannot overflow.
    if (w * h > (1ll << 28))
        return nullptr;
    auto* b = new SBitmap{{KIND_BITMAP}};
    b->width = static_cast<int>(w);
    b->height = static_cast<int>(h);
    // A negative height means the first row in memory is the top one.
    b->topDown = info->bmiHeader.biHeight < 0;
    b->pixels.assign(static_cast<size_t>(w * h), 0);
    if (bits)
        *bits = b->pixels.data();
    ++g_live;
    return b;
}

// Returns the object that was selected before, so that the caller can put it back. Nothing changes
// owner, and the object's kind decides which slot is replaced.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    SDc* d = Dc(dc);
    if (!d || !object)
        return nullptr;
    auto* o = static_cast<SObject*>(object);
    if (o->kind == KIND_FONT)
    {
        HGDIOBJ old = d->font;
        d->font = static_cast<SFont*>(o);
        return old;
    }
    HGDIOBJ old = d->bitmap;
    d->bitmap = static_cast<SBitmap*>(o);
    return old;
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!object)
        return FALSE;
    auto* o = static_cast<SObject*>(object);
    // Deleting a stock object succeeds without doing anything, so code may delete whatever
    // SelectObject returned.
    if (o->stock)
        return TRUE;
    // A context that still holds the object falls back to the stock one.
    for (SDc* d : g_dcs)
    {
        // Done before the object is freed, so no context keeps a dangling pointer.
        if (d->font == o)
            d->font = &g_stockFont;
        if (d->bitmap == o)
            d->bitmap = &g_stockBitmap;
    }
    if (o->kind == KIND_FONT)
    {
        auto* f = static_cast<SFont*>(o);
        FT_Done_Face(f->face);
        delete f;
    }
    else
        delete static_cast<SBitmap*>(o);
    --g_live;
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    SDc* d = Dc(dc);
    if (!d)
        return CLR_INVALID;
    COLORREF old = d->text;
    d->text = color;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    SDc* d = Dc(dc);
    if (!d)
        return CLR_INVALID;
    COLORREF old = d->bk;
    d->bk = color;
    return old;
}

UINT SetTextAlign(HDC dc, UINT align)
{
    SDc* d = Dc(dc);
    if (!d)
        return GDI_ERROR;
    UINT old = d->align;
    d->align = align;
    return old;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size)
{
    SDc* d = Dc(dc);
    // The stock font cannot be measured, so a context with no font selected fails here, even for
    // empty text.
    if (!d || !size || count < 0 || (count > 0 && !text) || !d->font->face)
        return FALSE;
    int cx = 0;
    for (int i = 0; i < count; ++i)
        cx += Advance(d->font, static_cast<unsigned char>(text[i]));
    size->cx = cx;
    // The height is that of the cell and does not depend on the text; an empty string gives width
    // 0 and the full height.
    size->cy = d->font->ascent + d->font->descent;
    return TRUE;
}

// Fills the optional rectangle, then goes through the text byte by byte: background cell, glyph
// blended over it, pen moved on. Everything is clipped to the bitmap.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx)
{
    SDc* d = Dc(dc);
    if (!d || (count > 0 && !text))
        return FALSE;
    SBitmap* b = d->bitmap;
    SFont* f = d->font;
    if ((options & ETO_OPAQUE) && rect)
        Fill(b, rect->left, rect->top, rect->right, rect->bottom, Pixel(d->bk));
    // Without a face, empty text still succeeds, so a plain rectangle fill works with the stock
    // font.
    if (!f->face)
        return count == 0;
    const uint32_t fg = Pixel(d->text);
    const uint32_t bg = Pixel(d->bk);
    const int cell = f->ascent + f->descent;
    int pen = x;
    for (UINT i = 0; i < count; ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        const int advance = Advance(f, c);
        // The text's own background, as in the default opaque background mode.
        Fill(b, pen, y, pen + advance, y + cell, bg);
        if (c >= 0x20 && FT_Load_Glyph(f->face, GlyphOf(f, c), FT_LOAD_DEFAULT) == 0 &&
            FT_Render_Glyph(f->face->glyph, FT_RENDER_MODE_NORMAL) == 0)
        {
            const FT_GlyphSlot g = f->face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            const int left = pen + g->bitmap_left;
            // The baseline lies `ascent` below y, and bitmap_top counts upwards from it: y = 10,
            // ascent 13 and bitmap_top 9 put the first row at 14.
            const int top = y + f->ascent - g->bitmap_top;
            for (unsigned row = 0; row < bm.rows; ++row)
            {
                const int py = top + static_cast<int>(row);
                if (py < 0 || py >= b->height)
                    continue;
                uint32_t* out = Row(b, py);
                // Rows are `pitch` bytes apart, which can differ from the glyph's width.
                const unsigned char* cov = bm.buffer + static_cast<long>(row) * bm.pitch;
                for (unsigned col = 0; col < bm.width; ++col)
                {
                    const int px = left + static_cast<int>(col);
                    // Zero coverage leaves the pixel as it is.
                    if (px < 0 || px >= b->width || cov[col] == 0)
                        continue;
                    // Blend the text colour over what is there, channel by channel.
                    const uint32_t a = cov[col];
                    uint32_t under = out[px];
                    uint32_t v = 0;
                    // Shifts 0, 8 and 16 cover the three colours; the top byte of a blended pixel
                    // becomes 0.
                    for (int shift = 0; shift <= 16; shift += 8)
                    {
                        const uint32_t s = (fg >> shift) & 0xFF;
                        const uint32_t t = (under >> shift) & 0xFF;
                        // Adding 127 rounds to nearest: s = 255 over t = 0 at coverage 128 gives
                        // 32767 / 255 = 128. Full coverage gives exactly s.
                        v |= ((s * a + t * (255 - a) + 127) / 255) << shift;
                    }
                    out[px] = v;
                }
            }
        }
        // Spacing given by the caller replaces the font's own advance, though the background cell
        // above keeps the font's width.
        pen += dx ? dx[i] : advance;
    }
    return TRUE;
}

namespace qv::test
{
// Back at its earlier value once everything created since has been deleted, which lets tests find
// leaks.
int LiveGdiObjects()
{
    return g_live;
}

std::string FontFamily(HFONT font)
{
    if (!font)
        return "";
    // The handle must be a live font: its kind is not checked.
    return static_cast<SFont*>(font)->family;
}
} // namespace qv::test
