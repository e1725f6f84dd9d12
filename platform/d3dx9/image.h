// Image decoding for the texture loader: PNG and JPEG from memory into 32-bit ARGB texels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv
{

enum class ImageKind
{
    Unknown,
    Png,
    Jpeg,
};

// What the file says about itself, without decoding the texels.
struct ImageHeader
{
    ImageKind kind = ImageKind::Unknown;
    int width = 0;
    int height = 0;
    bool hasAlpha = false; // alpha channel or transparency chunk
    bool palette = false;
    bool grey = false;
    int bitDepth = 8;
};

// Decoded texels, row by row from the top, each 0xAARRGGBB.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// Largest side and largest texel count a file may claim; larger files are refused.
constexpr int kMaxImageSide = 8192;
constexpr int64_t kMaxImagePixels = int64_t(4096) * 8192;

ImageKind DetectImageKind(const uint8_t* data, size_t size);
bool ReadImageHeader(const uint8_t* data, size_t size, ImageHeader& header);

// PNG: palette (with transparency), grey, 16-bit and interlaced images are expanded to 8-bit ARGB
// and corrected to a display gamma of 2.2 (files without a gamma chunk are taken as 1/2.2).
bool DecodePng(const uint8_t* data, size_t size, Image& image, std::string* error = nullptr);
// JPEG: baseline and progressive, colour or grey; CMYK and YCCK files are refused.
bool DecodeJpeg(const uint8_t* data, size_t size, Image& image, std::string* error = nullptr);
// Either of the two by the file's signature.
bool DecodeImage(const uint8_t* data, size_t size, Image& image, std::string* error = nullptr);

// Whether DecodeImage succeeds on the file, found by the same decoding into a single row.
bool CheckImage(const uint8_t* data, size_t size);

} // namespace qv
