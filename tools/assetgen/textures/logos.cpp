// Logos: the product title, the edition badge, the publisher's and the developer's emblems,
// and the menu's animated snail.
#include "common/draw.h"
#include "common/noise.h"
#include "common/output.h"
#include "common/text.h"
#include "registry.h"

#include <algorithm>
#include <cmath>

using namespace assetgen;

namespace
{

constexpr float kPi = 3.14159265f;

// Metallic title letters: a chrome gradient with a bright horizon line, outline and glow.
void ChromeText(Image& img, TextFace& face, const std::u32string& text, float cx, float baseline,
                const Rgba& glow, const Rgba& outline)
{
    // The mask takes the size and horizontal scale the face has at this moment, so callers set
    // both before the call. Only its alpha is used below, as coverage.
    Image mask = face.Render(text);
    int x = int(std::lround(cx - mask.width * 0.5f));
    int y = int(std::lround(baseline - face.Ascender())) - 1;
    // The layers go from back to front: blurred halo, outline, then the letter fill. Each widened
    // mask is drawn shifted left and up by its own radius, 6 or 3, to stay aligned with the
    // letters, so radius and offset must change together.
    Image halo = BlurMask(DilateMask(mask, 6), 5);
    DrawMask(img, halo, x - 6, y - 6, glow);
    Image edge = DilateMask(mask, 3);
    DrawMask(img, edge, x - 3, y - 3, outline);
    // The gradient covers the lower 72% of the ascender. With an ascender of 100 it runs from row
    // 28 to row 100, and rows outside that range are clamped to the end colours.
    float top = face.Ascender() - face.Ascender() * 0.72f, bottom = face.Ascender();
    for (int j = 0; j < mask.height; ++j)
    {
        float t = std::clamp((j - top) / std::max(1.0f, bottom - top), 0.0f, 1.0f);
        // The two halves deliberately do not meet: at t = 0.5 the colour jumps from light blue to
        // dark blue, which makes the hard horizon of polished metal. In the example above that
        // falls on row 64.
        Rgba c = t < 0.5f ? Mix({1, 1, 1, 1}, {0.55f, 0.7f, 0.95f, 1}, t * 2)
                          : Mix({0.2f, 0.25f, 0.45f, 1}, {0.85f, 0.9f, 1, 1}, (t - 0.5f) * 2);
        for (int i = 0; i < mask.width; ++i)
        {
            float k = mask.At(i, j).a;
            if (k > 0)
                BlendPixel(img, x + i, y + j, c, k);
        }
    }
}

// Day and night share the whole layout; the flag changes just the colours of the glow and of the
// wide ring.
Image ProductLogo(bool night)
{
    Image img(310, 250);
    Rgba glow = night ? Rgba{0.3f, 0.5f, 1, 0.8f} : Rgba{1, 0.75f, 0.3f, 0.7f};
    Rgba outline{0.03f, 0.06f, 0.2f, 1};
    // Ring behind the figure 2.
    StrokeCircle(img, 155, 160, 70, 10,
                 night ? Rgba{0.4f, 0.6f, 1, 0.9f} : Rgba{1, 0.7f, 0.2f, 0.9f});
    // A thinner white stroke on the same circle leaves the coloured one showing as a border on
    // both sides.
    StrokeCircle(img, 155, 160, 70, 4, {1, 1, 1, 0.8f});
    TextFace face("Liberation Sans:bold");
    face.SetPixelSize(150);
    ChromeText(img, face, U"2", 155, 215, glow, outline);
    face.SetPixelSize(58);
    // The face keeps its settings between calls, so the narrowing comes after the figure is drawn
    // and affects the word alone.
    face.SetHorizontalScale(0.9f);
    ChromeText(img, face, U"QUORVEX", 155, 72, glow, outline);
    return img;
}

Image EditionBadge()
{
    Image img(256, 128);
    PanelStyle s{
        {0.95f, 0.7f, 0.2f, 1}, {0.55f, 0.2f, 0.02f, 1}, {1, 0.95f, 0.7f, 1}, {1, 1, 1, 1}, 28, 3};
    DrawPanel(img, 8, 20, 248, 108, s);
    TextFace face("Liberation Sans:bold");
    face.SetPixelSize(44);
    TitleStyle t;
    t.top = {1, 1, 1, 1};
    t.bottom = {1, 0.9f, 0.6f, 1};
    t.outline = {0.35f, 0.1f, 0, 1};
    DrawTitle(img, face, U"VANTOR", 128, 68, t);
    face.SetPixelSize(20);
    // The smaller line reuses the same colours, but a thinner outline keeps its narrow strokes
    // from filling up.
    t.outlineWidth = 1;
    DrawTitle(img, face, U"EDITION", 128, 96, t);
    return img;
}

Image PublisherLogo()
{
    Image img(256, 256);
    // A stylised globe of rings with the name below.
    for (int i = 0; i < 5; ++i)
    {
        // Each ring is a circle turned about the vertical axis in steps of 36 degrees, so its
        // width shrinks by cos(a) while its height stays 140. The 720 dots lie at most about 0.6
        // pixels apart, well under their radius of 2.2, and merge into a line. The depth z, from
        // -1 to 1, moves red between 0.3 and 0.7.
        float a = i * kPi / 5;
        for (int s = 0; s < 720; ++s)
        {
            float t = s * 2 * kPi / 720;
            float x = 128 + 70 * std::cos(t) * std::cos(a), y = 105 + 70 * std::sin(t);
            float z = std::cos(t) * std::sin(a);
            FillCircle(img, x, y, 2.2f, {0.3f + 0.4f * (z + 1) * 0.5f, 0.8f, 1, 1});
        }
    }
    StrokeCircle(img, 128, 105, 72, 5, {1, 1, 1, 1});
    TextFace face("Liberation Sans:bold");
    face.SetPixelSize(42);
    TitleStyle t;
    t.top = {1, 1, 1, 1};
    t.bottom = {0.6f, 0.85f, 1, 1};
    DrawTitle(img, face, U"TANDREL", 128, 222, t);
    return img;
}

Image DeveloperLogo()
{
    Image img(256, 256);
    // A shield with a V-shaped wing.
    const float shield[12] = {128, 20, 215, 50, 205, 140, 128, 200, 51, 140, 41, 50};
    FillPolygon(img, shield, 6, {0.05f, 0.05f, 0.1f, 1});
    float inner[12];
    // Shrinks the shield to 90% about the point (128, 105), leaving the dark polygon visible as a
    // rim. The corner at x 215 moves to 128 + 87 * 0.9 = 206.3.
    for (int i = 0; i < 12; i += 2)
    {
        inner[i] = 128 + (shield[i] - 128) * 0.9f;
        inner[i + 1] = 105 + (shield[i + 1] - 105) * 0.9f;
    }
    // The polygon fill takes a single colour, so the inner shield is first drawn as a mask, and
    // its alpha then weights a vertical gradient from bright to dark red.
    Image body(256, 256);
    FillPolygon(body, inner, 6, {1, 1, 1, 1});
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            float k = body.At(x, y).a;
            if (k > 0)
                BlendPixel(img, x, y,
                           Mix({0.75f, 0.1f, 0.15f, 1}, {0.3f, 0.02f, 0.08f, 1}, y / 200.0f), k);
        }
    const float vee[12] = {72, 60, 104, 60, 128, 130, 152, 60, 184, 60, 128, 170};
    FillPolygon(img, vee, 6, {1, 0.85f, 0.3f, 1});
    TextFace face("Liberation Sans:bold");
    face.SetPixelSize(34);
    TitleStyle t;
    t.top = {1, 1, 1, 1};
    t.bottom = {1, 0.85f, 0.5f, 1};
    DrawTitle(img, face, U"VANDRAKE", 128, 226, t);
    face.SetPixelSize(17);
    t.outlineWidth = 1;
    DrawTitle(img, face, U"STUDIO", 128, 247, t);
    return img;
}

