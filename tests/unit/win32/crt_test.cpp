/*
 * Holds srand and rand to the Windows C runtime's numbers for seed 1, its range of 0 to 32767 and
 * the same start after reseeding.
 */
#include "platform/win32/crt.h"

#include <gtest/gtest.h>

TEST(CrtRand, ReproducesTheWindowsSequence)
{
    srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(rand(), value);
}

TEST(CrtRand, StaysInRangeAndReseeds)
{
    EXPECT_EQ(RAND_MAX, 32767);
    srand(12345);
    int first = rand();
    for (int i = 0; i < 10000; ++i)
    {
        int v = rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, RAND_MAX);
    }
    srand(12345);
    EXPECT_EQ(rand(), first);
}
