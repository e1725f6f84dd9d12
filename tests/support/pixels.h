// Comparing frame pixels read back from the device.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace qv::test
{

// The largest difference of the red, green and blue channels of two ARGB pixels.
inline int MaxChannelDiff(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift : {16, 8, 0})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// A frame at half its width and height, each 2 x 2 block of pixels averaged: kept pictures of
// whole screens take a quarter of the room and still show every text.
inline std::vector<uint32_t> HalfSize(const std::vector<uint32_t>& frame, int w, int h)
{
    const int hw = w / 2, hh = h / 2;
    std::vector<uint32_t> half(size_t(hw) * hh);
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < hw; ++x)
        {
            uint32_t c = 0xFF000000;
            for (int shift : {16, 8, 0})
            {
                uint32_t sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += (frame[size_t(2 * y + k / 2) * w + 2 * x + k % 2] >> shift) & 0xFF;
                c |= ((sum + 2) / 4) << shift;
            }
            half[size_t(y) * hw + x] = c;
        }
    return half;
}

} // namespace qv::test
