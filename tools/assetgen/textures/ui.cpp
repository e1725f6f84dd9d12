// The 2D kit's interface pictures: panels, bars, cursor, pointer, lock, gauges, loading screen.
#include "common/draw.h"
#include "common/noise.h"
#include "common/output.h"
#include "common/text.h"
#include "registry.h"
#include "textures/palette.h"

#include <algorithm>
#include <cmath>

using namespace assetgen;
using namespace assetgen::palette;

namespace
{

// Draws the interface pictures from rounded shapes, polygons, gradients and noise, and saves each
// as a keyed PNG. Shapes are stacked in call order, usually a dark or bright outline first and a
// smaller fill over it, so swapping calls hides the inner parts. Where a shape needs its own
// shading, the code works out a coverage per pixel, or draws a separate mask image, and blends the
// colour through it. Several pictures hold two states in stacked rows whose outlines line up, so
// their coordinates must change together.
constexpr float kPi = 3.14159265f;

// Returns a fresh style, so a caller can alter its colours without affecting other panels.
PanelStyle Blue(float radius)
{
    return {kBlueTop, kBlueBottom, kBlueRim, kGlow, radius, 2};
}

PanelStyle Amber(float radius)
{
    return {kAmberTop, kAmberBottom, kAmberRim, kGlow, radius, 2};
}

Image Panel(int w, int h, const PanelStyle& s)
{
    Image img(w, h);
    DrawPanel(img, 1, 1, float(w - 1), float(h - 1), s);
    // Fine horizontal brushing inside the glass.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            Rgba& p = img.At(x, y);
            // Leaves the transparent surroundings alone, so only the panel itself gets the
            // texture.
            if (p.a <= 0)
                continue;
            // Noise changes 25 times faster down than across, which stretches it into horizontal
            // streaks.
            float n = Fbm(x * 0.02f, y * 0.5f, 71, 3);
            // Noise of 0.5 keeps the colour, 0 darkens it by 7 percent and 1 brightens it by 7
            // percent. Alpha is not touched.
            float k = 0.93f + 0.14f * n;
            p.r = std::min(1.0f, p.r * k);
            p.g = std::min(1.0f, p.g * k);
            p.b = std::min(1.0f, p.b * k);
        }
    return img;
}

// A four-bladed star that turns beside the hovered button.
Image Pointer(int size, const Rgba& inner, const Rgba& outer)
{
    Image img(size, size);
    float c = size * 0.5f;
    for (int blade = 0; blade < 4; ++blade)
    {
        float a = blade * kPi * 0.5f;
        // At size 50 the tips reach 23 pixels from the centre, 2 short of the edge, and the
        // shoulders 6.5.
        float tip = c - 2, side = size * 0.13f;
        // Corners in order round a kite: tip, shoulder, a point 2 pixels behind the centre, other
        // shoulder. The rear point makes the blades overlap in the middle instead of leaving a
        // gap.
        float pts[8] = {c + std::cos(a) * tip,         c + std::sin(a) * tip,
                        c + std::cos(a + 0.9f) * side, c + std::sin(a + 0.9f) * side,
                        c + std::cos(a + kPi) * 2,     c + std::sin(a + kPi) * 2,
                        c + std::cos(a - 0.9f) * side, c + std::sin(a - 0.9f) * side};
        FillPolygon(img, pts, 4, outer);
        float inner8[8];
        for (int i = 0; i < 8; i += 2)
        {
            // Pulls each corner toward the centre to 62 percent, so the inner colour leaves a rim
            // of the outer one.
            inner8[i] = c + (pts[i] - c) * 0.62f;
            inner8[i + 1] = c + (pts[i + 1] - c) * 0.62f;
        }
        FillPolygon(img, inner8, 4, inner);
    }
    // Comes last to cover the place where the four blades meet.
    FillCircle(img, c, c, size * 0.11f, {1, 1, 1, 1});
    return img;
}

} // namespace

