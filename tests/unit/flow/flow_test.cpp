/*
 * Drives the level flow through StartLevel, LoseLife, CompleteLevel, OnNextLevelPack and
 * OnContinueSavedGame, and checks what each leaves in g_game, g_app, g_machine, g_balls and
 * g_blockField. A test builds its level folder with MakeSet before a level is loaded, then moves
 * time on with FlyIn, Steps or direct Update calls. StartLevel depends on the game state: from the
 * menu it begins a new game at g_game.level, in play it goes on past that level. Since level n
 * holds n blocks, the block count tells which file was loaded.
 */
#include "flow_fixture.h"

#include "platform/win32/win32.h"

#include <cmath>

namespace
{
constexpr float QUARTER_PI = 0.78539816f;

TEST_F(FlowTest, NewGameStartsAtAValidLevelWithThreeLives)
{
    MakeSet(0, 5);
    // In this set of five levels 0, 101 and 255 fall back to level 1, while 4 is kept.
    const struct
    {
        int asked, started;
    } cases[] = {{0, 1}, {101, 1}, {255, 1}, {4, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        g_app.gameState = GAME_STATE_MENU;
        g_game.level = BYTE(c.asked);
        // Leftovers of an earlier game: the new game has to bring the score, the completed mark
        // and the saved super parts back to 0.
        g_game.score = 777;
        g_app.players[0].completed[0] = 1;
        g_app.players[0].savedSuperParts = 2;
        StartLevel();
        EXPECT_EQ(g_game.level, c.started);
        EXPECT_EQ(g_game.lives, 3);
        EXPECT_EQ(g_game.score, 0);
        EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY);
        EXPECT_EQ(std::string(g_game.levelText), "Level " + std::to_string(c.started));
        EXPECT_STREQ(g_game.livesText, "Lives 3");
        EXPECT_STREQ(g_game.scoreText, "Score 0");
        const SPlayer& p = g_app.players[0];
        EXPECT_EQ(p.currentLevel[0], c.started);
        EXPECT_EQ(p.completed[0], 0);
        EXPECT_EQ(p.savedLevel, c.started);
        EXPECT_EQ(p.savedLives, 3);
        EXPECT_EQ(p.savedSuperParts, 0);
        EXPECT_EQ(g_blockField.blockCount, c.started); // level n holds n blocks
        EXPECT_TRUE(g_game.introCamera == INTRO_PATH_2 || g_game.introCamera == INTRO_PATH_3);
        EXPECT_EQ(Messages(), 2); // the level's message and its number
        Forget();
    }
    EXPECT_EQ(g_balls.count, 0); // no ball before the fly-in ends
}

TEST_F(FlowTest, FlyInEndsAtRestBeforeTheFirstBallIsServed)
{
    MakeSet(0, 3);
    for (int path : {INTRO_PATH_1, INTRO_PATH_2, INTRO_PATH_3})
    {
        SCOPED_TRACE(path);
        g_app.gameState = GAME_STATE_MENU;
        g_game.level = 1;
        StartLevel();
        ASSERT_EQ(g_balls.count, 0);
        // StartLevel has already picked path 2 or 3, so the path under test is set over its
        // choice.
        g_game.StartIntroCamera(path);
        // The level's distance is positive, the camera's negative: 250 would put the camera at
        // -250.
        const float target = -g_game.levelCameraDistance;
        // The ball comes in the step the camera comes to rest, not before.
        float took = 0;
        // The 20 s cap keeps a fly-in that doesn't end from hanging the test; the assertion after
        // the loop then fails.
        while (g_game.introCamera != INTRO_NONE && took < 20.0f)
        {
            ASSERT_EQ(g_balls.count, 0) << took;
            g_game.Update(0.02f, g_game.introCamera);
            took += 0.02f;
        }
        ASSERT_EQ(g_game.introCamera, INTRO_NONE);
        EXPECT_NEAR(took, path == INTRO_PATH_1 ? 3.6f : 3.3f, 0.25f);
        EXPECT_FLOAT_EQ(g_scenePitch, QUARTER_PI);
        EXPECT_FLOAT_EQ(g_sceneYaw, 0.0f);
        if (path == INTRO_PATH_1)
        {
            EXPECT_FLOAT_EQ(g_cameraDistance, target);
        }
        // In play the camera eases toward the zoom distance, so a difference here would make it
        // drift after the fly-in.
        EXPECT_EQ(g_zoomDistance, g_cameraDistance);
        ASSERT_EQ(g_balls.count, 1);
        const SBall& b = *g_balls.FirstBall();
        EXPECT_TRUE(b.served);
        EXPECT_TRUE(b.held); // on the bat until released
        EXPECT_FLOAT_EQ(b.x, g_machine.x);
        EXPECT_FLOAT_EQ(b.y, g_machine.y + g_machine.halfHeight + 1.0f);
        EXPECT_FLOAT_EQ(b.z, g_machine.z);
        // Direction (-0.05, 1, 0), kept at unit length.
        EXPECT_FLOAT_EQ(b.direction.x / b.direction.y, -0.05f);
        // (-0.05, 1, 0) is about 1.00125 long, so scaling changes both parts a little and leaves
        // only their ratio at -0.05.
        EXPECT_NEAR(D3DXVec3Length(&b.direction), 1.0f, 1e-6);
        EXPECT_EQ(b.direction.z, 0.0f);
        Steps(1.0f);
        EXPECT_EQ(g_balls.count, 1); // only once
    }
}

TEST_F(FlowTest, LostLivesServeANewBallUntilTheGameIsOver)
{
    MakeSet(0, 3);
    g_game.level = 3;
    StartLevel();
    FlyIn();
    ASSERT_EQ(g_balls.count, 1);
    g_balls.RemoveAll(); // the ball was lost
    Forget();
    // Lives count the balls still in reserve: the loss at 1 leaves 0 and play goes on, the loss at
    // 0 ends the game.
    g_game.lives = 1;
    g_machine.weapon = WEAPON_GUN;
    g_machine.ammunition = 5;
    // Width, weapon and ammunition are moved off their reset values to show that a lost life
    // restores them, while the dip and the super parts stay.
    g_machine.halfWidth = 21.0f;
    g_machine.dipValue = -1.0f;
    g_machine.superParts = 2;

    LoseLife();
    EXPECT_EQ(g_game.lives, 0);
    EXPECT_STREQ(g_game.livesText, "Lives 0");
    EXPECT_FALSE(g_game.gameOver);
    EXPECT_EQ(g_balls.count, 1);
    EXPECT_TRUE(g_balls.FirstBall()->held);
    EXPECT_EQ(g_machine.weapon, WEAPON_NONE);
    EXPECT_EQ(g_machine.ammunition, 0);
    EXPECT_EQ(g_machine.halfWidth, g_machine.baseWidth);
    EXPECT_EQ(g_machine.dipValue, -1.0f); // kept through a lost life
    EXPECT_EQ(g_machine.superParts, 2);
    EXPECT_EQ(g_game.eventTimer, 45.0f);

    EXPECT_EQ(Messages(), 0); // a lost ball with lives left shows nothing
    // The served ball is taken away by hand, so the count of 0 below proves that LoseLife added
    // none.
    g_balls.RemoveAll();
    LoseLife();
    EXPECT_TRUE(g_game.gameOver);
    EXPECT_EQ(g_balls.count, 0); // no ball after the last life
    // A saved level of 0 means no saved game, so OnContinueSavedGame has nothing to resume.
    EXPECT_EQ(g_app.players[0].savedLevel, 0);
    EXPECT_EQ(Messages(), 3); // the game-over texts
    EXPECT_TRUE(AllMessagesOfGroup(MESSAGE_GAME_OVER));

    // The blocks crumble one after every 0.1 s wait and score nothing (the serve flashes of the
    // balls before are not counted).
    Forget();
    const int score = g_game.score;
    ASSERT_EQ(g_blockField.blockCount, 3);
    // Five steps of 0.02 s only reach the 0.1 s wait; the sixth, at 0.12 s, passes it and takes
    // the first block. Six more take the second.
    Steps(0.1f);
    EXPECT_EQ(g_blockField.blockCount, 3);
    Steps(0.02f);
    EXPECT_EQ(g_blockField.blockCount, 2);
    Steps(0.12f);
    EXPECT_EQ(g_blockField.blockCount, 1);
    Steps(1.0f);
    EXPECT_EQ(g_blockField.blockCount, 0);
    EXPECT_EQ(Explosions(), 3); // one at every crumbled block
    EXPECT_EQ(g_game.score, score);
}

TEST_F(FlowTest, CompletedLevelWaitsTheDelayThenLoadsTheNextAndAdvancesTheRecord)
{
    MakeSet(0, 3);
    // The delay of the data set's "levels.ini".
    const UINT delay =
        GetPrivateProfileIntA("general", "delay_after_level", 150, QV_GAME_DIR "/data/levels.ini");
    // The file gives hundredths of a second: 150, also the default when the key is absent, becomes
    // 1.5 s.
    g_game.delayAfterLevel = float(delay) * 0.01f;
    ASSERT_GT(g_game.delayAfterLevel, 0.0f);
    g_game.level = 1;
    StartLevel();
    FlyIn();
    // Set after StartLevel, which zeroes the score of a new game.
    g_game.score = 400;
    ASSERT_EQ(g_balls.count, 1);
    Forget();

    CompleteLevel();
    EXPECT_EQ(Messages(), 2); // level complete and its second line
    EXPECT_TRUE(AllMessagesOfGroup(MESSAGE_LEVEL_COMPLETE));
    EXPECT_EQ(g_balls.count, 0);
    EXPECT_EQ(g_balls.list->head, nullptr);
    EXPECT_FLOAT_EQ(g_game.levelCompleteCountdown, g_game.delayAfterLevel);

    // With a delay of 1.5 s this stops near 1.46 s, still on level 1; the three steps after it
    // reach 1.52 s and load level 2.
    Steps(g_game.delayAfterLevel - 0.04f);
    EXPECT_EQ(g_game.level, 1);
    Steps(0.06f);
    EXPECT_EQ(g_game.level, 2);
    EXPECT_EQ(g_blockField.blockCount, 2); // level_2.bbl
    EXPECT_EQ(g_game.levelStartScore, 400);
    EXPECT_EQ(g_game.lives, 3);
    const SPlayer& p = g_app.players[0];
    EXPECT_EQ(p.currentLevel[0], 2);
    EXPECT_EQ(p.bestLevel[0], 2);
    EXPECT_EQ(p.savedLevel, 2);
    EXPECT_EQ(p.savedScore, 400);
    EXPECT_NE(g_game.introCamera, INTRO_NONE);
    EXPECT_EQ(g_balls.count, 0);
    FlyIn();
    EXPECT_EQ(g_balls.count, 1);
}

TEST_F(FlowTest, CountdownMessageShowsOnceOnlyWithALongDelay)
{
    MakeSet(0, 3);
    for (float delay : {3.0f, 1.5f})
    {
        SCOPED_TRACE(delay);
        g_app.gameState = GAME_STATE_MENU;
        g_game.level = 1;
        StartLevel();
        // Must come before CompleteLevel, which starts the countdown from this value.
        g_game.delayAfterLevel = delay;
        CompleteLevel();
        // Drops the two level-complete messages, so that whatever is counted below comes from the
        // countdown.
        Forget();
        float firstAt = -1;
        int countdownMessages = 0;
        for (float t = 0; g_game.level == 1 && t < 5; t += 0.02f)
        {
            // FlyIn isn't run here, so INTRO_NONE is passed instead of g_game.introCamera to step
            // the flow as if no fly-in were on.
            g_game.Update(0.02f, INTRO_NONE);
            if (g_game.level != 1)
                break; // the next level's own messages
            // Messages stay held, so the last value before the level changes is the total: 1 means
            // shown once, not repeated at each step.
            countdownMessages = Messages();
            if (firstAt < 0 && countdownMessages > 0)
                firstAt = t + 0.02f;
        }
        EXPECT_EQ(countdownMessages, delay > 2.5f ? 1 : 0);
        if (delay > 2.5f)
        {
            // With a delay of 3 s the message thus comes while between 2 and 2.5 s are left.
            EXPECT_GT(firstAt, 0.5f);
            EXPECT_LT(firstAt, 1.0f);
        }
    }
}

TEST_F(FlowTest, LastLevelOfASetMarksItCompleteAndOpensTheContinueScreen)
{
    MakeSet(0, 3);
    MakeSet(1, 2);
    g_app.hasLevelSet2 = true;
    g_app.players[0].completed[1] = 1;
    g_game.level = 3;
    StartLevel();
    g_app.players[0].completed[1] = 1; // a new game cleared it; set 2 was done before
    Forget();
    CompleteLevel();
    EXPECT_EQ(Messages(), 2); // the last level's message and its second line
    Steps(g_game.delayAfterLevel + 0.04f);
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
    EXPECT_EQ(g_app.players[0].completed[0], 1);
    EXPECT_EQ(g_app.players[0].currentLevel[0], 1);
    EXPECT_EQ(g_app.players[0].savedLevel, 0); // no saved game past the last level
    EXPECT_EQ(menus.continueScreens, 1);
    // Sets 3 and 4 are absent in this fixture, so the marks of the first two are enough.
    EXPECT_TRUE(menus.everySetComplete);

    // With set 2 still open the screen offers it, and the next set starts at its level 1.
    g_app.players[0].completed[1] = 0;
    g_game.level = 3;
    // In play, StartLevel goes on from level 3, the last of the set, and so reaches the continue
    // screen at once without CompleteLevel.
    g_app.gameState = GAME_STATE_PLAY;
    g_game.score = 900;
    StartLevel();
    EXPECT_EQ(menus.continueScreens, 2);
    EXPECT_FALSE(menus.everySetComplete);
    OnNextLevelPack();
    EXPECT_EQ(g_app.levelSet, 1);
    EXPECT_EQ(g_game.level, 1);
    // The score is carried into the next set, unlike in a new game from the menu.
    EXPECT_EQ(g_game.score, 900);
    EXPECT_EQ(g_app.players[0].savedLevelSet, 1);
    EXPECT_EQ(g_blockField.blockCount, 1);
}

TEST_F(FlowTest, SavedGameResumesWithItsSuperWeapon)
{
    MakeSet(0, 7);
    SPlayer& p = g_app.players[0];
    p.savedLevel = 5;
    p.savedLevelSet = 0;
    p.savedScore = 2500;
    p.savedLives = 2;
    p.savedSuperParts = 3;
    // An unfinished pulse, to show that resuming restarts it at 1 and falling.
    g_machine.chargePulseValue = 0.3f;
    OnContinueSavedGame();
    EXPECT_EQ(g_game.level, 5);
    EXPECT_EQ(g_game.score, 2500);
    EXPECT_EQ(g_game.lives, 2);
    EXPECT_EQ(g_machine.superParts, 3);
    EXPECT_EQ(g_machine.chargePulseValue, 1.0f);
    EXPECT_EQ(g_machine.chargePulseDirection, -1.0f);
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY);
    EXPECT_EQ(p.savedSuperParts, 3);

