/*
 * Draws one red quad over a cleared frame and probes both sides of its edges: pixel 10 is covered,
 * pixels 9 and 20 are not.
 */
#include "fixture.h"

TEST_F(GlDevice, ClearsAndPresentsAFrame)
{
    Begin(0xFF336699);
    RhwQuad(10, 10, 20, 20, 0xFFFF0000);
    Finish();
    EXPECT_TRUE(Near(Pixel(0, 0), 0x336699));
    EXPECT_TRUE(Near(Pixel(10, 10), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(19, 19), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(20, 19), 0x336699));
    EXPECT_TRUE(Near(Pixel(19, 20), 0x336699));
    EXPECT_TRUE(Near(Pixel(9, 10), 0x336699));
    EXPECT_TRUE(Near(Pixel(10, 9), 0x336699));
}
