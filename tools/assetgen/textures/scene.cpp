// Scene pictures: the arena's base and floors, radar, airplane, balls and particle sprites.
#include "common/draw.h"
#include "common/noise.h"
#include "common/output.h"
#include "registry.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace assetgen;

namespace
{

constexpr float kPi = 3.14159265f;

// Eases from 0 at e0 to 1 at e1 with a flat slope at both ends; Smooth(0.6, 0.8, 0.7) gives 0.5.
// The edges must differ, since their difference is the divisor.
float Smooth(float e0, float e1, float x)
{
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Deck plating of the arena's base, in two tones.
Image Deck(bool second)
{
    const int n = 512;
    Image img(n, n);
    std::vector<float> h(size_t(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            float u = x / float(n), v = y / float(n);
            // Splits the picture into 4 by 4 plates of 128 pixels. pu and pv are the position
            // within a plate, and e is the distance to its nearest edge, from 0 to 0.5.
            float pu = u * 4 - std::floor(u * 4), pv = v * 4 - std::floor(v * 4);
            float e = std::min(std::min(pu, 1 - pu), std::min(pv, 1 - pv));
            float noise = Fbm(x * 0.02f, y * 0.02f, second ? 82 : 81, 5);
            float g = 0.35f + 0.25f * noise;
            Rgba c =
                second ? Rgba{g * 0.9f, g * 0.95f, g * 1.1f, 1} : Rgba{g * 1.05f, g, g * 0.9f, 1};
            float height = 0.5f + 0.05f * noise;
            // The seam is a groove about 2.5 pixels deep into each plate from its edge. Only the
            // height changes here; the colour is left to the relief pass.
            if (e < 0.02f)
                height = 0.2f;
            // Divides each plate into 8 by 8 squares of 16 pixels with a raised rivet in the
            // middle of those along the edge. A rivet starts 0.28 of a square in, or 0.035 of a
            // plate, so it never covers the seam, which ends at 0.02.
            float rx = std::fmod(pu * 8, 1.0f), ry = std::fmod(pv * 8, 1.0f);
            if (e < 0.08f && std::hypot(rx - 0.5f, ry - 0.5f) < 0.22f)
                height = 0.8f;
            img.At(x, y) = c;
            h[size_t(y) * n + x] = height;
        }
    // The relief is applied once the loop has filled the whole height field, which is stored row
    // by row with the same indexing as the picture.
    ApplyRelief(img, h, 5, 0.5f);
    return img;
}

// Colours a and b are blended by noise to make the ground, and line is the accent colour of the
// pattern. kind selects the pattern in Floor: 0 to 4 have their own case and other values, such as
// the 5 used in the table, give the checker. seed feeds the noise, the pattern hashes and the
// grain.
struct FloorLook
{
    Rgba a, b, line;
    int kind;
    uint32_t seed;
};

// The 16 base-plane floors.
Image Floor(const FloorLook& f)
{
    const int n = 512;
    Image img(n, n);
    std::vector<float> h(size_t(n) * n, 0.5f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            float u = x / float(n), v = y / float(n);
            float noise = Fbm(u * 8, v * 8, f.seed, 6, 0.5f, 8);
            Rgba c = Mix(f.a, f.b, noise);
            float height = 0.5f + 0.2f * noise;
            switch (f.kind)
            {
            case 0: // square tiles
            {
                // Eight tiles of 64 pixels per side. The joint takes 0.04 of a tile on both sides
                // of an edge, about 5 pixels together, and is both recoloured and sunk.
                float pu = std::fmod(u * 8, 1.0f), pv = std::fmod(v * 8, 1.0f);
                if (std::min(std::min(pu, 1 - pu), std::min(pv, 1 - pv)) < 0.04f)
                    c = f.line, height = 0.2f;
                break;
            }
            case 1: // hexagon grid
            {
                // Dividing by 0.866 packs the rows closer than the columns, and odd rows are
                // shifted by half a cell to interlock. fx and fy are offsets from the middle of
                // the cell, from -0.5 to 0.5.
                float qx = u * 10, qy = v * 10 / 0.866f;
                int row = int(std::floor(qy));
                float ox = (row % 2) ? 0.5f : 0;
                float fx = qx + ox - std::floor(qx + ox) - 0.5f, fy = qy - row - 0.5f;
                float d = std::max(std::fabs(fx), std::fabs(fx) * 0.5f + std::fabs(fy) * 0.866f);
                if (d > 0.44f)
                    c = f.line, height = 0.2f;
                break;
            }
            case 2: // cracked ground
            {
                float cell = Cellular(u * 10, v * 10, f.seed, 10);
                // Cracks follow the places where the cell value is near 0.5: full strength at 0.5,
                // half at 0.53 and gone at 0.56. The same strength drives colour and depth, so the
                // groove fades together with its tint.
                float crack = 1 - Smooth(0.0f, 0.06f, std::fabs(cell - 0.5f));
                c = Mix(c, f.line, crack);
                height -= 0.3f * crack;
                break;
            }
            case 3: // circuit grid
            {
                float pu = std::fmod(u * 16, 1.0f), pv = std::fmod(v * 16, 1.0f);
                // Lines lie on a grid of 32 pixels and are about 2 pixels wide. The hash uses the
                // fine index across the line but the coarse one along it, so a line is present or
                // absent in whole runs of 128 pixels instead of breaking up in every cell.
                // Horizontal lines use another seed to get their own layout.
                bool line = (pu < 0.06f && Hash2(int(u * 16), int(v * 4), f.seed) > 0.4f) ||
                            (pv < 0.06f && Hash2(int(u * 4), int(v * 16), f.seed + 1) > 0.4f);
                if (line)
                    c = f.line, height = 0.7f;
                break;
            }
            case 4: // waves of sand
            {
                // Gives 15 ripples down the picture, bent sideways by the noise. The ripple
                // replaces the noise in the height, so the dunes themselves stay smooth.
                float s = std::sin((v * 30 + noise * 6) * kPi);
                c = Mix(c, f.line, 0.25f * (s * 0.5f + 0.5f));
                height = 0.5f + 0.1f * s;
                break;
            }
            default: // checker of large plates
            {
                int iu = int(u * 4), iv = int(v * 4);
                // Plates of 128 pixels whose column and row add up to an odd number are tinted 35%
                // towards the line colour. The seams below are about one pixel on each side and
                // show through the relief alone.
                if ((iu + iv) % 2)
                    c = Mix(c, f.line, 0.35f);
                float pu = std::fmod(u * 4, 1.0f), pv = std::fmod(v * 4, 1.0f);
                if (std::min(std::min(pu, 1 - pu), std::min(pv, 1 - pv)) < 0.01f)
                    height = 0.2f;
                break;
            }
            }
            img.At(x, y) = c;
            h[size_t(y) * n + x] = height;
        }
    ApplyRelief(img, h, 4, 0.55f);
    // Grain comes after the relief and touches just the finished colours, so it does not appear as
    // bumps.
    AddGrain(img, f.seed, 0.04f);
    return img;
}

Image Radar()
{
    Image img(256, 256);
    Fill(img,
         [](int x, int y)
         {
             float du = (x - 127.5f) / 128, dv = (y - 127.5f) / 128;
             float r = std::hypot(du, dv), a = std::atan2(dv, du);
             Rgba c{0.02f, 0.12f, 0.06f, 1};
             // Turns the angle into a fraction of a turn, 0 at the beam's direction of 0.6
             // radians. Adding a full turn first keeps the fmod argument positive, as atan2 starts
             // at -pi. The eighth power makes the trail die quickly: a quarter turn on, 0.75 to
             // the eighth is about 0.1.
             float sweep = std::fmod(a + kPi * 2.0f - 0.6f, kPi * 2.0f) / (kPi * 2.0f);
             c = Mix(c, {0.2f, 1, 0.4f, 1}, std::pow(1 - sweep, 8.0f) * (r < 0.95f));
             for (float ring : {0.3f, 0.6f, 0.9f})
                 if (std::fabs(r - ring) < 0.008f)
                     c = Mix(c, {0.3f, 0.9f, 0.5f, 1}, 0.7f);
             if ((std::fabs(du) < 0.004f || std::fabs(dv) < 0.004f) && r < 0.95f)
                 c = Mix(c, {0.3f, 0.9f, 0.5f, 1}, 0.5f);
             // The rim is set last and replaces whatever was mixed before, which also covers the
             // corners outside the dial.
             if (r > 0.95f)
                 c = {0.25f, 0.28f, 0.3f, 1};
             return c;
         });
    // The blips come from a fixed seed and are placed at 0.15 to 0.85 of the radius, which keeps
    // them clear of the centre and of the rim at 0.95.
    Rng rng(91);
    for (int i = 0; i < 9; ++i)
    {
        float a = rng.Range(0, 2 * kPi), r = rng.Range(0.15f, 0.85f);
        FillCircle(img, 128 + std::cos(a) * r * 128, 128 + std::sin(a) * r * 128, 3,
                   {0.7f, 1, 0.7f, 1});
    }
    return img;
}

Image Airplane()
{
    Image img(256, 256);
    std::vector<float> h(size_t(256) * 256, 0.5f);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            float n = Fbm(x * 0.02f, y * 0.02f, 95, 4);
            float g = 0.72f + 0.15f * n;
            Rgba c{g * 0.92f, g * 0.95f, g, 1};
            if (y > 96 && y < 128)
                c = {0.85f, 0.2f, 0.1f, 1}; // red stripe
            if (y > 134 && y < 142)
                c = {0.95f, 0.85f, 0.2f, 1};
            if (x % 64 == 0 || y % 48 == 0)
                h[size_t(y) * 256 + x] = 0.3f; // panel seams
            // Rivets run in columns 6 pixels to either side of each vertical seam, one every 8
            // rows. Their rows leave a remainder of 4, while the horizontal seams lie on multiples
            // of 8, so the two never overwrite each other's height.
            if ((x % 64 == 6 || x % 64 == 58) && y % 8 == 4)
                h[size_t(y) * 256 + x] = 0.8f; // rivets
            // A roundel of red, white and blue with radii 12, 21 and 30. It replaces the colour
            // but not the height, so seams and rivets still run across it.
            float d = std::hypot(x - 190.0f, y - 190.0f);
            if (d < 30)
                c = d < 12 ? Rgba{0.9f, 0.1f, 0.1f, 1}
                           : (d < 21 ? Rgba{1, 1, 1, 1} : Rgba{0.1f, 0.2f, 0.7f, 1});
            img.At(x, y) = c;
        }
    ApplyRelief(img, h, 6, 0.6f);
    return img;
}

Image Cabin()
{
    Image img(256, 256);
    Fill(img,
         [](int x, int y)
         {
             float v = y / 255.0f, u = x / 255.0f;
             Rgba c = Mix({0.55f, 0.8f, 1, 1}, {0.05f, 0.15f, 0.35f, 1}, v);
             // A slanted reflection along the line u = 0.2 + 0.6v. It is strongest on the line and
             // falls to about 37% at a distance of one twelfth of the width.
             float streak = std::exp(-std::pow((u - v * 0.6f - 0.2f) * 12, 2.0f));
             c = Mix(c, {1, 1, 1, 1}, streak * 0.7f);
             // Window bars are painted over the reflection. Because u is divided by 255, the last
             // column reaches exactly 1 and wraps to 0, which gives the right edge a bar one pixel
             // wide.
             if (std::fmod(u * 4, 1.0f) < 0.03f)
                 c = {0.2f, 0.22f, 0.25f, 1};
             return c;
         });
    return img;
}

Image ChromeBall()
{
    Image img(128, 128);
    Fill(img,
         [](int x, int y)
         {
             float v = y / 127.0f, u = x / 127.0f;
             Rgba sky = Mix({0.35f, 0.55f, 0.9f, 1}, {0.95f, 0.97f, 1, 1}, Smooth(0.0f, 0.48f, v));
             Rgba ground =
                 Mix({0.45f, 0.4f, 0.35f, 1}, {0.12f, 0.1f, 0.1f, 1}, Smooth(0.52f, 1.0f, v));
             // The switch at half height is abrupt, to give the sharp horizon of a mirror. The
             // clouds added next are multiplied by v < 0.5 and so stay in the sky half.
             Rgba c = v < 0.5f ? sky : ground;
             float n = Fbm(u * 6, v * 3, 99, 4, 0.5f, 6);
             c = Mix(c, {1, 1, 1, 1}, Smooth(0.6f, 0.8f, n) * (v < 0.5f) * 0.6f);
             float hl =
                 std::exp(-(std::pow((u - 0.3f) * 8, 2.0f) + std::pow((v - 0.25f) * 8, 2.0f)));
             return Mix(c, {1, 1, 1, 1}, hl);
         });
    return img;
}

Image FireBall()
{
    Image img(128, 128);
    Fill(img,
         [](int x, int y)
         {
             float u = x / 128.0f, v = y / 128.0f;
             float n = Fbm(u * 6, v * 6, 98, 6, 0.55f, 6);
             // The first noise shifts where the second one is read, which twists it into
             // flame-like swirls.
             float m = Fbm(u * 3 + n, v * 3, 97, 3, 0.5f, 3);
             float t = std::clamp(n * 1.3f - 0.15f + (m - 0.5f) * 0.5f, 0.0f, 1.0f);
             // Both gradients share the same orange at t = 0.5, so the colour runs from dark red
             // to pale yellow without a step.
             Rgba c = t < 0.5f ? Mix({0.5f, 0.05f, 0.0f, 1}, {1, 0.45f, 0.05f, 1}, t * 2)
                               : Mix({1, 0.45f, 0.05f, 1}, {1, 0.97f, 0.6f, 1}, (t - 0.5f) * 2);
             return c;
         });
    return img;
}

Image Sprite(int kind)
{
    Image img(64, 64);
    Fill(img,
         [&](int x, int y)
         {
             // Half a pixel is added so the middle falls between columns 31 and 32, at -1/64 and
             // +1/64, and the sprite is symmetrical. r is 1 where the circle touches the picture's
             // edge.
             float du = (x + 0.5f - 32) / 32, dv = (y + 0.5f - 32) / 32;
             float r = std::hypot(du, dv);
             float k = 0;
             if (kind == 0) // soft round glow
                 k = std::pow(std::clamp(1 - r, 0.0f, 1.0f), 2.2f);
             else if (kind == 1) // sparkle
             {
                 // The cosine of twice the angle peaks along the two axes, and the 30th power
                 // narrows the peaks to four thin rays that fade out at r = 1. A small round core
                 // is added and the sum is clamped.
                 float a = std::atan2(dv, du);
                 float star =
                     std::pow(std::fabs(std::cos(2 * a)), 30.0f) * std::clamp(1 - r, 0.0f, 1.0f);
                 k = std::clamp(std::pow(std::clamp(1 - r * 1.6f, 0.0f, 1.0f), 2.0f) + star, 0.0f,
                                1.0f);
             }
             else // flare: hot core and a ring
                 k = std::clamp(std::exp(-r * r * 30) +
                                    0.45f * std::exp(-std::pow((r - 0.62f) * 9, 2.0f)),
                                0.0f, 1.0f) *
                     (r < 1);
             // The shape in the colour as in the alpha: the effects take their alpha from the
             // points' colours alone, so only a dark surround adds nothing around a glow.
             return k > 0.004f ? Rgba{k, k, k, k} : Rgba{0, 0, 0, 0};
         });
    return img;
}

} // namespace

ASSETGEN_STEP("textures/scene/base")
{
    SaveJpeg(ctx, "graphics/textures/base.jpg", Deck(false));
    SaveJpeg(ctx, "graphics/textures/base_1.jpg", Deck(true));
    SaveJpeg(ctx, "graphics/textures/radar.jpg", Radar());
}

ASSETGEN_STEP("textures/scene/planes")
{
    // The order is fixed by the file names: entry 0 becomes plane.jpg and entry i becomes
    // plane_i.jpg, so moving a row changes which floor a name shows.
    const FloorLook floors[16] = {
        {{0.35f, 0.45f, 0.6f, 1}, {0.6f, 0.7f, 0.85f, 1}, {0.15f, 0.2f, 0.3f, 1}, 0, 201},
        {{0.2f, 0.45f, 0.2f, 1}, {0.45f, 0.7f, 0.3f, 1}, {0.15f, 0.3f, 0.1f, 1}, 2, 202},
        {{0.75f, 0.62f, 0.4f, 1}, {0.95f, 0.85f, 0.6f, 1}, {0.6f, 0.45f, 0.3f, 1}, 4, 203},
        {{0.1f, 0.15f, 0.25f, 1}, {0.2f, 0.3f, 0.45f, 1}, {0.3f, 0.8f, 1, 1}, 3, 204},
        {{0.45f, 0.45f, 0.5f, 1}, {0.7f, 0.7f, 0.75f, 1}, {0.25f, 0.25f, 0.3f, 1}, 1, 205},
        {{0.3f, 0.05f, 0.02f, 1}, {0.6f, 0.2f, 0.05f, 1}, {1, 0.7f, 0.2f, 1}, 2, 206},
        {{0.7f, 0.85f, 0.95f, 1}, {0.9f, 0.97f, 1, 1}, {0.5f, 0.7f, 0.85f, 1}, 2, 207},
        {{0.85f, 0.82f, 0.78f, 1}, {0.95f, 0.94f, 0.9f, 1}, {0.4f, 0.35f, 0.3f, 1}, 5, 208},
        {{0.15f, 0.15f, 0.17f, 1}, {0.3f, 0.3f, 0.33f, 1}, {0.6f, 0.6f, 0.65f, 1}, 0, 209},
        {{0.05f, 0.25f, 0.35f, 1}, {0.15f, 0.5f, 0.6f, 1}, {0.5f, 0.9f, 0.9f, 1}, 1, 210},
        {{0.4f, 0.25f, 0.15f, 1}, {0.6f, 0.42f, 0.25f, 1}, {0.25f, 0.15f, 0.1f, 1}, 5, 211},
        {{0.3f, 0.1f, 0.4f, 1}, {0.5f, 0.25f, 0.65f, 1}, {0.9f, 0.5f, 1, 1}, 3, 212},
        {{0.5f, 0.5f, 0.45f, 1}, {0.7f, 0.68f, 0.6f, 1}, {0.3f, 0.3f, 0.28f, 1}, 2, 213},
        {{0.1f, 0.3f, 0.15f, 1}, {0.2f, 0.5f, 0.3f, 1}, {0.6f, 1, 0.5f, 1}, 3, 214},
        {{0.6f, 0.3f, 0.3f, 1}, {0.85f, 0.5f, 0.45f, 1}, {0.4f, 0.15f, 0.15f, 1}, 0, 215},
        {{0.2f, 0.22f, 0.3f, 1}, {0.35f, 0.38f, 0.5f, 1}, {0.9f, 0.8f, 0.3f, 1}, 1, 216},
    };
    for (int i = 0; i < 16; ++i)
        SaveJpeg(ctx,
                 i == 0 ? std::string("graphics/textures/plane/plane.jpg")
                        : "graphics/textures/plane/plane_" + std::to_string(i) + ".jpg",
                 Floor(floors[i]));
}

ASSETGEN_STEP("textures/scene/craft")
{
    SaveJpeg(ctx, "graphics/textures/airplane.jpg", Airplane());
    SaveJpeg(ctx, "graphics/textures/cabin.jpg", Cabin());
    SaveJpeg(ctx, "graphics/textures/ball.jpg", ChromeBall());
    SaveJpeg(ctx, "graphics/textures/ball_1.jpg", FireBall());
    // The sprites carry their shape in alpha, which JPEG cannot store, so they go out as PNG while
    // the opaque surfaces above use JPEG.
    SaveKeyedPng(ctx, "graphics/textures/sprite.png", Sprite(0));
    SaveKeyedPng(ctx, "graphics/textures/sprite_1.png", Sprite(1));
    SaveKeyedPng(ctx, "graphics/textures/sprite_2.png", Sprite(2));
}
