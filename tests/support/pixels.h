// Comparing frame pixels read back from the device.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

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

} // namespace qv::test
