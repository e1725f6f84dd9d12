/*
 * Computes repeatable noise from integer hashes, with no stored state: equal coordinates and seed
 * give equal results. Hash2 supplies a number per lattice point, and the value, gradient and
 * cellular functions build on it. Wrap folds lattice coordinates before hashing, which is what
 * makes a pattern tile. The two fractal sums add octaves of doubled frequency and divide by the
 * total weight.
 */
#include "common/noise.h"

#include <algorithm>
#include <cmath>

namespace assetgen
{

// Each step can be undone, so different inputs give different outputs; zero stays zero.
static uint32_t Mix32(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float Hash2(int x, int y, uint32_t seed)
{
    uint32_t h = Mix32(uint32_t(x) * 0x8DA6B343u ^ Mix32(uint32_t(y) * 0xD8163841u ^ seed));
    // Keeps the top 24 bits, which a float holds exactly, so the result stays below 1.
    return (h >> 8) / 16777216.0f;
}

static int Wrap(int v, int period)
{
    if (period <= 0)
        return v;
    // The remainder takes the sign of v, so negatives need a shift: -1 with period 4 becomes 3.
    v %= period;
    return v < 0 ? v + period : v;
}

float ValueNoise(float x, float y, uint32_t seed, int period)
{
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Smoothing flattens the slope at lattice points and hides the cell borders; 0.25 becomes
    // about 0.156.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto h = [&](int i, int j) { return Hash2(Wrap(i, period), Wrap(j, period), seed); };
    float a = h(x0, y0), b = h(x0 + 1, y0), c = h(x0, y0 + 1), d = h(x0 + 1, y0 + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Fbm(float x, float y, uint32_t seed, int octaves, float persistence, int period)
{
    float sum = 0, amp = 1, norm = 0, freq = 1;
    for (int i = 0; i < octaves; ++i)
    {
        // The period doubles along with the frequency, so all octaves repeat over the same
        // distance: 4, 8, 16 cells.
        sum += amp * ValueNoise(x * freq, y * freq, seed + uint32_t(i) * 1013u,
                                period > 0 ? int(period * freq) : 0);
        norm += amp;
        amp *= persistence;
        freq *= 2;
    }
    // Dividing by the summed weights keeps the range of one octave; octaves must be at least 1.
    return sum / norm;
}

float GradientNoise(float x, float y, uint32_t seed, int period)
{
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto fade = [](float t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    auto dot = [&](int i, int j, float dx, float dy)
    {
        float a = Hash2(Wrap(i, period), Wrap(j, period), seed) * 6.2831853f;
        return std::cos(a) * dx + std::sin(a) * dy;
    };
    float u = fade(fx), v = fade(fy);
    float a = dot(x0, y0, fx, fy), b = dot(x0 + 1, y0, fx - 1, fy);
    float c = dot(x0, y0 + 1, fx, fy - 1), d = dot(x0 + 1, y0 + 1, fx - 1, fy - 1);
    float n = (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
    // n is 0 at lattice points, which therefore give exactly 0.5.
    return std::clamp(0.5f + n * 0.75f, 0.0f, 1.0f);
}

float GradientFbm(float x, float y, uint32_t seed, int octaves, float persistence, int period)
{
    float sum = 0, amp = 1, norm = 0, freq = 1;
    for (int i = 0; i < octaves; ++i)
    {
        sum += amp * GradientNoise(x * freq, y * freq, seed + uint32_t(i) * 977u,
                                   period > 0 ? int(period * freq) : 0);
        norm += amp;
        amp *= persistence;
        freq *= 2;
    }
    return sum / norm;
}

float Cellular(float x, float y, uint32_t seed, int period)
{
    int cx = int(std::floor(x)), cy = int(std::floor(y));
    float best = 10;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
        {
            int gx = cx + i, gy = cy + j;
            // The position uses the plain cell and the hash the wrapped one, so points match
            // across the seam.
            float px = gx + Hash2(Wrap(gx, period), Wrap(gy, period), seed);
            float py = gy + Hash2(Wrap(gx, period), Wrap(gy, period), seed ^ 0x5bd1e995u);
            float d = std::hypot(px - x, py - y);
            best = std::min(best, d);
        }
    // Points outside the nine cells are at least 1 away, so this cap makes the small search
    // sufficient.
    return std::min(best, 1.0f);
}

} // namespace assetgen
