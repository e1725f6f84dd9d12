/*
 * Checks how packed texels in several Direct3D 9 formats unpack to 32-bit ARGB, and how many bytes
 * a pixel of a format takes. A table pairs a format and packed bits with the expected colour, and
 * one loop runs each row.
 */
#include "platform/d3d9/internal.h"

#include <gtest/gtest.h>

// Texels of every format textures use, widened to 8 bits by replication.
TEST(TextureFormats, TexelsWidenToArgb)
{
    struct
    {
        D3DFORMAT format;
        // Missing alpha reads as 0xFF, and narrow channels repeat their top bits. For R5G6B5
        // 0x8410, red 16 gives 128 + 4 = 0x84 and green 32 gives 128 + 2 = 0x82.
        uint32_t bits;
        uint32_t argb;
    } rows[] = {
        {D3DFMT_A8R8G8B8, 0x80112233, 0x80112233},
        {D3DFMT_X8R8G8B8, 0x00112233, 0xFF112233},
        {D3DFMT_R8G8B8, 0x112233, 0xFF112233},
        {D3DFMT_A8B8G8R8, 0x80332211, 0x80112233},
        {D3DFMT_R5G6B5, 0xFFFF, 0xFFFFFFFF},
        {D3DFMT_R5G6B5, 0xF800, 0xFFFF0000},
        {D3DFMT_R5G6B5, 0x07E0, 0xFF00FF00},
        {D3DFMT_R5G6B5, 0x8410, 0xFF848284}, // half of each channel
        {D3DFMT_X1R5G5B5, 0x7FFF, 0xFFFFFFFF},
        {D3DFMT_X1R5G5B5, 0x0000, 0xFF000000},
        {D3DFMT_A1R5G5B5, 0x7C00, 0x00FF0000},
        {D3DFMT_A1R5G5B5, 0x801F, 0xFF0000FF},
        {D3DFMT_A4R4G4B4, 0xF842, 0xFF884422},
        {D3DFMT_A4R4G4B4, 0x0FFF, 0x00FFFFFF},
        {D3DFMT_X4R4G4B4, 0x0F00, 0xFFFF0000},
        {D3DFMT_A8L8, 0x4080, 0x40808080},
        {D3DFMT_L8, 0x7F, 0xFF7F7F7F},
        {D3DFMT_A8, 0xC0, 0xC0000000},
        {D3DFMT_A2R10G10B10, 0xFFFFFFFF, 0xFFFFFFFF},
        {D3DFMT_R3G3B2, 0xE0, 0xFFFF0000},
    };
    for (const auto& r : rows)
    {
        // Lowest byte first, as texels lie in memory; narrower formats leave the upper bytes zero.
        BYTE bytes[4] = {(BYTE)r.bits, (BYTE)(r.bits >> 8), (BYTE)(r.bits >> 16),
                         (BYTE)(r.bits >> 24)};
        EXPECT_EQ(qv::d3d9::TexelToArgb(r.format, bytes), r.argb)
            << "format " << r.format << " bits " << std::hex << r.bits;
    }
    EXPECT_EQ(qv::d3d9::BytesPerPixel(D3DFMT_DXT1), 0u); // not offered as a texture format
    EXPECT_EQ(qv::d3d9::BytesPerPixel(D3DFMT_A4R4G4B4), 2u);
}
