/*
 * The tests check how the arena's bounds become its four walls. SetLevelSize turns columns and
 * rows into halfWidth, top and the base plane scales and updates the walls as well; UpdateWalls
 * does the last step alone for bounds set directly. Normals and kinds come from the constructor
 * and are kept through a resize.
 */
#include "game/field.h"

#include <gtest/gtest.h>

namespace
{

TEST(Field, StartsAsTheDefaultArena)
{
    const CField f;
    EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_TOP].y, 63);
    EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_TOP].normalY, -1);
    EXPECT_EQ(f.walls[FIELD_WALL_TOP].kind, WALL_ALONG_X);
    // The bottom wall is not the mirror of the top: it sits at bottomMargin - top, here 5.5 - 63 =
    // -57.5.
    EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_BOTTOM].y, -57.5f);
    EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_BOTTOM].normalY, 1);
    EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_RIGHT].x, 63);
    EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_RIGHT].normalX, -1);
    EXPECT_EQ(f.walls[FIELD_WALL_RIGHT].kind, WALL_ALONG_Y);
    EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_LEFT].x, -63);
    EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_LEFT].normalX, 1);
    for (const SWall& w : f.walls)
        EXPECT_FLOAT_EQ(w.halfLength, 63);
    EXPECT_EQ(f.cellOffset, 8);
    EXPECT_FLOAT_EQ(f.margin, 2);
    EXPECT_FLOAT_EQ(f.bottomMargin, 5.5f);
    EXPECT_EQ(f.backgroundIndex, 0);
    EXPECT_EQ(f.basePlaneIndex, 0);
}

// The expected values fit halfWidth = 6 * columns + 2 and top = 3 * (rows + 8) + 2, where 2 and 8
// are the default margin and cellOffset. For 12 by 10 that gives 74 and 56. The scales are these
// bounds over 63, the size of the default arena.
TEST(Field, LevelSizesSetBoundsScalesAndWalls)
{
    struct
    {
        int columns, rows;
        float halfWidth, top;
    } cases[] = {
        {10, 10, 62, 56}, {12, 10, 74, 56}, {1, 1, 8, 29}, {20, 20, 122, 86}, {10, 18, 62, 80},
    };
    for (const auto& c : cases)
    {
        CField f;
        f.SetLevelSize(c.columns, c.rows);
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
        EXPECT_FLOAT_EQ(f.halfWidth, c.halfWidth);
        EXPECT_FLOAT_EQ(f.top, c.top);
        EXPECT_NEAR(f.basePlaneScaleX, c.halfWidth / 63, 1e-6);
        EXPECT_NEAR(f.basePlaneScaleY, c.top / 63, 1e-6);
        EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_TOP].y, c.top);
        // Walls along x take their half length from halfWidth, walls along y from top.
        EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_TOP].halfLength, c.halfWidth);
        EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_BOTTOM].y, 5.5f - c.top);
        EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_BOTTOM].halfLength, c.halfWidth);
        EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_RIGHT].x, c.halfWidth);
        EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_RIGHT].halfLength, c.top);
        EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_LEFT].x, -c.halfWidth);
        EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_LEFT].halfLength, c.top);
        // Normals and kinds stay as built.
        EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_LEFT].normalX, 1);
        EXPECT_EQ(f.walls[FIELD_WALL_BOTTOM].kind, WALL_ALONG_X);
    }
}

TEST(Field, UpdateWallsFollowsBoundsSetByHand)
{
    // The editor sets the bounds itself before it asks for the walls.
    CField f;
    f.halfWidth = 30;
    f.top = 40;
    f.UpdateWalls();
    EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_BOTTOM].y, -34.5f);
    EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_RIGHT].x, 30);
    // The side walls stay centred on y 0, although the bottom wall is raised to -34.5.
    EXPECT_FLOAT_EQ(f.walls[FIELD_WALL_RIGHT].y, 0);
    // A ball resting on the new bottom line touches it, one on the old one does not.
    EXPECT_TRUE(SphereTouchesWall({0, -32, 0, 2.5f}, f.walls[FIELD_WALL_BOTTOM]));
    // The ball on the old line is 23 away from the new one, far beyond its radius of 2.5.
    EXPECT_FALSE(SphereTouchesWall({0, -57.5f, 0, 2.5f}, f.walls[FIELD_WALL_BOTTOM]));
}

} // namespace
