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

// Pixels of two pictures differing by more than `by` in some channel; the pixels of the larger
// past the size of the smaller count as differing.
inline int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int by = 24)
{
    const size_t common = std::min(a.size(), b.size());
    int n = int(std::max(a.size(), b.size()) - common);
    for (size_t i = 0; i < common; ++i)
        n += MaxChannelDiff(a[i], b[i]) > by;
    return n;
}

// The same within [x0, x1) x [y0, y1) of two frames of w x h, the rectangle kept inside them.
inline int DifferingIn(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, int h,
                       int x0, int y0, int x1, int y1, int by = 24)
{
    if (a.size() < size_t(w) * h || b.size() < size_t(w) * h)
        return w * h;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
            n += MaxChannelDiff(a[size_t(y) * w + x], b[size_t(y) * w + x]) > by;
    return n;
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
