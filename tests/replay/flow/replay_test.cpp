#include "replay/flow/playthrough.h"

#include "menu/highscores.h"

#include <cmath>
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
    EXPECT_EQ(s.lives, 2); // the ball was missed once
    EXPECT_EQ(s.blocksLeft, 34);
    EXPECT_EQ(s.currentLevel, 1);
    EXPECT_EQ(s.bestLevel, 0); // a new game sets the current level only
    EXPECT_EQ(s.savedLevel, 1);
    EXPECT_EQ(s.savedScore, 0);
    EXPECT_EQ(s.savedLives, 3);
    EndGame();
}

// The last level of the first set, with sliding, blast and generator blocks on three layers:
// the bat follows the ball, now and then aiming to the side, until the level is complete. The
// mixers turn the ball back now and then, so that it takes more than an hour.
TEST_F(Playthrough, TheGrandFinaleIsPlayedToItsEnd)
{
    StartGame(true, "LevelPack_1\\levels\\", 25);
    ASSERT_EQ(g_blockField.blockCount, 145);
    ServeAndRelease();
    int frames = 0;
    const int limit = 2 * 50 * 60 * 60; // two hours of play
    for (; frames < limit; frames++)
    {
        FollowFrame(AimAtLowestBlock());
        if (g_game.levelCompleteCountdown != 0)
            break;
        // Caught bonuses may add balls; one of them always stays in play.
        ASSERT_GE(g_balls.count, 1) << frames;
        ASSERT_TRUE(g_balls.AnyInPlay()) << frames;
    }
    std::printf("level 25 complete after %d frames, score %d, %d blocks left\n", frames,
                g_game.score, g_blockField.blockCount);
    EXPECT_LT(frames, limit);
    EXPECT_GT(g_game.levelCompleteCountdown, 0);
    // The last required block ends it, or a Next bonus caught while five or fewer remain.
    EXPECT_LE(g_blockField.requiredCount, 5);
    EXPECT_EQ(g_game.lives, 3);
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

// The bat keeps away from every ball: each one leaves play, the towers shoot it down, a life
// goes half a second later and the next ball waits on the bat, until the last life ends the game.
TEST_F(Playthrough, MissingEveryBallEndsTheGame)
{
    StartGame(true, MakeLevelSet(1, true));
    g_bonuses.nextBonusTimer = 1000.0f; // no Next bonus ends the level of one block
    ASSERT_TRUE(FramesUntil([] { return g_game.introCamera == INTRO_NONE; }, 10.0f));
    for (int lives = 3; lives >= 0; --lives)
    {
        SCOPED_TRACE(lives);
        ASSERT_EQ(g_balls.count, 1);
        ASSERT_TRUE(g_balls.FirstBall()->held);
        Frame({}, true); // release
        // The bat goes to the far side while the ball flies.
        const int away = g_machine.x > 0 ? KEY_LEFT : KEY_RIGHT;
        for (int f = 0; f < 100; ++f)
            Frame({away});
        ASSERT_TRUE(FramesUntil([] { return !g_balls.FirstBall()->inPlay; }, 20.0f));
        EXPECT_EQ(g_laserTowers.lostBall, 1);
        ASSERT_TRUE(FramesUntil([] { return g_balls.count == 0; }, 5.0f)); // shot down
        EXPECT_EQ(g_game.lives, lives);
        ASSERT_TRUE(FramesUntil([&] { return g_game.lives != lives || g_game.gameOver; }, 1.0f));
        if (lives > 0)
        {
            EXPECT_EQ(g_game.lives, lives - 1);
            EXPECT_FALSE(g_game.gameOver);
        }
    }
    for (int f = 0; f < 100; ++f) // the blocks crumble
        Frame();
    const SPlaythroughState s = Play(1);
    std::printf("score %d lives %d blocks %d saved %d %d %d\n", s.score, s.lives, s.blocksLeft,
                s.savedLevel, s.savedScore, s.savedLives);
    EXPECT_TRUE(g_game.gameOver);
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY); // until a key ends the game
    EXPECT_EQ(s.lives, 0);
    EXPECT_STREQ(g_game.livesText, "Lives 0");
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.blocksLeft, 0);
    EXPECT_EQ(g_balls.count, 0);
    EXPECT_EQ(g_lasers.count, 0);
    EXPECT_EQ(s.savedLevel, 0); // nothing to continue
    EXPECT_EQ(s.savedLives, 3);
    // A key ends it: the high-score table, which a score of 0 does not enter.
    Frame({DIK_A});
    EXPECT_FALSE(g_game.gameOver);
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
    ASSERT_NE(menu->currentScreen, nullptr);
    EXPECT_STREQ(menu->currentScreen->label, menu->Text(MENU_MAIN, 4));
    EXPECT_EQ(g_highScores.insertedRow, -1);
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
