#include "replay/flow/playthrough.h"

#include <cstdio>

namespace
{

TEST_F(Playthrough, ScriptedStartOfLevelOneEndsInTheRecordedState)
{
    StartGame(true);
    const int blocksAtStart = g_blockField.blockCount;
    EXPECT_EQ(blocksAtStart, 36);
    const SPlaythroughState s = Play(1500);
    std::printf("score %d lives %d blocks %d/%d record %d %d saved %d %d %d\n", s.score, s.lives,
                s.blocksLeft, blocksAtStart, s.currentLevel, s.bestLevel, s.savedLevel,
                s.savedScore, s.savedLives);
    EXPECT_TRUE(s.ballServed);
    EXPECT_TRUE(s.ballReleased);
    EXPECT_EQ(s.score, 200);
    EXPECT_EQ(s.lives, 3);
    EXPECT_EQ(s.blocksLeft, 34);
    EXPECT_EQ(s.currentLevel, 1);
    EXPECT_EQ(s.bestLevel, 0); // a new game sets the current level only
    EXPECT_EQ(s.savedLevel, 1);
    EXPECT_EQ(s.savedScore, 0);
    EXPECT_EQ(s.savedLives, 3);
    EndGame();
}

} // namespace
