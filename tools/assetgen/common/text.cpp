/*
 * Finds fonts through fontconfig, rasterizes glyphs with FreeType and composes titles from them. A
 * TextFace owns one library and one face, whose size, transform and glyph slot are shared by its
 * methods, and each glyph load overwrites the slot. Render produces a mask whose alpha is the text
 * shape; DilateMask and BlurMask derive outline and shadow from it, and DrawMask tints a mask onto
 * a picture. DrawTitle runs that chain from back to front.
 */
#include "common/text.h"

#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <mutex>
#include <stdexcept>
#include FT_FREETYPE_H

namespace assetgen
{

char32_t Cp1251ToUnicode(unsigned char c)
{
    static const char16_t high[64] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
        0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
        0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
        0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
        0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
    if (c < 0x80)
        return c;
    // The top 64 codes form one unbroken run, so 0xC0 gives 0x0410 and 0xFF gives 0x044F; only
    // 0x80 to 0xBF need the table.
    if (c >= 0xC0)
        return char32_t(0x0410 + (c - 0xC0));
    return high[c - 0x80];
}

std::u32string Utf8ToU32(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();)
    {
        unsigned char c = (unsigned char)s[i];
        char32_t cp;
        int n;
        // The top bits of the first byte give the sequence length, and each later byte adds six
        // bits: 0xD0 0x96 gives (0x10 << 6) | 0x16 = 0x416.
        if (c < 0x80)
            cp = c, n = 1;
        else if ((c >> 5) == 6)
            cp = c & 0x1F, n = 2;
        else if ((c >> 4) == 14)
            cp = c & 0x0F, n = 3;
        else
            cp = c & 0x07, n = 4;
        // The size check stops at the end of the string when a sequence is cut short.
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

static std::string FindFontFile(const std::string& pattern)
{
    // One private configuration per look-up, destroyed afterwards (nothing stays allocated).
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    // Both substitutions have to run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pat, &result);
    std::string file;
    FcChar8* path = nullptr;
    // path points into match, so the text is copied before match is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pat);
    FcConfigDestroy(config);
    // Throwing waits until the fontconfig objects are released.
    if (file.empty())
        throw std::runtime_error("no font for " + pattern);
    return file;
}

struct TextFace::Impl
{
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    // Horizontal factor that Render and Draw apply; Advance, Width and InkBox report unscaled
    // values.
    float squeeze = 1;
};

TextFace::TextFace(const std::string& pattern) : m(std::make_unique<Impl>())
{
    std::string file = FindFontFile(pattern);
    if (FT_Init_FreeType(&m->lib))
        throw std::runtime_error("FreeType init failed");
    if (FT_New_Face(m->lib, file.c_str(), 0, &m->face))
        throw std::runtime_error("cannot open font " + file);
    // Gives the face a size at once, so the metrics are usable before the caller picks one.
    SetPixelSize(32);
}

TextFace::~TextFace()
{
    // The face belongs to the library and has to go first.
    if (m->face)
        FT_Done_Face(m->face);
    if (m->lib)
        FT_Done_FreeType(m->lib);
}

void TextFace::SetHorizontalScale(float k)
{
    m->squeeze = k;
}

void TextFace::SetPixelSize(float px)
{
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 32 pixels become 2048.
    FT_Set_Char_Size(m->face, 0, FT_F26Dot6(std::lround(px * 64)), 72, 72);
}

float TextFace::Ascender() const
{
    return m->face->size->metrics.ascender / 64.0f;
}

float TextFace::Descender() const
{
    // FreeType counts the descender as negative below the baseline; flipping it lets Render add
    // both for the height.
    return -m->face->size->metrics.descender / 64.0f;
}

float TextFace::Advance(char32_t c)
{
    // A nonzero result is an error, and such a character counts as having no width.
    if (FT_Load_Char(m->face, c, FT_LOAD_DEFAULT))
        return 0;
    return m->face->glyph->advance.x / 64.0f;
}

float TextFace::Width(const std::u32string& text)
{
    float w = 0;
    for (char32_t c : text)
        w += Advance(c);
    return w;
}

void TextFace::InkBox(char32_t c, float& left, float& width)
{
    left = width = 0;
    if (FT_Load_Char(m->face, c, FT_LOAD_DEFAULT))
        return;
    left = m->face->glyph->metrics.horiBearingX / 64.0f;
    width = m->face->glyph->metrics.width / 64.0f;
}

Image TextFace::Render(const std::u32string& text)
{
    // Width ignores the squeeze, so it is applied here. A width of 50.2 at 0.8 is 40.16, rounded
    // up to 41, plus 4 pixels of margin.
    int w = int(std::ceil(Width(text) * m->squeeze)) + 4;
    int h = int(std::ceil(Ascender() + Descender())) + 2;
    Image mask(std::max(1, w), std::max(1, h), {1, 1, 1, 0});
    Draw(mask, text, 1, Ascender(), {1, 1, 1, 1});
    return mask;
}

void TextFace::Draw(Image& img, const std::u32string& text, float x, float y, const Rgba& colour)
{
    float pen = x;
    for (char32_t c : text)
    {
        // The fraction of the pen shifts the outline and the whole part places the bitmap: pen =
        // 10.25 gives a delta of 16 and a column counted from 10. This keeps spacing even without
        // rounding each glyph.
        FT_Vector delta{FT_Pos(std::lround((pen - std::floor(pen)) * 64)), 0};
        FT_Matrix squeeze{FT_Fixed(std::lround(m->squeeze * 65536)), 0, 0, 0x10000};
        FT_Set_Transform(m->face, &squeeze, &delta);
        if (FT_Load_Char(m->face, c, FT_LOAD_RENDER))
            continue;
        FT_GlyphSlot g = m->face->glyph;
        int ox = int(std::floor(pen)) + g->bitmap_left;
        // bitmap_top counts upwards from the baseline, while image rows grow downwards.
        int oy = int(std::lround(y)) - g->bitmap_top;
        for (unsigned j = 0; j < g->bitmap.rows; ++j)
            for (unsigned i = 0; i < g->bitmap.width; ++i)
            {
                float k = g->bitmap.buffer[j * g->bitmap.pitch + i] / 255.0f;
                if (k > 0)
                    BlendPixel(img, ox + int(i), oy + int(j), colour, k);
            }
        // The transform has already squeezed this advance, so it is not scaled again.
        pen += g->advance.x / 64.0f;
    }
    // Without this reset, later calls to Advance would return squeezed values.
    FT_Set_Transform(m->face, nullptr, nullptr);
}

void DrawMask(Image& img, const Image& mask, int x, int y, const Rgba& colour)
{
    for (int j = 0; j < mask.height; ++j)
        for (int i = 0; i < mask.width; ++i)
        {
            float k = mask.At(i, j).a;
            if (k > 0)
                BlendPixel(img, x + i, y + j, colour, k);
        }
}

// Each output texel takes the strongest mask alpha within a disc of radius r. The result is larger
// by r on every side, so callers must draw it r pixels further up and left.
Image DilateMask(const Image& mask, int r)
{
    Image out(mask.width + 2 * r, mask.height + 2 * r, {1, 1, 1, 0});
    for (int j = 0; j < out.height; ++j)
        for (int i = 0; i < out.width; ++i)
        {
            float best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                {
                    float d = std::hypot(float(dx), float(dy));
                    if (d > r + 0.5f)
                        continue;
                    int sx = i - r + dx, sy = j - r + dy;
                    if (sx < 0 || sy < 0 || sx >= mask.width || sy >= mask.height)
                        continue;
                    // The weight fades at the rim of the disc: with r = 2, a distance of 2 counts
                    // fully, 2.24 counts about 0.76, and beyond 2.5 is skipped.
                    float k = mask.At(sx, sy).a * std::clamp(r + 0.5f - d + 0.5f, 0.0f, 1.0f);
                    best = std::max(best, k);
                }
            out.At(i, j).a = best;
        }
    return out;
}

// Blurs alpha with a box of 2r + 1 texels, first along rows into tmp and then along columns into
// out, which costs far less than a square window. The size does not grow, so any spread past the
// border is cut off.
Image BlurMask(const Image& mask, int r)
{
    Image tmp = mask, out = mask;
    for (int pass = 0; pass < 2; ++pass)
    {
        const Image& src = pass == 0 ? mask : tmp;
        Image& dst = pass == 0 ? tmp : out;
        for (int j = 0; j < mask.height; ++j)
            for (int i = 0; i < mask.width; ++i)
            {
                float s = 0;
                int n = 0;
                for (int d = -r; d <= r; ++d)
                {
                    int x = pass == 0 ? i + d : i, y = pass == 0 ? j : j + d;
                    if (x >= 0 && y >= 0 && x < mask.width && y < mask.height)
                        s += src.At(x, y).a;
                    // Texels outside the mask count as transparent, so the blur fades towards the
                    // border.
                    ++n;
                }
                dst.At(i, j).a = s / n;
            }
    }
    return out;
}

void DrawTitle(Image& img, TextFace& face, const std::u32string& text, float cx, float baseline,
               const TitleStyle& st)
{
    Image mask = face.Render(text);
    int x = int(std::lround(cx - mask.width * 0.5f));
    int y = int(std::lround(baseline - face.Ascender())) - 1;
    int r = st.outlineWidth;
    Image outline = DilateMask(mask, r);
    if (st.shadow.a > 0)
    {
        // One texel wider than the outline, so the shadow shows around it; the offset below
        // therefore takes off r + 1 instead of r.
        Image shadow = BlurMask(DilateMask(mask, r + 1), 2);
        DrawMask(img, shadow, x - r - 1 + st.shadowOffset, y - r - 1 + st.shadowOffset, st.shadow);
    }
    if (r > 0)
        DrawMask(img, outline, x - r, y - r, st.outline);
    for (int j = 0; j < mask.height; ++j)
    {
        // The gradient spans the full mask height, not the ink of the letters, so titles in one
        // face and size shade alike. The lower bound avoids dividing by zero for a single row.
        float t = float(j) / std::max(1, mask.height - 1);
        Rgba c = Mix(st.top, st.bottom, t);
        for (int i = 0; i < mask.width; ++i)
        {
            float k = mask.At(i, j).a;
            if (k > 0)
                BlendPixel(img, x + i, y + j, c, k);
        }
    }
}

} // namespace assetgen
