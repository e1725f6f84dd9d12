// Deterministic random numbers and value noise for the generated pictures.
#pragma once

#include <cstdint>

namespace assetgen
{

// Small fast generator with a fixed seed per picture (xorshift64*).
class Rng
{
public:
    explicit Rng(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull)
    {
        if (m_state == 0)
            m_state = 1;
    }
    uint32_t Next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return uint32_t((m_state * 0x2545F4914F6CDD1Dull) >> 32);
    }
    float Uniform() { return (Next() >> 8) / 16777216.0f; }                // 0..1
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); } // lo..hi
    int Int(int n) { return int(Next() % uint32_t(n)); }                   // 0..n-1

private:
    uint64_t m_state;
};

// Hash of integer lattice coordinates to 0..1.
float Hash2(int x, int y, uint32_t seed);

// Smooth value noise, 0..1. With period > 0 the noise tiles every period units.
float ValueNoise(float x, float y, uint32_t seed, int period = 0);

// Fractal sum of octaves, roughly 0..1. Tiles when period > 0 (period of the first octave).
float Fbm(float x, float y, uint32_t seed, int octaves, float persistence = 0.5f, int period = 0);

// Gradient (Perlin-style) noise, roughly 0..1 with 0.5 on average; smoother than value noise.
float GradientNoise(float x, float y, uint32_t seed, int period = 0);
float GradientFbm(float x, float y, uint32_t seed, int octaves, float persistence = 0.5f,
                  int period = 0);

// Cellular (Worley) distance to the nearest feature point, about 0..1; tiles with period.
float Cellular(float x, float y, uint32_t seed, int period = 0);

} // namespace assetgen