ASSETGEN_STEP("textures/ui/panels")
{
    SaveKeyedPng(ctx, "graphics/textures/panel.png", Panel(200, 40, Blue(12)));
    SaveKeyedPng(ctx, "graphics/textures/panel_1.png", Panel(200, 40, Amber(12)));
    // List and slider bars: long and flatter.
    PanelStyle lb = Blue(16);
    // Only the gradient is darkened; rim and glow keep the colours of the small panels, so both
    // sizes still match.
    lb.top = Mix(kBlueTop, {0, 0, 0, 1}, 0.35f);
    lb.bottom = Mix(kBlueBottom, {0, 0, 0, 1}, 0.3f);
    SaveKeyedPng(ctx, "graphics/textures/LPanel.png", Panel(712, 48, lb));
    PanelStyle la = Amber(16);
    la.top = Mix(kAmberTop, {0, 0, 0, 1}, 0.2f);
    la.bottom = Mix(kAmberBottom, {0, 0, 0, 1}, 0.2f);
    SaveKeyedPng(ctx, "graphics/textures/LPanel_1.png", Panel(712, 48, la));
}

ASSETGEN_STEP("textures/ui/panel_back")
{
    // Row backdrop of the high-score table: a band that fades out at both ends.
    for (int night = 0; night < 2; ++night)
    {
        Image img(500, 34);
        Rgba a = night ? Rgba{0.22f, 0.12f, 0.42f, 1} : Rgba{0.06f, 0.22f, 0.50f, 1};
        Rgba b = night ? Rgba{0.08f, 0.04f, 0.18f, 1} : Rgba{0.02f, 0.08f, 0.24f, 1};
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 500; ++x)
            {
                // Fades over 60 pixels at the ends and 3 at the top and bottom. Column 30 in a
                // middle row gets half strength, and row 0 is fully transparent.
                float fx = std::min(x, 499 - x) / 60.0f, fy = std::min(y, 33 - y) / 3.0f;
                float alpha = std::clamp(std::min(fx, 1.0f) * std::min(fy, 1.0f), 0.0f, 1.0f);
                Rgba c = Mix(a, b, y / 33.0f);
                float line = (y == 1 || y == 32) ? 0.5f : 0.0f;
                c = Mix(c, night ? Rgba{0.8f, 0.6f, 1, 1} : Rgba{0.5f, 0.85f, 1, 1}, line);
                // Set after the mixes, so the fade also applies to the two light lines. The middle
                // stays slightly see-through at 0.92.
                c.a = alpha * 0.92f;
                img.At(x, y) = c;
            }
        SaveKeyedPng(ctx,
                     night ? "graphics/textures/night/panel_back.png"
                           : "graphics/textures/day/panel_back.png",
                     img);
    }
}

ASSETGEN_STEP("textures/ui/pointer_cursor")
{
    SaveKeyedPng(ctx, "graphics/textures/pointer.png",
                 Pointer(50, {1, 0.95f, 0.6f, 1}, {1, 0.55f, 0.05f, 1}));

    // Cursor: a glossy arrow pointing to the upper left, with a soft shadow.
    Image cur(50, 50);
    // Seven corners as x, y pairs, starting at the tip (3, 3). Shadow and inner shape are derived
    // from them, so a change here carries through.
    const float arrow[14] = {3, 3, 3, 36, 12, 28, 19, 44, 26, 41, 19, 25, 31, 25};
    float shadow[14];
    for (int i = 0; i < 14; ++i)
        shadow[i] = arrow[i] + 2.5f;
    FillPolygon(cur, shadow, 7, {0, 0, 0, 0.45f});
    FillPolygon(cur, arrow, 7, {0.04f, 0.12f, 0.35f, 1});
    float inner[14];
    for (int i = 0; i < 14; i += 2)
    {
        // Shrinks the arrow to 84 percent about its tip, then shifts it inward: the tip lands at
        // (4.6, 5.2), leaving a dark rim around it.
        inner[i] = 3 + (arrow[i] - 3) * 0.84f + 1.6f;
        inner[i + 1] = 3 + (arrow[i + 1] - 3) * 0.84f + 2.2f;
    }
    // Serves only as a mask. Its alpha gives the coverage of the inner arrow, through which the
    // diagonal white to blue gradient is blended.
    Image fill(50, 50);
    FillPolygon(fill, inner, 7, {1, 1, 1, 1});
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
        {
            float k = fill.At(x, y).a;
            if (k > 0)
                BlendPixel(cur, x, y, Mix({1, 1, 1, 1}, {0.45f, 0.8f, 1, 1}, (x + y) / 60.0f), k);
        }
    SaveKeyedPng(ctx, "graphics/textures/cursor.png", cur);
}

