// Block pictures: the two 8 x 8 face atlases, water and the strip sheets pb.jpg and pad.jpg.
#include "common/draw.h"
#include "common/noise.h"
#include "common/output.h"
#include "registry.h"

#include <algorithm>
#include <cmath>

using namespace assetgen;

namespace
{

constexpr float kPi = 3.14159265f;
constexpr int kCell = 64;

// Eases from 0 at e0 to 1 at e1 with zero slope at both ends, and holds those values outside. The
// two edges must differ, as their distance is the divisor.
float Smooth(float e0, float e1, float x)
{
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Light hues per column so that the faces are not all grey; the block colour tints them.
Rgba ColumnTint(int col)
{
    static const Rgba tints[8] = {
        {1, 1, 1, 1},         {1, 0.95f, 0.88f, 1},     {0.9f, 0.95f, 1, 1}, {0.92f, 1, 0.92f, 1},
        {1, 0.92f, 0.95f, 1}, {0.95f, 0.95f, 0.95f, 1}, {1, 1, 0.9f, 1},     {0.9f, 1, 1, 1}};
    // The mask keeps the index within the eight tints for any column.
    return tints[col & 7];
}

// Alpha is set to 1 rather than multiplied, so the product is opaque.
Rgba Mul(const Rgba& a, const Rgba& b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b, 1};
}

// The base pattern of a face, 0..1 height and an albedo, by style.
void Pattern(int style, int variant, float u, float v, uint32_t seed, float& h, Rgba& albedo)
{
    // Noise is sampled in pixel units and shapes in 0..1 units, so changing kCell would alter the
    // noise detail but not the proportions of the shapes.
    const float x = u * kCell, y = v * kCell;
    // These defaults serve a style without a case. Style 7 has none, because Face draws row 7 of
    // the first sheet itself.
    h = 0.5f;
    albedo = {0.85f, 0.85f, 0.85f, 1};
    switch (style)
    {
    case 0: // glossy plain with an engraved sign
    {
        // The conditions below turn into 0 or 1 when stored in sign, which then scales the
        // engraving depth: 0.6 outside the sign, 0.35 inside.
        float r = std::hypot(u - 0.5f, v - 0.5f);
        float sign = 0;
        switch (variant % 4)
        {
        case 0:
            sign = std::fabs(r - 0.22f) < 0.04f;
            break;
        case 1:
            sign = (std::fabs(u - 0.5f) < 0.05f && std::fabs(v - 0.5f) < 0.25f) ||
                   (std::fabs(v - 0.5f) < 0.05f && std::fabs(u - 0.5f) < 0.25f);
            break;
        case 2:
            // The sum of both offsets is a diamond-shaped distance, so the band from 0.15 to 0.24
            // draws a diamond outline.
            sign = std::fabs(u - 0.5f) + std::fabs(v - 0.5f) < 0.24f &&
                   std::fabs(u - 0.5f) + std::fabs(v - 0.5f) > 0.15f;
            break;
        default:
            sign = r < 0.12f;
            break;
        }
        h = 0.6f - 0.25f * sign;
        // Brightness drops from 0.95 at the top to 0.70 at the bottom, which gives the gloss.
        float g = 0.95f - 0.25f * v;
        albedo = {g, g, g, 1};
        break;
    }
    case 1: // diagonal stripes
    {
        // An odd variant flips the slant, and variant % 3 picks a factor of 4, 6 or 8. These are
        // even multiples of pi, so a face spans 2, 3 or 4 whole periods and the stripes match at
        // opposite edges.
        float s = std::sin((u + v * (variant % 2 ? -1 : 1)) * kPi * (4 + variant % 3 * 2));
        float k = Smooth(-0.2f, 0.2f, s);
        h = 0.45f + 0.15f * k;
        float g = 0.6f + 0.35f * k;
        albedo = {g, g, g, 1};
        break;
    }
    case 2: // riveted metal plate
    {
        // The noise changes eight times slower along x than along y, which draws it out into
        // horizontal brushed streaks.
        float n = Fbm(x * 0.05f, y * 0.4f, seed, 3);
        float g = 0.62f + 0.25f * n;
        albedo = {g, g * 1.02f, g * 1.06f, 1};
        h = 0.5f;
        for (int i = 0; i < 4; ++i)
        {
            // The low bit of i picks left or right and the high bit top or bottom, giving one
            // rivet near each corner.
            float cx = (i % 2 ? 0.82f : 0.18f), cy = (i / 2 ? 0.82f : 0.18f);
            float d = std::hypot(u - cx, v - cy);
            // The root makes a rounded head, 0.9 high at the centre and level with the plate at
            // radius 0.07. Testing d first keeps its argument positive.
            if (d < 0.07f)
                h = 0.5f + 0.4f * std::sqrt(1 - d / 0.07f);
        }
        if (variant % 2 && std::fabs(v - 0.5f) < 0.02f)
            h = 0.3f;
        break;
    }
    case 3: // mosaic of small tiles
    {
        // Three, four or five tiles per side.
        int n = 3 + variant % 3;
        float fu = u * n, fv = v * n;
        int iu = int(fu), iv = int(fv);
        float du = fu - iu, dv = fv - iv;
        // Distance to the nearest side in tile units, so the grout keeps its share of a tile
        // whatever the tile count.
        float edge = std::min(std::min(du, 1 - du), std::min(dv, 1 - dv));
        // Hashing the tile's indices gives all its pixels one shade.
        float k = Hash2(iu, iv, seed);
        h = edge < 0.08f ? 0.3f : 0.6f;
        float g = 0.55f + 0.4f * k;
        albedo = {g, g, g, 1};
        break;
    }
    case 4: // marble
    {
        float n = Fbm(x * 0.03f, y * 0.03f, seed, 5);
        // The absolute sine touches zero along slanted lines, which the noise term bends. The
        // power of 0.3 below rises steeply from zero (0.1 becomes 0.5), so the dark veins stay
        // thin.
        float vein = std::fabs(std::sin((u * 3 + v * 2 + n * 4) * kPi));
        float g = 0.7f + 0.28f * std::pow(vein, 0.3f);
        albedo = {g, g * 0.98f, g * 0.96f, 1};
        h = 0.5f + 0.05f * n;
        break;
    }
    case 5: // circuit lines
    {
        float g = 0.45f;
        h = 0.45f;
        for (int i = 0; i < 6; ++i)
        {
            // Even i gives a horizontal trace and odd i a vertical one; p places it across the
            // face. The start of the trace uses a second hash with a fixed 7, so it does not
            // follow from the position.
            float p = Hash2(i, variant, seed);
            bool horiz = i % 2 == 0;
            float d = std::fabs((horiz ? v : u) - (0.15f + 0.7f * p));
            float span = horiz ? u : v;
            if (d < 0.025f && span > 0.1f + 0.3f * Hash2(i, 7, seed) && span < 0.9f)
            {
                g = 0.95f;
                h = 0.6f;
            }
        }
        float n = Fbm(x * 0.1f, y * 0.1f, seed, 2);
        albedo = {g * 0.8f + 0.1f * n, g, g * 0.85f, 1};
        break;
    }
    case 6: // crystal facets
    {
        // The count of 3, 4 or 5 scales both axes and is also the last argument, so these
        // expressions have to change together.
        float c = Cellular(u * (3 + variant % 3), v * (3 + variant % 3), seed, 3 + variant % 3);
        float g = 0.65f + 0.35f * c;
        albedo = {g * 0.95f, g, 1.0f, 1};
        h = 0.3f + 0.5f * c;
        break;
    }
    case 8: // rough stone
    {
        float n = Fbm(x * 0.06f, y * 0.06f, seed, 5);
        float c = Cellular(u * 4, v * 4, seed, 4);
        // The smoothed term levels off at c = 0.3, so stone surfaces stay even and just the low
        // values of c sink into grooves.
        h = 0.3f + 0.4f * n + 0.2f * Smooth(0.05f, 0.3f, c);
        float g = 0.45f + 0.45f * n;
        albedo = {g * 1.02f, g, g * 0.95f, 1};
        break;
    }
    case 9: // bricks
    {
        float rows = 4, fv = v * rows;
        int r = int(fv);
        // Odd courses shift by half a brick. With two bricks per course, u = 0 and u = 1 land on
        // the same point of a brick, so the bond continues across the face edge.
        float fu = u * 2 + (r % 2 ? 0.5f : 0);
        float du = fu - std::floor(fu), dv = fv - r;
        // The limits are fractions of a brick 32 pixels wide and 16 high, so 0.06 and 0.1 both
        // give joints a little under 2 pixels.
        bool mortar = du < 0.06f || dv < 0.1f;
        float n = Fbm(x * 0.2f, y * 0.2f, seed, 3);
        float g = mortar ? 0.8f : 0.55f + 0.3f * n;
        albedo = mortar ? Rgba{0.8f, 0.8f, 0.78f, 1} : Rgba{g, g * 0.8f, g * 0.7f, 1};
        h = mortar ? 0.3f : 0.6f + 0.05f * n;
        break;
    }
    case 10: // wood
    {
        float n = Fbm(x * 0.02f, y * 0.2f, seed, 4);
        // The factor of 10 pi gives five rings down the face. The noise is stretched along x, so
        // it bends them into grain running sideways.
        float ring = std::sin((v * 10 + n * 6) * kPi) * 0.5f + 0.5f;
        float g = 0.55f + 0.3f * ring;
        albedo = {g, g * 0.78f, g * 0.55f, 1};
        h = 0.5f + 0.06f * ring;
        if (variant % 2 && std::fabs(u - 0.5f) < 0.015f)
            h = 0.3f;
        break;
    }
    case 11: // hexagons
    {
        float s = 0.2f + 0.05f * (variant % 2);
        // Rows are spaced 0.866 of the cell width, the ratio of a regular hexagon grid, and odd
        // rows shift by half a cell below.
        float qx = u / s, qy = v / (s * 0.866f);
        int row = int(std::floor(qy));
        float ox = (row % 2) ? 0.5f : 0.0f;
        float fx = qx + ox - std::floor(qx + ox) - 0.5f, fy = qy - row - 0.5f;
        // The first term bounds the two upright sides and the second the four slanted ones. The
        // larger one is the distance from the cell centre in hexagon shape, with the groove beyond
        // 0.42.
        float d = std::max(std::fabs(fx), (std::fabs(fx) * 0.5f + std::fabs(fy) * 0.866f));
        h = d > 0.42f ? 0.3f : 0.6f;
        float g = d > 0.42f ? 0.5f : 0.85f;
        albedo = {g, g, g, 1};
        break;
    }
    case 12: // frost
    {
        float n = Fbm(x * 0.08f, y * 0.08f, seed, 5);
        float c = Cellular(u * 6, v * 6, seed, 6);
        float g = 0.75f + 0.25f * n;
        albedo = {g * 0.9f, g * 0.97f, 1, 1};
        h = 0.5f + 0.3f * c;
        break;
    }
    case 13: // glowing cracks
    {
        float c = Cellular(u * 4, v * 4, seed, 4);
        float n = Fbm(x * 0.1f, y * 0.1f, seed, 3);
        // Cracks follow the contour where c equals 0.45 + 0.1 * n: full strength within 0.02 of
        // it, faded out at 0.1.
        float crack = 1 - Smooth(0.02f, 0.1f, std::fabs(c - 0.45f - 0.1f * n));
        albedo = Mix({0.35f, 0.3f, 0.3f, 1}, {1, 0.8f, 0.4f, 1}, crack);
        h = 0.55f - 0.25f * crack;
        break;
    }
    case 14: // woven carbon
    {
        int iu = int(u * 8), iv = int(v * 8);
        float fu = u * 8 - iu, fv = v * 8 - iv;
        // Alternate squares of an 8 x 8 checkerboard turn the thread. The sine over its width
        // makes it brightest and highest along the middle, like a rounded strand.
        bool across = (iu + iv) % 2 == 0;
        float t = across ? fv : fu;
        float g = 0.3f + 0.5f * std::sin(t * kPi);
        albedo = {g, g, g * 1.05f, 1};
        h = 0.4f + 0.2f * std::sin(t * kPi);
        break;
    }
    case 15: // emblems
    {
        float du = u - 0.5f, dv = v - 0.5f;
        float a = std::atan2(dv, du), r = std::hypot(du, dv);
        bool in = false;
        // The variant is the column here, without a modulo: columns 0 to 6 have their own emblem
        // and column 7 takes the default.
        switch (variant)
        {
        // The radius swings five times per turn between 0.3 at the tips and 0.06 in the notches.
        case 0:
            in = r < 0.3f * (0.6f + 0.4f * std::cos(5 * a));
            break; // star
        case 1:
            in = std::fabs(du) + std::fabs(dv) < 0.3f;
            break; // diamond
        case 2:
            in = r < 0.28f && r > 0.16f;
            break; // ring
        case 3:    // heart
        {
            // The sign of dv is flipped because v grows downwards; without that the heart would
            // stand on its head. The 0.25 shifts it to sit centred. The test below is the implicit
            // heart curve, negative inside.
            float hx = du / 0.26f, hy = -dv / 0.26f + 0.25f;
            float q = hx * hx + hy * hy - 1;
            in = q * q * q - hx * hx * hy * hy * hy < 0;
            break;
        }
        case 4:
            in = (std::fabs(du - dv) < 0.07f || std::fabs(du + dv) < 0.07f) && r < 0.3f;
            break;
        case 5:
            in = std::fabs(dv) < 0.22f && std::fabs(du) < 0.22f;
            break;
        // The half width grows from 0 at the apex, dv = -0.25, to 0.27 at the base, dv = 0.2.
        case 6:
            in = dv < 0.2f && dv > -0.25f && std::fabs(du) < (dv + 0.25f) * 0.6f;
            break;
        // The sine of 3a vanishes in six directions, which leaves six arms. Within radius 0.08 the
        // test holds at any angle, so the arms join in a solid centre.
        default:
            in = std::fabs(std::sin(a * 3)) * r < 0.08f && r < 0.3f;
            break;
        }
        h = in ? 0.7f : 0.45f;
        float g = in ? 0.98f : 0.7f - 0.2f * v;
        albedo = {g, g, g, 1};
        break;
    }
    }
}

Image Face(int sheet, int col, int row)
{
    Image img(kCell, kCell);
    std::vector<float> height(size_t(kCell) * kCell);
    // No two faces of the atlases share a seed: within a sheet the values run from 1 to 295, and
    // 37 and 5 do not coincide for eight columns. Sheet 1, row 2, column 3 gives 1090.
    uint32_t seed = uint32_t(sheet * 1000 + row * 37 + col * 5 + 1);
    // The first sheet uses styles 0 to 6 plus the special row, the second 8 to 15.
    int style = sheet == 0 ? row : 8 + row;
    Rgba tint = ColumnTint(col);
    // Row 7 of the first sheet holds the faces of models and the supply crate.
    bool special = sheet == 0 && row == 7;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
        {
            // Sampling pixel centres keeps u and v strictly inside 0..1, so products such as u * n
            // truncate to a valid tile index, and both edges are treated alike.
            float u = (x + 0.5f) / kCell, v = (y + 0.5f) / kCell;
            // Neither h nor a has a starting value, so each branch below must set both.
            float h;
            Rgba a;
            if (special)
            {
                if (col < 4) // polished metals for mixers, mills and bonus parts
                {
                    // A soft highlight peaks at v = 0.35 and fades to almost nothing at the
                    // bottom, imitating a reflection on metal.
                    float band = std::cos((v - 0.35f) * 5.0f) * 0.5f + 0.5f;
                    float n = Fbm(x * 0.03f, y * 0.6f, seed, 3);
                    float g = 0.45f + 0.5f * band + 0.08f * n;
                    static const Rgba metal[4] = {{1, 1, 1, 1},
                                                  {1, 0.85f, 0.55f, 1},
                                                  {0.8f, 0.9f, 1, 1},
                                                  {0.95f, 0.75f, 0.7f, 1}};
                    a = {g * metal[col].r, g * metal[col].g, g * metal[col].b, 1};
                    h = 0.5f;
                }
                else if (col == 4) // the supply crate: planks with a cross brace
                {
                    // Variant 1 is odd, so the planks get their centre seam. Brace and frame are
                    // laid over afterwards and replace the height, which hides the seam beneath
                    // them.
                    Pattern(10, 1, u, v, seed, h, a);
                    bool brace = std::fabs(u - v) < 0.08f || std::fabs(u + v - 1) < 0.08f;
                    bool frame = u < 0.1f || u > 0.9f || v < 0.1f || v > 0.9f;
                    if (brace || frame)
                    {
                        a = Scale(a, 1.15f);
                        h = 0.75f;
                    }
                }
                else if (col == 5) // hazard stripes
                {
                    // Four stripe pairs fit along either axis, so the pattern continues across
                    // opposite edges.
                    bool s = std::fmod((u + v) * 4, 1.0f) < 0.5f;
                    a = s ? Rgba{1, 0.8f, 0.1f, 1} : Rgba{0.12f, 0.12f, 0.12f, 1};
                    h = 0.5f;
                }
                else if (col == 6) // grate
                {
                    // Each sine is zero on seven lines including both borders, so bars about 2.4
                    // pixels wide also close the outer edge, where half a bar shows.
                    float gx = std::fabs(std::sin(u * kPi * 6)),
                          gy = std::fabs(std::sin(v * kPi * 6));
                    bool bar = gx < 0.35f || gy < 0.35f;
                    a = bar ? Rgba{0.8f, 0.82f, 0.85f, 1} : Rgba{0.15f, 0.15f, 0.18f, 1};
                    h = bar ? 0.7f : 0.2f;
                }
                else // glow panel
                {
                    float r = std::hypot(u - 0.5f, v - 0.5f);
                    float g = 1 - 0.7f * r;
                    a = {g, g, g, 1};
                    h = 0.5f;
                }
            }
            else
                Pattern(style, col, u, v, seed, h, a);
            // Bevelled frame common to every face.
            float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
            // Lifts the rim by up to 0.35 and fades out within 0.09 of the edge, nearly 6 pixels.
            // It adds to the pattern's own height, so the relief below the rim is kept.
            h += 0.35f * (1 - Smooth(0.0f, 0.09f, e));
            // The outermost pixel centre lies at 0.0078 and the next at 0.0234, so this darkens an
            // outline exactly one pixel wide.
            if (e < 0.015f)
                a = Scale(a, 0.55f);
            img.At(x, y) = Mul(a, tint);
            height[size_t(y) * kCell + x] = h;
        }
    // Relief needs the finished height map, so it runs after the loop. Grain comes last and leaves
    // the heights unaffected.
    ApplyRelief(img, height, 9.0f, 0.55f);
    AddGrain(img, seed, 0.05f);
    return img;
}

Image Atlas(int sheet)
{
    Image img(8 * kCell, 8 * kCell);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
        {
            // A face gets its own image and height map, so relief at its border cannot pick up
            // slopes from a neighbouring face.
            Image f = Face(sheet, col, row);
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x)
                    img.At(col * kCell + x, row * kCell + y) = f.At(x, y);
        }
    return img;
}

