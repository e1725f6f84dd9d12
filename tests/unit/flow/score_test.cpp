// The score at the ends of its range: points stop there instead of wrapping.
#include "flow_fixture.h"

#include <climits>

namespace
{
TEST_F(FlowTest, ScoreStopsAtTheEndsOfItsRange)
{
    const struct
    {
        int score, points, expected;
    } cases[] = {
        {0, 100, 100},    {2147483600, 100, INT_MAX},    {INT_MAX, 500, INT_MAX},
        {500, -200, 300}, {INT_MIN + 50, -100, INT_MIN}, {INT_MAX - 100, 100, INT_MAX},
    };
    for (const auto& c : cases)
    {
        g_game.score = c.score;
        g_game.AddScore(c.points);
        EXPECT_EQ(g_game.score, c.expected) << c.score << " + " << c.points;
    }
}

// Found by the level fuzzer: blocks removed one after another ran the score past its largest
// value, and the next level saved the wrapped score.
TEST_F(FlowTest, BlocksRemovedAtTheTopOfTheScoreKeepItThereIntoTheSavedGame)
{
    MakeSet(0, 3);
    g_game.level = 2;
    StartLevel();
    ASSERT_EQ(g_blockField.blockCount, 2);
    g_game.score = 2147483600;
    for (bool ok = g_blockField.blocks->First(); ok; ok = g_blockField.blocks->Next())
    {
        CBlock* b = static_cast<CBlock*>(g_blockField.blocks->Current());
        b->hitPoints = 0;
        b->removalTimer = 0;
    }
    g_blockField.RemoveDestroyedBlock();
    g_blockField.RemoveDestroyedBlock();
    EXPECT_EQ(g_blockField.blockCount, 0);
    EXPECT_EQ(g_game.score, INT_MAX);

    CompleteLevel();
    Steps(g_game.delayAfterLevel + 0.1f);
    ASSERT_EQ(g_game.level, 3);
    EXPECT_EQ(g_app.players[0].savedScore, INT_MAX);
}
} // namespace
