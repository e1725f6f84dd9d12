/*
 * Implements MulDiv by dividing unsigned 64-bit magnitudes and putting the sign back at the end.
 */
#include "platform/win32/kernel.h"

#include <cstdint>
#include <limits>

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    int64_t product = static_cast<int64_t>(number) * numerator;
    bool negative = (product < 0) != (denominator < 0);
    uint64_t magnitude = product < 0 ? static_cast<uint64_t>(-product) : product;
    uint64_t divisor = denominator < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(denominator))
                                       : static_cast<uint64_t>(denominator);
    // Adding half the divisor rounds: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4.
    uint64_t result = (magnitude + divisor / 2) / divisor;
    if (result > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return -1;
    return negative ? -static_cast<int>(result) : static_cast<int>(result);
}