// Eight horizontal strips of 32 rows, each a different plate.
Image Strips(uint32_t seed, bool pad)
{
    Image img(256, 256);
    std::vector<float> height(size_t(256) * 256, 0.5f);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            int s = y / 32;
            float u = x / 256.0f, v = (y % 32) / 32.0f;
            // Adding s gives each strip its own noise. The callers' seeds 61 and 71 are far enough
            // apart that the ranges of eight do not overlap.
            float n = Fbm(x * 0.03f, y * 0.3f, seed + s, 3);
            float g = 0.6f + 0.25f * n;
            Rgba c = pad ? Rgba{g * 0.85f, g * 0.9f, g, 1} : Rgba{g, g, g * 1.03f, 1};
            float h = 0.5f;
            switch (s % 4)
            {
            case 0: // diamond plate
            {
                // Two families of lines slant in opposite directions. The added 5 keeps the second
                // argument positive, since fmod would otherwise return negative values and lose
                // lines.
                float a = std::fmod(x * 0.12f + v * 2, 1.0f),
                      b = std::fmod(x * 0.12f - v * 2 + 5, 1.0f);
                // Comparing with != raises points on exactly one of the lines and leaves the
                // crossings flat, which breaks the grid into separate ridges.
                if ((std::fabs(a - 0.5f) < 0.08f) != (std::fabs(b - 0.5f) < 0.08f))
                    h = 0.8f;
                break;
            }
            case 1: // rivets along the strip
                // One rivet of radius 4 sits in the middle of each 32-pixel square, eight per
                // strip.
                if (std::hypot(std::fmod(float(x), 32.0f) - 16, (y % 32) - 16.0f) < 4)
                    h = 0.9f;
                break;
            case 2: // ribbed
                // The sine runs 24 full periods over the width, so the ribs join up where the
                // strip repeats.
                h = 0.5f + 0.3f * std::sin(u * kPi * 48);
                break;
            default: // hazard band or blue stripe
                if (std::fabs(v - 0.5f) < 0.18f)
                    c = pad ? Rgba{0.2f, 0.45f, 0.95f, 1}
                            : (std::fmod(u * 16 + v, 1.0f) < 0.5f ? Rgba{1, 0.78f, 0.1f, 1}
                                                                  : Rgba{0.15f, 0.15f, 0.15f, 1});
                break;
            }
            // The lower four strips repeat the four plates with another tint.
            if (s >= 4)
                c = Mul(c, pad ? Rgba{1, 0.92f, 0.8f, 1} : Rgba{0.85f, 0.9f, 1, 1});
            float e = std::min(v, 1 - v);
            // Raises just the top and bottom of a strip. The left and right ends stay level, so no
            // ridge appears when strips are laid end to end.
            h += 0.3f * (1 - Smooth(0.0f, 0.12f, e));
            img.At(x, y) = c;
            height[size_t(y) * 256 + x] = h;
        }
    ApplyRelief(img, height, 6.0f, 0.55f);
    AddGrain(img, seed, 0.04f);
    return img;
}

} // namespace

