// Text drawn with FreeType from the free fonts on the system (found through fontconfig).
#pragma once

#include "common/image.h"

#include <memory>
#include <string>

namespace assetgen
{

// The Unicode code point of a byte of the Windows Cyrillic code page (cp1251).
char32_t Cp1251ToUnicode(unsigned char c);
std::u32string Utf8ToU32(const std::string& s);

// One face at one size; not shared between threads.
class TextFace
{
public:
    // family: fontconfig pattern such as "Liberation Sans:bold". Throws when no font is found.
    explicit TextFace(const std::string& pattern);
    ~TextFace();
    TextFace(const TextFace&) = delete;
    TextFace& operator=(const TextFace&) = delete;

    void SetPixelSize(float px);
    // Horizontal squeeze (1 = normal) applied by Draw and Render; widths are not scaled.
    void SetHorizontalScale(float k);
    float Ascender() const;  // pixels above the baseline
    float Descender() const; // pixels below the baseline (positive)
    float Advance(char32_t c);
    float Width(const std::u32string& text);
    // Horizontal extent of the glyph's ink (left bearing and width) at the current size.
    void InkBox(char32_t c, float& left, float& width);

    // Coverage mask (alpha in .a, white rgb) of the text; the baseline is at y = Ascender().
    Image Render(const std::u32string& text);
    // Draws the text with its baseline at y and its pen starting at x.
    void Draw(Image& img, const std::u32string& text, float x, float y, const Rgba& colour);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Draws a mask (alpha only) tinted by colour at (x, y).
void DrawMask(Image& img, const Image& mask, int x, int y, const Rgba& colour);
// Grows a mask by radius pixels (outline or glow source).
Image DilateMask(const Image& mask, int radius);
Image BlurMask(const Image& mask, int radius);

// Title text: a vertical gradient fill, a dark outline and a soft drop shadow, centred at cx.
struct TitleStyle
{
    Rgba top{1, 1, 1, 1}, bottom{0.7f, 0.8f, 1, 1}, outline{0.05f, 0.08f, 0.2f, 1};
    int outlineWidth = 2;
    Rgba shadow{0, 0, 0, 0.6f};
    int shadowOffset = 3;
};
void DrawTitle(Image& img, TextFace& face, const std::u32string& text, float cx, float baseline,
               const TitleStyle& style);

} // namespace assetgen
