// Skies: the menu and loading backdrops, clouds, the field background and the 13 sky pictures.
#include "common/draw.h"
#include "common/noise.h"
#include "common/output.h"
#include "registry.h"
#include "textures/palette.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace assetgen;
using namespace assetgen::palette;

namespace
{

// Paints skies and backdrops into Image buffers and saves them as JPEG or keyed PNG files. The
// painters work from back to front: a per-pixel colour function fills the picture, then come
// whatever stars, discs, hills or lines it has, and in the large skies grain comes last. Later
// layers blend with or read the pixels beneath them, so reordering the calls changes the result.
// Menu, cloud, glow and field pictures take a night flag that switches colours, while the sky box
// and panoramas share one painter driven by a SkyLook. Noise and random numbers start from seeds
// written in the code, and the steps share no mutable state.
constexpr float kPi = 3.14159265f;

// Eases from 0 at e0 to 1 at e1 with zero slope at both ends, and stays flat outside them.
// Smooth(0.55, 0.8, 0.675) has t = 0.5 and gives 0.5. The edges must differ, because their
// difference is the divisor.
float Smooth(float e0, float e1, float x)
{
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Adds light instead of mixing it: b is scaled by k, and the alpha of a is kept while that of b is
// ignored. Only the upper end is capped, so a negative k darkens, which FieldBack uses for its
// mottling.
Rgba Add(const Rgba& a, const Rgba& b, float k)
{
    return {std::min(1.0f, a.r + b.r * k), std::min(1.0f, a.g + b.g * k),
            std::min(1.0f, a.b + b.b * k), a.a};
}

// Stars: sparse bright points with a little colour.
void AddStars(Image& img, uint32_t seed, int count, float maxY)
{
    // The draws come from one sequence, so adding, removing or reordering a draw moves and
    // recolours the stars that follow.
    Rng rng(seed);
    for (int i = 0; i < count; ++i)
    {
        // maxY is a fraction of the height: 0.75 on a 768 row picture keeps star centres above row
        // 576.
        float x = rng.Range(0, float(img.width)), y = rng.Range(0, maxY * img.height);
        float b = rng.Range(0.3f, 1.0f);
        float r = rng.Uniform() < 0.08f ? 1.4f : 0.7f;
        // Brightness b travels as alpha, so a faint star takes on more of the sky behind it.
        Rgba c = rng.Uniform() < 0.3f ? Rgba{0.8f, 0.9f, 1, b} : Rgba{1, 0.95f, 0.85f, b};
        FillCircle(img, x, y, r, c);
    }
}

// Distant hills: a ridge line from noise, darker toward the bottom, hazy at the top.
void AddHills(Image& img, uint32_t seed, float baseY, float amp, const Rgba& top,
              const Rgba& bottom, float haze)
{
    for (int x = 0; x < img.width; ++x)
    {
        // Noise raises the ridge above baseY: with baseY 640, amp 120 and noise 0.5 it stands at
        // row 580. The noise depends on x alone, so each column has one height.
        float ridge = baseY - amp * Fbm(x * 0.004f, 0.5f, seed, 5, 0.55f);
        for (int y = std::max(0, int(ridge) - 1); y < img.height; ++y)
        {
            // Share of this pixel below the ridge, which smooths the outline. For a ridge at
            // 580.3, row 579 gets 0, row 580 gets 0.7 and row 581 gets 1.
            float k = std::clamp(y + 1 - ridge, 0.0f, 1.0f);
            // Depth below the ridge, 0 at the top and nearly 1 at the last row. The floor of 1
            // protects the division when the ridge is close to or below the bottom; t is slightly
            // negative on the ridge row, hence the guard before the square root.
            float t = (y - ridge) / std::max(1.0f, img.height - ridge);
            Rgba c = Mix(top, bottom, std::sqrt(std::max(0.0f, t)));
            // Haze mixes in the pixel already in the picture, so whatever lies behind must be
            // painted before this layer.
            c = Mix(c, img.At(x, y), haze * (1 - t));
            BlendPixel(img, x, y, c, k);
        }
    }
}

Image MenuSky(bool night)
{
    Image img(1024, 768);
    Fill(img,
         [&](int x, int y)
         {
             float t = y / 767.0f;
             Rgba c = night ? Mix(kNightZenith, kNightHorizon, Smooth(0, 0.85f, t))
                            : Mix(kDayZenith, kDayHorizon, Smooth(0, 0.8f, t));
             // Sun or moon glow behind the glow sprite's place (650, 280).
             float d = std::hypot(x - 760.0f, y - 330.0f) / 600.0f;
             // The glow is strongest at its centre and has dropped to exp(-5), under 1 percent of
             // that, 600 pixels away.
             Rgba glow = night ? Rgba{0.25f, 0.3f, 0.55f, 1} : Rgba{1, 0.92f, 0.7f, 1};
             c = Add(c, glow, std::exp(-d * d * 5) * (night ? 0.35f : 0.45f));
             // Thin high clouds.
             float n = Fbm(x * 0.004f, y * 0.018f, night ? 202 : 101, 5);
             // The noise runs 4.5 times faster down than across, which draws the clouds out
             // sideways. Cover peaks at 0.6 at the top and fades to nothing at the bottom row.
             float cl = Smooth(0.55f, 0.8f, n) * (1 - t) * 0.6f;
             c = Mix(c, night ? Rgba{0.3f, 0.32f, 0.5f, 1} : Rgba{1, 1, 1, 1}, cl);
             return c;
         });
    if (night)
    {
        // Stars go in before the moon and hills so that both paint over them.
        AddStars(img, 5, 700, 0.75f);
        FillCircle(img, 820, 120, 34, {0.95f, 0.95f, 0.85f, 1});
        // A second disc in a dark sky colour, shifted 14 left and 8 up, covers most of the moon
        // and leaves a crescent at the lower right. Its alpha of 0.85 lets the dark side show
        // faintly.
        FillCircle(img, 806, 112, 30, {0.05f, 0.06f, 0.16f, 0.85f});
    }
    // The far range comes first with haze 0.5; the nearer one then overlaps it with haze 0.2, so
    // distance reads as paler colour.
    AddHills(img, night ? 7 : 3, 640, 120,
             night ? Rgba{0.12f, 0.13f, 0.3f, 1} : Rgba{0.45f, 0.6f, 0.8f, 1},
             night ? Rgba{0.05f, 0.05f, 0.12f, 1} : Rgba{0.3f, 0.45f, 0.6f, 1}, 0.5f);
    AddHills(img, night ? 8 : 4, 720, 90,
             night ? Rgba{0.06f, 0.08f, 0.18f, 1} : Rgba{0.2f, 0.42f, 0.35f, 1},
             night ? Rgba{0.02f, 0.03f, 0.08f, 1} : Rgba{0.08f, 0.22f, 0.16f, 1}, 0.2f);
    AddGrain(img, 9, 0.04f);
    return img;
}

Image Cloud(bool night, uint32_t seed)
{
    Image img(256, 128);
    Fill(img,
         [&](int x, int y)
         {
             float fx = (x - 128) / 120.0f, fy = (y - 70) / 52.0f;
             // Positive inside an ellipse centred on (128, 70), negative outside. The factor 2.2
             // below the centre flattens the underside: the shape reaches zero 52 rows above the
             // centre but only about 35 below it.
             float shape = 1 - (fx * fx + fy * fy * (fy > 0 ? 2.2f : 1.0f));
             float n = Fbm(x * 0.03f, y * 0.03f, seed, 5);
             // Noise is added before the threshold, so it frays the outline as well as varying the
             // inside. Noise of 0.5 leaves the ellipse unchanged.
             float dens = Smooth(0.0f, 0.35f, shape + (n - 0.5f) * 0.9f);
             // Light falls from 1.1 at the top to about 0.4 at the bottom before noise, giving a
             // bright crown and shaded base.
             float light = std::clamp(1.1f - y / 128.0f * 0.7f + (n - 0.5f) * 0.4f, 0.0f, 1.0f);
             Rgba c = night ? Mix({0.18f, 0.2f, 0.35f, 1}, {0.6f, 0.65f, 0.85f, 1}, light)
                            : Mix({0.65f, 0.72f, 0.85f, 1}, {1, 1, 1, 1}, light);
             c.a = dens;
             return c;
         });
    return img;
}

Image Glow(bool night)
{
    Image img(256, 256);
    Fill(img,
         [&](int x, int y)
         {
             float d = std::hypot(x - 127.5f, y - 127.5f) / 128.0f;
             // The second factor brings the bell curve down to zero at radius 128, so the sprite
             // shows no square edge.
             float k = std::exp(-d * d * 6) * std::clamp(1 - d, 0.0f, 1.0f);
             // The absolute cosine of six times the angle peaks 12 times round the circle, and the
             // eighth power narrows those peaks into rays.
             float rays =
                 0.15f *
                 std::pow(std::fabs(std::cos(std::atan2(y - 127.5f, x - 127.5f) * 6)), 8.0f) *
                 std::clamp(1 - d, 0.0f, 1.0f);
             Rgba c = night ? Rgba{0.7f, 0.8f, 1, 1} : Rgba{1, 0.95f, 0.75f, 1};
             c.a = std::clamp(k + rays, 0.0f, 1.0f);
             return c;
         });
    return img;
}

Image FieldBack(bool night)
{
    Image img(890, 440);
    Rgba top = night ? Rgba{0.13f, 0.06f, 0.25f, 1} : Rgba{0.04f, 0.14f, 0.34f, 1};
    Rgba bottom = night ? Rgba{0.04f, 0.02f, 0.09f, 1} : Rgba{0.01f, 0.04f, 0.12f, 1};
    Rgba line = night ? Rgba{0.6f, 0.4f, 1, 1} : Rgba{0.35f, 0.75f, 1, 1};
    Fill(img,
         [&](int x, int y)
         {
             Rgba c = Mix(top, bottom, y / 439.0f);
             // Faint hexagonal grid.
             float hx = x / 26.0f, hy = y / 22.5f;
             // Position within a cell, 0 to 1 on each axis. Lines fall every 26 pixels across and
             // 22.5 down, and the 0.04 limit lights about one pixel on either side of them.
             float gx = hx - std::floor(hx), gy = hy - std::floor(hy);
             float g = std::min(std::min(gx, 1 - gx), std::min(gy, 1 - gy));
             c = Add(c, line, (g < 0.04f ? 0.06f : 0.0f));
             float n = Fbm(x * 0.006f, y * 0.006f, night ? 33 : 31, 4);
             // Noise above 0.4 lightens the ground and noise below it darkens it, because Add
             // accepts a negative factor.
             c = Add(c, line, (n - 0.4f) * 0.08f);
             // Bevelled border.
             float e = std::min(std::min(x, 889 - x), std::min(y, 439 - y));
             if (e < 3)
                 c = Mix(c, line, 0.7f);
             else if (e < 8)
                 c = Mix(c, {0, 0, 0, 1}, 0.35f);
             return c;
         });
    // Corner brackets.
    for (int i = 0; i < 4; ++i)
    {
        // The low bit of i picks left or right and the high bit top or bottom; the signs turn the
        // 40 pixel arms inward. For i = 2 the corner is (20, 420), with arms running right and up.
        float x = i % 2 ? 870.0f : 20.0f, y = i / 2 ? 420.0f : 20.0f;
        float sx = i % 2 ? -1.0f : 1.0f, sy = i / 2 ? -1.0f : 1.0f;
        DrawLine(img, x, y, x + 40 * sx, y, 3, line);
        DrawLine(img, x, y, x, y + 40 * sy, 3, line);
    }
    return img;
}

// A sky picture of the sky box (side or top) or the sky sphere (panorama, tiling in x).
struct SkyLook
{
    // The looks are initialised by position, so changing the field order breaks every table below.
    // The alpha of glow is the strength of the light, not an opacity.
    Rgba zenith, horizon, cloud, cloudShade, glow;
    // glowX and glowY are fractions of the picture and may lie outside it. A higher cover lowers
    // the cloud threshold; stars scales the star count, and 0 leaves them out.
    float glowX, glowY, cover, stars;
    // Drives clouds, stars and grain; the cloud shading uses seed + 7.
    uint32_t seed;
};

// Layers gradient, glow, clouds, stars and grain. The height must be above 1, since rows are
// divided by h - 1.
Image SkyPicture(int w, int h, const SkyLook& s, bool panorama)
{
    Image img(w, h);
    // Matches the 8 noise units that u spans across the picture, so the right edge of a panorama
    // continues into its left edge. Change this together with the factor 8 in u.
    const int period = panorama ? 8 : 0;
    // Keeps cloud cells square: a 1024 by 512 panorama has 128 pixels per unit on both axes, a 512
    // by 512 box picture 64.
    const float vScale = panorama ? 4.0f : 8.0f;
    auto density = [&](float u, float v)
    {
        // Gradient noise has less spread than value noise: stretched around its middle.
        float n = 0.5f + (GradientFbm(u, v, s.seed, 6, 0.55f, period) - 0.5f) * 1.8f;
        // For cover 0.45 cloud begins at noise 0.5 and is full at 1.0; for cover 0.75 the range is
        // 0.2 to 0.7.
        return Smooth(1 - s.cover - 0.05f, 1 - s.cover + 0.45f, n);
    };
    Fill(img,
         [&](int x, int y)
         {
             float t = y / float(h - 1);
             Rgba c = Mix(s.zenith, s.horizon, Smooth(0.0f, 1.0f, t));
             // Offset from the glow. In a panorama it is wrapped to the shorter way round: x = 0
             // with glowX 0.8 gives -0.8, which becomes 0.2.
             float gx = (x / float(w) - s.glowX), gy = t - s.glowY;
             if (panorama)
                 gx -= std::round(gx);
             float d = std::sqrt(gx * gx * 4 + gy * gy);
             // A tight bright core plus a wide faint halo. It is added before the clouds, so they
             // can cover it.
             c = Add(c, s.glow,
                     (std::exp(-d * d * 40) * 0.8f + std::exp(-d * d * 4) * 0.2f) * s.glow.a);
             float u = x / float(w) * 8, v = y / float(h) * vScale;
             float dens = density(u, v);
             // Skips two more noise lookups where the cloud would be invisible.
             if (dens > 0.001f)
             {
                 // Lit from the glow: thinner cloud toward the light is brighter.
                 // Continuous across the panorama's wrap (gx jumps from +0.5 to -0.5 there).
                 float lx = -std::sin(gx * 2 * kPi) * 0.3f, ly = -gy,
                       ll = std::max(1e-3f, std::hypot(lx, ly));
                 // Samples the cloud 0.22 units nearer the glow, about 28 pixels in a panorama.
                 // Denser cloud there shades this pixel: density 0.5 here and 0.8 there gives 0.6
                 // - 0.39 = 0.21 before noise. The floor on ll prevents a division by zero at the
                 // glow's centre.
                 float toward = density(u + lx / ll * 0.22f, v + ly / ll * 0.22f);
                 // u is doubled here, so the period is doubled as well to keep the seam closed.
                 float n2 = GradientFbm(u * 2 + 3, v * 2, s.seed + 7, 3, 0.5f, period * 2);
                 float light =
                     std::clamp(0.6f + (dens - toward) * 1.3f + (n2 - 0.5f) * 0.9f, 0.0f, 1.0f);
                 Rgba cc = Mix(s.cloudShade, s.cloud, light);
                 c = Mix(c, cc, dens * 0.92f);
             }
             return c;
         });
    if (s.stars > 0)
    {
        Rng rng(s.seed);
        // A 1024 by 512 picture with stars = 1 gets 873 stars.
        int count = int(s.stars * w * h / 600);
        for (int i = 0; i < count; ++i)
        {
            // The 2 pixel margin keeps star discs, at most 1.3 in radius, from being cut at the
            // side edges.
            float x = rng.Range(2, float(w - 2)), y = rng.Range(0, float(h) * 0.9f);
            Rgba under = img.At(int(x), int(y));
            // Stars fade over bright sky or cloud and vanish once the average brightness reaches
            // 0.5625, so this must run after the clouds are painted.
            float lum = (under.r + under.g + under.b) / 3;
            FillCircle(img, x, y, rng.Uniform() < 0.1f ? 1.3f : 0.7f,
                       {1, 1, 1, std::clamp(0.9f - lum * 1.6f, 0.0f, 1.0f) * rng.Range(0.4f, 1)});
        }
    }
    AddGrain(img, s.seed, 0.03f);
    return img;
}

} // namespace

ASSETGEN_STEP("textures/sky/menu_day")
{
    SaveJpeg(ctx, "graphics/textures/day/menu_sky.jpg", MenuSky(false));
}

ASSETGEN_STEP("textures/sky/menu_night")
{
    SaveJpeg(ctx, "graphics/textures/night/menu_sky.jpg", MenuSky(true));
}

ASSETGEN_STEP("textures/sky/load")
{
    // Loading screen: dawn over the sea with rays.
    Image img(1024, 768);
    Fill(img,
         [&](int x, int y)
         {
             // The dawn gradient reaches full orange near row 475, just under the horizon at row
             // 470.
             float t = y / 767.0f;
             Rgba c =
                 Mix({0.05f, 0.08f, 0.25f, 1}, {0.95f, 0.55f, 0.3f, 1}, Smooth(0.05f, 0.62f, t));
             float d = std::hypot(x - 512.0f, (y - 470.0f) * 1.4f) / 500.0f;
             c = Add(c, {1, 0.85f, 0.5f, 1}, std::exp(-d * d * 8) * 0.8f);
             float ang = std::atan2(y - 470.0f, x - 512.0f);
             // Gives 18 narrow rays round the full circle, fading with distance. Only the half
             // above the horizon is used.
             float ray = std::pow(std::fabs(std::sin(ang * 9)), 12.0f) * std::exp(-d * 2) * 0.25f;
             if (y < 470)
                 c = Add(c, {1, 0.9f, 0.6f, 1}, ray);
             float n = Fbm(x * 0.003f, y * 0.012f, 404, 5);
             c = Mix(c, {0.45f, 0.25f, 0.35f, 1}, Smooth(0.55f, 0.85f, n) * (1 - t) * 0.7f);
             if (y > 470)
             {
                 // Depth into the sea, from near 0 at the horizon to almost 1 at the last row. The
                 // sea colour replaces the sky computed for these rows.
                 float s = (y - 470) / 298.0f;
                 Rgba sea = Mix({0.55f, 0.35f, 0.35f, 1}, {0.04f, 0.08f, 0.2f, 1}, std::sqrt(s));
                 // Dividing by depth gives perspective: the horizontal noise step is about 0.05 at
                 // the horizon and 0.008 at the bottom, so waves grow toward the viewer.
                 float wave = Fbm(x * 0.01f / (0.2f + s), y * 0.08f / (0.2f + s), 405, 4);
                 // The light path widens from 80 to about 480 pixels going down and shows only on
                 // wave crests.
                 float sparkle = std::exp(-std::pow((x - 512.0f) / (80 + 400 * s), 2.0f)) *
                                 Smooth(0.55f, 0.8f, wave);
                 c = Add(sea, {1, 0.85f, 0.6f, 1}, sparkle * 0.7f);
             }
             return c;
         });
    // The sun is centred on the horizon and drawn over the sea; the dark strip then covers its
    // middle.
    FillCircle(img, 512, 470, 46, {1, 0.93f, 0.75f, 1});
    FillRect(img, 0, 470, 1024, 476, {0.2f, 0.12f, 0.18f, 0.6f});
    AddGrain(img, 406, 0.03f);
    SaveJpeg(ctx, "graphics/textures/load_sky.jpg", img);
}

ASSETGEN_STEP("textures/sky/clouds")
{
    for (int night = 0; night < 2; ++night)
    {
        std::string dir = night ? "graphics/textures/night/" : "graphics/textures/day/";
        SaveKeyedPng(ctx, dir + "cloud.png", Cloud(night, night ? 612 : 611));
        SaveKeyedPng(ctx, dir + "cloud_1.png", Glow(night));
    }
}

ASSETGEN_STEP("textures/sky/back_field")
{
    SaveJpeg(ctx, "graphics/textures/day/back_field.jpg", FieldBack(false));
    SaveJpeg(ctx, "graphics/textures/night/back_field.jpg", FieldBack(true));
}

ASSETGEN_STEP("textures/sky/box")
{
    // Sky box pictures: 1 and 2 a clear day (sides, top), 3 and 4 a red evening.
    SkyLook day{{0.12f, 0.33f, 0.75f, 1},
                {0.72f, 0.86f, 0.98f, 1},
                {1, 1, 1, 1},
                {0.6f, 0.68f, 0.8f, 1},
                {1, 0.95f, 0.8f, 0.5f},
                0.7f,
                0.35f,
                0.45f,
                0,
                21};
    SaveJpeg(ctx, "graphics/textures/background/1.jpg", SkyPicture(512, 512, day, false));
    SkyLook dayTop = day;
    dayTop.horizon = {0.35f, 0.55f, 0.9f, 1};
    dayTop.seed = 22;
    // Moves the glow a full height above the picture, so its light is practically nil, yet it
    // still sets the direction from which clouds are lit.
    dayTop.glowY = -1;
    SaveJpeg(ctx, "graphics/textures/background/2.jpg", SkyPicture(512, 512, dayTop, false));
    SkyLook eve{{0.12f, 0.1f, 0.3f, 1},
                {1, 0.5f, 0.25f, 1},
                {1, 0.7f, 0.5f, 1},
                {0.35f, 0.2f, 0.3f, 1},
                {1, 0.8f, 0.4f, 0.7f},
                0.3f,
                0.8f,
                0.5f,
                0.2f,
                23};
    SaveJpeg(ctx, "graphics/textures/background/3.jpg", SkyPicture(512, 512, eve, false));
    // Cover and stars carry over from the side picture; the new seed changes where clouds and
    // stars fall.
    SkyLook eveTop = eve;
    eveTop.horizon = {0.5f, 0.25f, 0.35f, 1};
    eveTop.seed = 24;
    eveTop.glowY = -1;
    SaveJpeg(ctx, "graphics/textures/background/4.jpg", SkyPicture(512, 512, eveTop, false));
}

// first and last are inclusive, zero-based indexes into looks and must stay within 0 to 8. File
// numbers are one higher.
static void Panoramas(const Context& ctx, int first, int last)
{
    // Sky sphere panoramas bg_1 .. bg_9, each a different weather or space scene.
    const SkyLook looks[9] = {
        {{0.02f, 0.01f, 0.08f, 1},
         {0.25f, 0.08f, 0.35f, 1},
         {0.75f, 0.35f, 0.9f, 1},
         {0.15f, 0.05f, 0.3f, 1},
         {0.6f, 0.5f, 1, 1},
         0.6f,
         0.4f,
         0.45f,
         1.0f,
         31},
        {{0.2f, 0.25f, 0.55f, 1},
         {1, 0.6f, 0.3f, 1},
         {1, 0.8f, 0.6f, 1},
         {0.45f, 0.3f, 0.4f, 1},
         {1, 0.7f, 0.3f, 1},
         0.25f,
         0.75f,
         0.55f,
         0,
         32},
        {{0.01f, 0.03f, 0.1f, 1},
         {0.05f, 0.3f, 0.3f, 1},
         {0.3f, 1, 0.6f, 1},
         {0.05f, 0.2f, 0.3f, 1},
         {0.3f, 0.8f, 0.6f, 1},
         0.5f,
         0.6f,
         0.35f,
         0.8f,
         33},
        {{0.18f, 0.2f, 0.22f, 1},
         {0.45f, 0.5f, 0.45f, 1},
         {0.7f, 0.72f, 0.7f, 1},
         {0.2f, 0.22f, 0.25f, 1},
         {0.9f, 0.95f, 1, 1},
         0.8f,
         0.3f,
         0.75f,
         0,
         34},
        {{0.35f, 0.45f, 0.75f, 1},
         {1, 0.85f, 0.5f, 1},
         {1, 0.95f, 0.85f, 1},
         {0.8f, 0.6f, 0.5f, 1},
         {1, 0.9f, 0.6f, 1},
         0.5f,
         0.85f,
         0.4f,
         0,
         35},
        {{0.0f, 0.05f, 0.05f, 1},
         {0.05f, 0.35f, 0.25f, 1},
         {0.4f, 0.95f, 0.7f, 1},
         {0.02f, 0.2f, 0.2f, 1},
         {0.7f, 1, 0.8f, 1},
         0.35f,
         0.45f,
         0.4f,
         1.0f,
         36},
        {{0.25f, 0.1f, 0.06f, 1},
         {0.85f, 0.5f, 0.3f, 1},
         {0.95f, 0.65f, 0.45f, 1},
         {0.5f, 0.25f, 0.15f, 1},
         {1, 0.9f, 0.7f, 1},
         0.7f,
         0.6f,
         0.5f,
         0,
         37},
        {{0.3f, 0.55f, 0.8f, 1},
         {0.85f, 0.95f, 1, 1},
         {1, 1, 1, 1},
         {0.6f, 0.75f, 0.9f, 1},
         {0.9f, 1, 1, 1},
         0.4f,
         0.5f,
         0.6f,
         0,
         38},
        {{0.0f, 0.0f, 0.03f, 1},
         {0.08f, 0.08f, 0.2f, 1},
         {0.9f, 0.8f, 0.7f, 1},
         {0.2f, 0.15f, 0.3f, 1},
         {1, 0.9f, 0.8f, 1},
         0.5f,
         0.5f,
         0.25f,
         1.5f,
         39},
    };
    for (int i = first; i <= last; ++i)
        SaveJpeg(ctx, "graphics/textures/background/bg_" + std::to_string(i + 1) + ".jpg",
                 SkyPicture(1024, 512, looks[i], true));
}

ASSETGEN_STEP("textures/sky/panoramas_1")
{
    Panoramas(ctx, 0, 2);
}

ASSETGEN_STEP("textures/sky/panoramas_2")
{
    Panoramas(ctx, 3, 5);
}

ASSETGEN_STEP("textures/sky/panoramas_3")
{
    // Index 8 is the last entry, written as bg_9.
    Panoramas(ctx, 6, 8);
}
