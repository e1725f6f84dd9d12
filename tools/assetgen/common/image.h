// RGBA pictures in memory and the PNG/JPEG files they are written to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen
{

// Colours are 0xAARRGGBB, as the game uses them.
using Argb = uint32_t;

constexpr Argb MakeArgb(int a, int r, int g, int b)
{
    auto c = [](int v) { return uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}
constexpr int AlphaOf(Argb c)
{
    return int(c >> 24);
}
constexpr int RedOf(Argb c)
{
    return int((c >> 16) & 255);
}
constexpr int GreenOf(Argb c)
{
    return int((c >> 8) & 255);
}
constexpr int BlueOf(Argb c)
{
    return int(c & 255);
}

// Floating-point colour used while composing; components 0..1.
struct Rgba
{
    float r = 0, g = 0, b = 0, a = 1;
};

Rgba ToRgba(Argb c);
Argb ToArgb(const Rgba& c);
Rgba Mix(const Rgba& a, const Rgba& b, float t);
Rgba Scale(const Rgba& c, float k); // rgb only

struct Image
{
    int width = 0;
    int height = 0;
    std::vector<Rgba> px;

    Image() = default;
    Image(int w, int h, Rgba fill = {0, 0, 0, 0});

    Rgba& At(int x, int y) { return px[size_t(y) * width + x]; }
    const Rgba& At(int x, int y) const { return px[size_t(y) * width + x]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Bilinear sample with clamped coordinates (pixel centres at +0.5).
    Rgba Sample(float x, float y) const;
};

// Source-over blend of c with coverage k (0..1) into the pixel.
void BlendPixel(Image& img, int x, int y, const Rgba& c, float k = 1.0f);
// Copy src into dst at (x, y) with source-over blending.
void Blit(Image& dst, const Image& src, int x, int y);
// Scaled copy (bilinear) into the rectangle (x, y, w, h) with blending.
void BlitScaled(Image& dst, const Image& src, int x, int y, int w, int h);
Image Resize(const Image& src, int w, int h);

// Texels whose alpha is below the threshold become exactly 0xFF000000 (the colour key makes
// them transparent); partly transparent texels keep their alpha; no opaque texel stays pure black.
void ApplyColorKey(Image& img, float threshold = 1.0f / 255.0f);

// Writers create the parent folders. PNG keeps the alpha channel; JPEG drops it and keeps
// every texel off pure black.
void WritePng(const std::filesystem::path& path, const Image& img);
void WriteJpeg(const std::filesystem::path& path, const Image& img, int quality = 90);

// Readers for the contact sheet and the tests; false when the file cannot be decoded.
bool ReadImage(const std::filesystem::path& path, Image& img);

} // namespace assetgen