ASSETGEN_STEP("textures/blocks/bt_1")
{
    SaveJpeg(ctx, "graphics/textures/bt_1.jpg", Atlas(0), 92);
}

ASSETGEN_STEP("textures/blocks/bt_2")
{
    SaveJpeg(ctx, "graphics/textures/bt_2.jpg", Atlas(1), 92);
}

ASSETGEN_STEP("textures/blocks/water_strips")
{
    // Water: tiling caustics, scrolled by the game.
    Image water(256, 256);
    Fill(water,
         [](int x, int y)
         {
             float u = x / 256.0f * 6, v = y / 256.0f * 6;
             // The second layer is finer, shifted and seeded differently, so its cells do not line
             // up with the first.
             float c1 = Cellular(u, v, 51, 6), c2 = Cellular(u * 1.7f + 0.3f, v * 1.7f, 52, 10);
             float n = Fbm(x / 256.0f * 4, y / 256.0f * 4, 53, 4, 0.5f, 4);
             // The smaller distance wins, and the sixth power leaves light close to the minimum
             // alone: a value of 0.1 gives 0.53, 0.5 gives 0.016.
             float caustic = std::pow(1 - std::min(c1, c2), 6.0f);
             Rgba deep{0.02f, 0.2f, 0.45f, 1}, light{0.3f, 0.75f, 0.95f, 1};
             Rgba c = Mix(deep, light, 0.3f + 0.5f * n);
             // The factor of 1.4 can push the weight above 1, so it is clamped before mixing; the
             // brightest spots become flat highlights.
             return Mix(c, {0.85f, 0.97f, 1, 1}, std::clamp(caustic * 1.4f, 0.0f, 1.0f));
         });
    SaveJpeg(ctx, "graphics/textures/water.jpg", water);
    SaveJpeg(ctx, "graphics/textures/pb.jpg", Strips(61, false));
    SaveJpeg(ctx, "graphics/textures/pad.jpg", Strips(71, true));
}