ASSETGEN_STEP("textures/ui/scrollbar")
{
    Image bar(310, 14);
    FillRoundRect(bar, 0.5f, 0.5f, 309.5f, 13.5f, 6.5f, {0.35f, 0.6f, 0.9f, 1});
    // Sits 1.5 pixels inside the first shape, with the radius reduced by the same amount, so the
    // rim is even round the corners.
    FillRoundRect(bar, 2, 2, 308, 12, 5, {0.02f, 0.06f, 0.16f, 1});
    // Ten marks, at x = 10, 39 and so on up to 271.
    for (int x = 10; x < 300; x += 29)
        FillRect(bar, float(x), 5, float(x + 1), 9, {0.3f, 0.55f, 0.85f, 0.8f});
    VerticalGradient(bar, 3, 3, 307, 6, {1, 1, 1, 0.12f}, {1, 1, 1, 0});
    SaveKeyedPng(ctx, "graphics/textures/scrollbar.png", bar);

    Image knob(24, 30);
    DrawPanel(knob, 1, 1, 23, 29, Amber(7));
    DrawLine(knob, 8, 10, 8, 20, 1.5f, {0.5f, 0.2f, 0, 0.8f});
    DrawLine(knob, 12, 10, 12, 20, 1.5f, {0.5f, 0.2f, 0, 0.8f});
    DrawLine(knob, 16, 10, 16, 20, 1.5f, {0.5f, 0.2f, 0, 0.8f});
    SaveKeyedPng(ctx, "graphics/textures/scroll_pointer.png", knob);
}

