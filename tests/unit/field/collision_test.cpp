/*
 * The tests pin down where contact begins and ends for spheres against walls, boxes and block
 * cells, mostly with pairs of values just on and just past a limit. Contact needs two things: the
 * shapes must meet in the x-y plane, and the depth gap must pass. The plain functions take the
 * depth limit from the sphere's radius, the WithinZ forms take it from the caller, and the UpToZ
 * forms accept any target at or in front of the sphere. Circle overlap ignores depth.
 */
#include "game/block.h"
#include "game/collision.h"

#include <gtest/gtest.h>

namespace
{

// Fields not set here, the normals among them, stay zero, so the contact results below do not
// depend on a wall's normal.
SWall Wall(float x, float y, float z, int kind, float halfLength)
{
    SWall w{};
    w.x = x;
    w.y = y;
    w.z = z;
    w.kind = kind;
    w.halfLength = halfLength;
    return w;
}

struct SWallCase
{
    const char* name;
    SSphere sphere;
    SWall wall;
    bool touches;
};

// The top wall of the default arena: along x at y 63, half length 63.
const SWall kTop = Wall(0, 63, 0, WALL_ALONG_X, 63);
// The right wall: along y at x 63.
const SWall kRight = Wall(63, 0, 0, WALL_ALONG_Y, 63);

// Limits are inclusive. Across the wall the gap may equal the radius: y 60 with radius 3 reaches
// the line at 63, y 59.99 leaves 3.01 and misses. Along an x wall the centre may go to 63 + 3 -
// 1.1 = 64.9, along a y wall to 63 + 3 - 0.1 = 65.9, so the two kinds end differently.
TEST(SphereTouchesWall, BoundariesOfTheSegmentAndTheDepthBand)
{
    // The depth band depends on the radius: up to and including 4.5 it is 3, above that it is 6.
    // So radius 4.5 misses at z 3.01, while radius 4.51 still touches at z 5.9.
    const SWallCase cases[] = {
        {"below the top wall by the radius", {0, 60, 0, 3}, kTop, true},
        {"just apart below the top wall", {0, 59.99f, 0, 3}, kTop, false},
        {"inside the wall line", {0, 63, 0, 3}, kTop, true},
        {"above the wall by the radius", {0, 66, 0, 3}, kTop, true},
        {"end of the segment: 63 + 3 - 1.1", {64.9f, 60.1f, 0, 3}, kTop, true},
        {"past the end of the segment", {65.0f, 60.1f, 0, 3}, kTop, false},
        {"left end of the segment", {-64.9f, 60.1f, 0, 3}, kTop, true},
        {"past the left end", {-65.0f, 60.1f, 0, 3}, kTop, false},
        {"negative half length counts as its size",
         {64.9f, 60.1f, 0, 3},
         Wall(0, 63, 0, WALL_ALONG_X, -63),
         true},
        {"vertical wall, end shortened by 0.1 only", {61, 65.9f, 0, 3}, kRight, true},
        {"vertical wall past the end", {61, 66.0f, 0, 3}, kRight, false},
        {"vertical wall just apart", {59.9f, 0, 0, 3}, kRight, false},
        {"vertical wall touching", {60, 0, 0, 3}, kRight, true},
        {"small sphere at the edge of band 3", {0, 61, 3, 4.5f}, kTop, true},
        {"small sphere past band 3", {0, 61, 3.01f, 4.5f}, kTop, false},
        {"large sphere inside band 6", {0, 61, 5.9f, 4.51f}, kTop, true},
        {"large sphere at band 6", {0, 61, -6, 5.5f}, kTop, true},
        {"large sphere past band 6", {0, 61, 6.1f, 5.5f}, kTop, false},
        {"a wall of another kind touches nothing", {0, 63, 0, 3}, Wall(0, 63, 0, 0, 63), false},
        {"kind 3 touches nothing", {0, 63, 0, 3}, Wall(0, 63, 0, 3, 63), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SphereTouchesWall(c.sphere, c.wall), c.touches) << c.name;
}

TEST(SphereTouchesWall, GivenToleranceAndUpToZ)
{
    // The depth gap to the wall at z 0 is 10, so a tolerance of 10 passes and 9.9 does not.
    const SSphere s{0, 61, -10, 3};
    EXPECT_TRUE(SphereTouchesWallWithinZ(s, kTop, 10));
    EXPECT_FALSE(SphereTouchesWallWithinZ(s, kTop, 9.9f));
    // The given tolerance replaces the radius rule entirely.
    EXPECT_FALSE(SphereTouchesWallWithinZ({0, 61, 1, 3}, kTop, 0.5f));

    // Up to z: any wall at or in front of the sphere (w.z <= s.z) counts, however far.
    EXPECT_TRUE(SphereTouchesWallUpToZ({0, 61, 0, 3}, kTop));
    EXPECT_TRUE(SphereTouchesWallUpToZ({0, 61, 100, 3}, kTop));
    EXPECT_FALSE(SphereTouchesWallUpToZ({0, 61, -0.01f, 3}, kTop));
    // The sphere is 13 below the line with a radius of 3, so the open depth range does not help
    // it.
    EXPECT_FALSE(SphereTouchesWallUpToZ({0, 50, 10, 3}, kTop)); // still needs the plane test
}

TEST(CirclesOverlap, TouchingCountsAndDepthIsIgnored)
{
    EXPECT_TRUE(CirclesOverlap({0, 0, 0, 2}, {3, 4, 0, 3})); // distance 5 = 2 + 3
    // The distance is now about 5.008, just over the radius sum of 5.
    EXPECT_FALSE(CirclesOverlap({0, 0, 0, 2}, {3, 4.01f, 0, 3}));
    EXPECT_TRUE(CirclesOverlap({0, 0, 0, 2}, {3, 4, 100, 3}));            // depth ignored
    EXPECT_TRUE(CirclesOverlap({1, 1, 0, 1}, {1, 1, 0, 1}));              // same centre
    EXPECT_TRUE(CirclesOverlap({-5.5f, 0, 0, 2.5f}, {2.5f, 0, 0, 5.5f})); // a mixer and a ball
    // The centres are 8.01 apart against a radius sum of 8.
    EXPECT_FALSE(CirclesOverlap({-5.5f, 0, 0, 2.5f}, {2.51f, 0, 0, 5.5f}));
}

// The bat spans y -41.5 to -38.5, so a ball of radius 2.5 touches its top from y -36 down and its
// right side from x 17.5 inwards. Where two sides qualify, top wins over right and bottom over
// left: the ball at (16, -37.5) is 1 past the edge on both axes and reports top. A ball at the
// very centre also reports top.
TEST(SphereHitsBoxSide, SidesInOrderAndNone)
{
    // A bat at (0, -40, 0) with half width 15 and half height 1.5; balls of radius 2.5.
    const SBox bat{0, -40, 0, 15, 1.5f};
    struct
    {
        const char* name;
        SSphere sphere;
        int side;
    } cases[] = {
        {"on top", {0, -36, 0, 2.5f}, SIDE_TOP},
        {"just above", {0, -35.99f, 0, 2.5f}, SIDE_NONE},
        {"below", {0, -44, 0, 2.5f}, SIDE_BOTTOM},
        {"right", {17.5f, -40, 0, 2.5f}, SIDE_RIGHT},
        {"left", {-17.5f, -40, 0, 2.5f}, SIDE_LEFT},
        {"right, just apart", {17.51f, -40, 0, 2.5f}, SIDE_NONE},
        {"top and right corner reports top", {16, -37.5f, 0, 2.5f}, SIDE_TOP},
        {"bottom and left corner reports bottom", {-16, -42.5f, 0, 2.5f}, SIDE_BOTTOM},
        {"inside reports top", {0, -40, 0, 2.5f}, SIDE_TOP},
        {"behind the bat's depth band", {0, -36, 3.5f, 2.5f}, SIDE_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SphereHitsBoxSide(c.sphere, bat), c.side) << c.name;
}

// The faces put the cell at 6 by 3 in half sizes: radius 3 touches at x 9 and y 6. Being within
// both reaches is not enough at a corner: (7.95, 5.95) lies about 3.5 from the corner (6, 3) and
// misses.
TEST(SphereHitsBlockSide, FixedCellWhateverTheBlockSize)
{
    const D3DXVECTOR3 block(0, 0, -6);
    struct
    {
        const char* name;
        SSphere sphere;
        int side;
    } cases[] = {
        {"top face", {0, 6, -6, 3}, SIDE_TOP},
        {"top face just apart", {0, 6.01f, -6, 3}, SIDE_NONE},
        {"bottom face", {0, -6, -6, 3}, SIDE_BOTTOM},
        {"right face", {9, 0, -6, 3}, SIDE_RIGHT},
        {"left face", {-9, 0, -6, 3}, SIDE_LEFT},
        // A block of half width 12: a sphere at its outer half touches nothing of the cell.
        {"outer half of a wide block", {15, 0, -6, 3}, SIDE_NONE},
        {"corner just outside the cell", {7.95f, 5.95f, -6, 3}, SIDE_NONE},
        {"layer in front, outside band 3", {0, 6, -2.9f, 3}, SIDE_NONE},
        {"layer in front, inside band 3", {0, 6, -3, 3}, SIDE_TOP},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SphereHitsBlockSide(c.sphere, block), c.side) << c.name;

    // A block record: its own half width of 12 does not widen the cell.
    CBlock wide;
    wide.position = block;
    wide.halfWidth = 12;
    // At x 15 a radius of 3 would just reach a half width of 12, so this fails if the record's own
    // width is used.
    EXPECT_EQ(SphereHitsBlockSide({15, 0, -6, 3}, wide), SIDE_NONE);
    EXPECT_EQ(SphereHitsBlockSide({9, 0, -6, 3}, wide), SIDE_RIGHT);
    // The depth gap is 6, past the usual band of 3 for this radius, and the given tolerance of 6
    // just admits it.
    EXPECT_EQ(SphereHitsBlockSideWithinZ({9, 0, 0, 3}, wide, 6), SIDE_RIGHT);
    EXPECT_EQ(SphereHitsBlockSideUpToZ({9, 0, -5, 3}, wide), SIDE_RIGHT);
}

TEST(SphereHitsBlockSide, GivenToleranceAndUpToZ)
{
    const D3DXVECTOR3 block(0, 0, -12);
    // With radius 1 the top of the cell is reached at y 3 + 1 = 4, so this shot is exactly on the
    // limit in the plane and depth alone decides.
    const SSphere shot{0, 4, 0, 1};
    EXPECT_EQ(SphereHitsBlockSideWithinZ(shot, block, 12), SIDE_TOP);
    EXPECT_EQ(SphereHitsBlockSideWithinZ(shot, block, 11.9f), SIDE_NONE);
    // The ion beam reaches every layer behind it.
    EXPECT_EQ(SphereHitsBlockSideUpToZ(shot, block), SIDE_TOP);
    // At z -12.5 the sphere is already behind the block at z -12, so the block no longer counts.
    EXPECT_EQ(SphereHitsBlockSideUpToZ({0, 4, -12.5f, 1}, block), SIDE_NONE);
    EXPECT_EQ(SphereHitsBlockSideUpToZ({-7, 0, -12, 1}, block), SIDE_LEFT);
}

} // namespace
