#include "replay/flow/playthrough.h"

#include <cstdio>
#include <cstring>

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

TEST_F(Playthrough, AServedBallClearsARowAndTheNextLevelFollows)
{
    StartGame(true, MakeLevelSet(2));
    ASSERT_EQ(g_blockField.blockCount, 10);
    ClearTheRow();
    EXPECT_EQ(g_game.level, 1);
    // The countdown, then level 2 with its fly-in; the score and lives go on.
    ASSERT_TRUE(FramesUntil([] { return g_game.level == 2; }, g_game.delayAfterLevel + 1.0f));
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY);
    EXPECT_EQ(g_blockField.blockCount, 10);
    EXPECT_NE(g_game.introCamera, INTRO_NONE);
    EXPECT_EQ(g_game.score, 1000);
    EXPECT_EQ(g_game.lives, 3);
    const SPlayer& p = g_app.players[0];
    EXPECT_EQ(p.currentLevel[0], 2);
    EXPECT_EQ(p.bestLevel[0], 2);
    EXPECT_EQ(p.savedLevel, 2);
    EXPECT_EQ(p.savedScore, 1000);
    EXPECT_EQ(p.savedLives, 3);
    ASSERT_TRUE(FramesUntil([] { return g_balls.count == 1; }, 10.0f)); // the next ball
    EndGame();
}

// Without the laser towers and beams, nothing takes a ball that left play: it falls on, no life
// is lost and no new ball comes.
TEST_F(Playthrough, ALostBallFallsAwayAndStaysWhileNothingRemovesIt)
{
    StartGame(true, MakeLevelSet(1, true));
    ServeAndRelease();
    // The bat goes to the right wall; the ball comes down near the middle.
    for (int f = 0; f < 50; ++f)
        Frame({KEY_RIGHT});
    ASSERT_TRUE(FramesUntil([] { return !g_balls.FirstBall()->inPlay; }, 20.0f));
    const float leftAt = g_balls.FirstBall()->y;
    EXPECT_LT(leftAt, g_machine.y);
    for (int f = 0; f < 250; ++f)
        Frame();
    ASSERT_EQ(g_balls.count, 1);
    EXPECT_FALSE(g_balls.FirstBall()->inPlay);
    EXPECT_LT(g_balls.FirstBall()->y, leftAt); // still falling away
    EXPECT_EQ(g_game.lives, 3);
    EXPECT_STREQ(g_game.livesText, "Lives 3");
    EXPECT_FALSE(g_game.gameOver);
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY);
    EXPECT_EQ(g_blockField.blockCount, 1);
    EndGame();
}

// The last level of a set: after the countdown there is no next level; the set is complete and
// the continue screen offers the next set, or only the high scores when every set is done.
TEST_F(Playthrough, TheLastLevelOfASetOpensTheContinueScreen)
{
    for (bool secondSet : {false, true})
    {
        SCOPED_TRACE(secondSet);
        StartGame(true, MakeLevelSet(1));
        if (secondSet)
        {
            g_app.hasLevelSet2 = true;
            std::snprintf(g_app.levelSetFolders[1], LEVEL_SET_FOLDER_SIZE, "%s",
                          MakeLevelSet(3).c_str());
        }
        ClearTheRow();
        ASSERT_TRUE(FramesUntil([] { return g_app.gameState != GAME_STATE_PLAY; },
                                g_game.delayAfterLevel + 1.0f));
        EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
        const SPlayer& p = g_app.players[0];
        EXPECT_EQ(p.completed[0], 1);
        EXPECT_EQ(p.currentLevel[0], 1);
        EXPECT_EQ(p.savedLevel, 0); // nothing to continue past the last level
        ASSERT_NE(menu->currentScreen, nullptr);
        EXPECT_STREQ(menu->currentScreen->label, menu->Text(MENU_LAST_GAME, 0));
        EXPECT_EQ(menu->FindItem(menu->Text(MENU_CONTINUE_GAME, 1))->visible, secondSet);
        EXPECT_EQ(menu->FindItem(menu->Text(MENU_CONTINUE_GAME, 3))->visible, !secondSet);
        Frame(); // the menus take the next frame
        EXPECT_EQ(menu->currentScreen->label, std::string(menu->Text(MENU_LAST_GAME, 0)));
        EndGame();
    }
}

} // namespace