    // Without a saved game nothing happens (no "level 0" that would end the set).
    p.savedLevel = 0;
    g_app.gameState = GAME_STATE_MENU;
    // A value no saved game here holds, so finding it unchanged shows that no level was started.
    g_game.level = 9;
    OnContinueSavedGame();
    EXPECT_EQ(g_game.level, 9);
    EXPECT_EQ(p.completed[0], 0);
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
}

// Runs the whole flow with indices that select no player and compares the entire player array, so
// a write to a wrong slot is caught too.
TEST_F(FlowTest, NoPlayerWritesNoRecord)
{
    MakeSet(0, 2);
    SPlayer before[MAX_PLAYERS];
    std::memcpy(before, g_app.players, sizeof(before));
    for (int current : {-1, 7, 100})
    {
        g_app.currentPlayer = current;
        g_app.gameState = GAME_STATE_MENU;
        // Level 2 is the last of this set, so the 2 s below outlast the 1.5 s delay and also pass
        // the end of the set, where a player's completed mark would be written.
        g_game.level = 2;
        StartLevel();
        LoseLife();
        CompleteLevel();
        Steps(2.0f);
        OnContinueSavedGame();
        EXPECT_EQ(std::memcmp(before, g_app.players, sizeof(before)), 0);
    }
}

} // namespace