ASSETGEN_STEP("textures/ui/lock")
{
    // Padlock over a locked level picture (the cell is 120 by 90).
    Image img(120, 90);
    float cx = 68, cy = 50;
    StrokeCircle(img, cx, cy - 14, 13, 6, {0.12f, 0.12f, 0.14f, 1});
    // The same ring in a thinner stroke leaves 1.25 pixels of dark outline on both sides.
    StrokeCircle(img, cx, cy - 14, 13, 3.5f, {0.75f, 0.76f, 0.8f, 1});
    // The body has its own image so that it can be recoloured alone and then used to cut away the
    // shackle.
    Image body(120, 90);
    FillRoundRect(body, cx - 21, cy - 6, cx + 21, cy + 26, 5, {0.1f, 0.08f, 0.02f, 1});
    FillRoundRect(body, cx - 19, cy - 4, cx + 19, cy + 24, 4, {1, 0.78f, 0.2f, 1});
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
        {
            Rgba& p = body.At(x, y);
            // Green separates the two fills: the gold has 0.78 and passes, the dark rim has 0.08
            // and keeps its colour.
            if (p.a > 0 && p.g > 0.5f)
            {
                // Runs from 0 at row 46 to 1 at row 74, the top and bottom of the gold area.
                float t = (y - (cy - 4)) / 28.0f;
                Rgba c = Mix({1, 0.9f, 0.45f, 1}, {0.7f, 0.4f, 0.05f, 1}, t);
                p.r = c.r, p.g = c.g, p.b = c.b;
            }
        }
    FillCircle(body, cx, cy + 7, 4.5f, {0.2f, 0.1f, 0, 1});
    FillRect(body, cx - 1.8f, cy + 8, cx + 1.8f, cy + 17, {0.2f, 0.1f, 0, 1});
    // Mask the shackle below the body's top edge.
    for (int y = int(cy - 4); y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            if (body.At(x, y).a > 0)
                img.At(x, y) = {0, 0, 0, 0};
    // The shackle has been cleared from row 46 down wherever the body has any alpha, so its ends
    // cannot show through the body there.
    Blit(img, body, 0, 0);
    SaveKeyedPng(ctx, "graphics/textures/lock.png", img);
}

ASSETGEN_STEP("textures/ui/gauges")
{
    // Super-weapon gauge: row 0 the charge (drawn cut to the gauge width), row 1 the frame.
    Image en(200, 60);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
        {
            // Measures from the pixel's centre to the outline, negative inside. Coverage is then
            // 0.5 on the outline, 1 from half a pixel inside and 0 from half a pixel outside.
            float d = RoundRectDistance(x + 0.5f, y + 0.5f, 3, 5, 197, 25, 9);
            float k = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (k <= 0)
                continue;
            // The colour follows the position in the full width, so a short cut shows only the
            // cyan end and yellow appears as the charge grows.
            float t = x / 199.0f;
            Rgba c = Mix({0.1f, 0.9f, 1, 1}, {1, 0.95f, 0.2f, 1}, t);
            // Is 1 on row 15 and 0 ten rows away. The fourth power keeps the white shine close to
            // the middle.
            float band = 1 - std::fabs((y - 15) / 10.0f);
            c = Mix(c, {1, 1, 1, 1}, std::pow(std::max(0.0f, band), 4.0f) * 0.6f);
            // Darkens columns 19, 39 and so on, next to the frame's tick marks at 20, 40 and
            // onward.
            if (x % 20 == 19)
                c = Scale(c, 0.6f);
            BlendPixel(en, x, y, c, k);
        }
    // The frame spans rows 34 to 56 and the charge, moved down 30, rows 35 to 55, so it fits just
    // inside when the rows are overlaid. The thin second stroke leaves a light line on either side
    // of a blue one.
    StrokeRoundRect(en, 2, 34, 198, 56, 10, 3, {0.9f, 0.95f, 1, 1});
    StrokeRoundRect(en, 2, 34, 198, 56, 10, 1, {0.2f, 0.45f, 0.9f, 1});
    for (int s = 1; s < 10; ++s)
        DrawLine(en, s * 20.0f, 36, s * 20.0f, 40, 1.2f, {0.9f, 0.95f, 1, 0.9f});
    SaveKeyedPng(ctx, "graphics/textures/energy.png", en);

    // Battery icon beside the gauge.
    Image bat(64, 48);
    FillRoundRect(bat, 4, 8, 56, 42, 6, {0.05f, 0.1f, 0.2f, 1});
    FillRoundRect(bat, 6, 10, 54, 40, 5, {0.3f, 0.75f, 1, 1});
    VerticalGradient(bat, 6, 10, 55, 25, {1, 1, 1, 0.35f}, {1, 1, 1, 0});
    // The terminal starts at x = 56, exactly where the case ends, so the two join.
    FillRoundRect(bat, 56, 18, 62, 32, 2, {0.8f, 0.85f, 0.9f, 1});
    const float bolt[12] = {34, 12, 20, 27, 29, 27, 24, 39, 40, 22, 31, 22};
    FillPolygon(bat, bolt, 6, {1, 0.95f, 0.2f, 1});
    SaveKeyedPng(ctx, "graphics/textures/battery_icon.png", bat);
}

ASSETGEN_STEP("textures/ui/loading")
{
    // Loading panel: 256 by 192 glass with the game's name.
    Image panel(256, 192);
    PanelStyle s = Blue(18);
    // Makes just the glass slightly see-through; the rim keeps its own alpha.
    s.top.a = 0.92f;
    s.bottom.a = 0.92f;
    DrawPanel(panel, 2, 2, 254, 190, s);
    TextFace face("Liberation Sans:bold");
    face.SetPixelSize(40);
    TitleStyle title;
    DrawTitle(panel, face, U"QUORVEX 2", 128, 70, title);
    // One face serves both texts, so the size must be set before each title is drawn.
    face.SetPixelSize(18);
    TitleStyle sub;
    sub.top = {1, 0.9f, 0.5f, 1};
    sub.bottom = {1, 0.65f, 0.2f, 1};
    sub.outlineWidth = 1;
    DrawTitle(panel, face, U"LOADING", 128, 120, sub);
    DrawLine(panel, 30, 140, 226, 140, 1.5f, {0.6f, 0.85f, 1, 0.7f});
    SaveKeyedPng(ctx, "graphics/textures/load.png", panel);

    // Progress bar: row 0 the empty bar, row 1 the full bar.
    Image pb(256, 64);
    FillRoundRect(pb, 1, 4, 255, 28, 12, {0.3f, 0.55f, 0.9f, 1});
    FillRoundRect(pb, 3, 6, 253, 26, 10, {0.02f, 0.05f, 0.14f, 1});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x)
        {
            // y counts from the top of the lower row, hence the offset of 32. The outline at 36 to
            // 60 repeats the empty bar's 4 to 28, so both states coincide when overlaid.
            float d = RoundRectDistance(x + 0.5f, y + 32.5f, 1, 36, 255, 60, 12);
            float k = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (k <= 0)
                continue;
            float band = 1 - std::fabs((y - 16) / 12.0f);
            Rgba c = Mix({1, 0.55f, 0.05f, 1}, {1, 0.95f, 0.4f, 1}, std::max(0.0f, band));
            // Integer division forms a checkerboard of 8 pixel squares, every other one 10 percent
            // darker.
            if ((x / 8 + y / 8) % 2 == 0)
                c = Scale(c, 0.9f);
            BlendPixel(pb, x, y + 32, c, k);
        }
    SaveKeyedPng(ctx, "graphics/textures/load_pb.png", pb);
}