// One frame of the snail: t runs 0..1 over the 48 frames (stretch, then contract).
void SnailFrame(Image& img, int ox, int oy, float t)
{
    // One smooth cycle per loop: 0 at t = 0, 1 at t = 0.5 and back to 0 at t = 1. The tail stays
    // put while the body grows from 70 to 92 pixels, so just the head end moves.
    float stretch = 0.5f - 0.5f * std::cos(t * 2 * kPi); // 0 .. 1 .. 0
    float bodyLen = 70 + 22 * stretch;
    float baseY = oy + 104.0f;
    float tailX = ox + 14.0f, headX = tailX + bodyLen;
    // Body: a tapered slug along the ground.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            float px = ox + x + 0.5f, py = oy + y + 0.5f;
            float s = (px - tailX) / (headX - tailX);
            if (s < 0 || s > 1.08f)
                continue;
            // The body thickens with the square root from 7 at the tail to nearly 16 at s = 0.95,
            // then falls steeply to round off the head: about 10 at s = 1 and 0.4 at s = 1.08,
            // where the test above stops.
            float thick =
                7 + 9 * std::sqrt(std::clamp(s, 0.0f, 1.0f)) - (s > 0.95f ? (s - 0.95f) * 120 : 0);
            // d is negative inside the body and positive outside, measured vertically; the clamp
            // turns it into coverage that fades over one pixel at the top and ground edges.
            float top = baseY - thick, d = std::max(top - py, py - baseY);
            float k = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (k <= 0)
                continue;
            float shade = (py - top) / std::max(1.0f, thick);
            Rgba c = Mix({0.75f, 0.95f, 0.55f, 1}, {0.3f, 0.55f, 0.2f, 1}, shade);
            BlendPixel(img, int(px), int(py), c, k);
        }
    // Eye stalks, swaying.
    float sway = std::sin(t * 4 * kPi) * 4;
    for (int e = 0; e < 2; ++e)
    {
        float bx = headX - 6 - e * 6, by = baseY - 14;
        float tx = bx + 8 + sway + e * 3, ty = by - 22 + e * 3;
        DrawLine(img, bx, by, tx, ty, 3, {0.55f, 0.8f, 0.4f, 1});
        FillCircle(img, tx, ty, 3.5f, {1, 1, 1, 1});
        FillCircle(img, tx + 1, ty, 1.6f, {0.05f, 0.05f, 0.1f, 1});
    }
    // Shell: a spiral on the back, rolling a little with the body.
    float cx = tailX + 30 + 8 * stretch, cy = baseY - 30, r = 27;
    FillCircle(img, cx, cy, r + 2, {0.25f, 0.1f, 0.02f, 1});
    for (int y = -30; y <= 30; ++y)
        for (int x = -30; x <= 30; ++x)
        {
            float d = std::hypot(float(x), float(y));
            if (d > r)
                continue;
            float a = std::atan2(float(y), float(x)) + t * 0.6f;
            // Distance gives three bands from centre to rim, and the angle shifts them by one band
            // per turn, which joins them into a spiral. Where atan2 jumps from pi to -pi the value
            // changes by exactly 1, which fmod hides. Adding 10 keeps the argument positive, as
            // fmod would otherwise return negative values.
            float sp = std::fmod(d / r * 3 - a / (2 * kPi) + 10, 1.0f);
            Rgba c = Mix({1, 0.7f, 0.25f, 1}, {0.7f, 0.3f, 0.05f, 1}, sp);
            c = Mix(c, {1, 0.95f, 0.8f, 1},
                    std::max(0.0f, 1 - std::hypot(x + 10.0f, y + 10.0f) / 14) * 0.6f);
            BlendPixel(img, int(cx + x), int(cy + y), c, std::clamp(r - d, 0.0f, 1.0f));
        }
}

} // namespace

ASSETGEN_STEP("textures/logos/product")
{
    SaveKeyedPng(ctx, "graphics/textures/day/Quorvex2.png", ProductLogo(false));
    SaveKeyedPng(ctx, "graphics/textures/night/Quorvex2.png", ProductLogo(true));
}

ASSETGEN_STEP("textures/logos/companies")
{
    SaveKeyedPng(ctx, "graphics/textures/Vantor.png", EditionBadge());
    SaveKeyedPng(ctx, "graphics/textures/Tandrel.png", PublisherLogo());
    SaveKeyedPng(ctx, "graphics/textures/VandrakeStudio.png", DeveloperLogo());
}

ASSETGEN_STEP("textures/logos/snail")
{
    Image img(1024, 768);
    // The frames fill 8 columns and 6 rows of 128 pixels, exactly the 1024 by 768 picture; frame
    // 13 goes to (640, 128). Dividing by 48 means t never reaches 1, so the last frame does not
    // repeat the first pose.
    for (int f = 0; f < 48; ++f)
        SnailFrame(img, (f % 8) * 128, (f / 8) * 128, f / 48.0f);
    SaveKeyedPng(ctx, "graphics/textures/snail.png", img);
}