ASSETGEN_STEP("textures/ui/blade")
{
    // The steel strip under the menu title, 1024 wide.
    for (int night = 0; night < 2; ++night)
    {
        Image img(1024, 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 1024; ++x)
            {
                float t = y / 23.0f;
                // Brightness peaks at 0.9 three tenths of the way down and falls to about 0.37 at
                // the bottom, like light on a curved surface. The noise adds faint lengthwise
                // streaks.
                float metal = 0.55f + 0.35f * std::cos((t - 0.3f) * 3.0f) +
                              0.08f * (Fbm(x * 0.01f, y * 0.8f, 11, 3) - 0.5f);
                Rgba c = night ? Rgba{metal * 0.55f, metal * 0.6f, metal * 0.85f, 1}
                               : Rgba{metal * 0.8f, metal * 0.87f, metal * 0.95f, 1};
                // Rows 11 and 12 are the middle pair of 24; the accent colour replaces the metal
                // there but still fades at the ends.
                if (y == 11 || y == 12)
                    c = night ? Rgba{0.5f, 0.7f, 1, 1} : Rgba{1, 0.8f, 0.3f, 1};
                // Fades over 120 pixels at each end. Vertically row 0 is clear, row 1 two thirds
                // opaque and row 2 full.
                float edge = std::min(std::min(x, 1023 - x) / 120.0f, 1.0f);
                float ey = std::min(std::min(y, 23 - y) / 1.5f, 1.0f);
                c.a = edge * ey;
                img.At(x, y) = c;
            }
        SaveKeyedPng(
            ctx, night ? "graphics/textures/night/blade.png" : "graphics/textures/day/blade.png",
            img);
    }
}

ASSETGEN_STEP("textures/ui/shadow")
{
    // Shadow blob: drawn with an inverting blend, so brighter texels darken more.
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // A radius of 30 in a 64 pixel picture leaves a clear margin, so the blob is never cut
            // off at the edge.
            float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 30.0f;
            float g = std::clamp(1 - d, 0.0f, 1.0f);
            // Eases the falloff and limits it to 0.6 at the centre; halfway out it is 0.3.
            g = 0.6f * g * g * (3 - 2 * g);
            // The strength lies in the colour, with alpha at 1. Values up to 0.004, about 1/255,
            // become fully transparent.
            img.At(x, y) = g > 0.004f ? Rgba{g, g, g, 1} : Rgba{0, 0, 0, 0};
        }
    SaveKeyedPng(ctx, "graphics/textures/shadow.png", img);
}
