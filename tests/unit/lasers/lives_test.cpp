// Lost balls through the whole play step: the towers shoot the ball down, a life goes half a
// second after the last ball, none while the level-complete countdown runs, and the last life
// ends the game; the resets of the towers by the level flow.
#include "unit/lasers/lasers_fixture.h"

#include "game/world.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

class Lives : public LasersTest
{
protected:
    void SetUp() override
    {
        LasersTest::SetUp();
        std::memset(g_app.players, 0, sizeof(g_app.players));
        g_app.currentPlayer = 0;
        g_app.players[0].savedLevel = 4;
        std::strcpy(g_game.panelTexts[1], "Lives ");
        g_machine.x = 40; // far from where the balls come down
    }

    // Play steps of 0.02 s until the condition holds, at most the seconds given; the seconds
    // it took, or -1.
    static float StepsUntil(bool (*done)(), float seconds)
    {
        for (float t = 0; t < seconds; t += 0.02f)
        {
            if (done())
                return t;
            qv::test::AdvanceClock(0.02);
            UpdateWorld(0.02f);
        }
        return done() ? seconds : -1;
    }
    static void Steps(float seconds)
    {
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f)
        {
            qv::test::AdvanceClock(0.02);
            UpdateWorld(0.02f);
        }
    }
    // The only ball misses the bat: it leaves play below it.
    static SBall* Miss()
    {
        g_balls.currentSpeed = 60;
        g_balls.AddBall(D3DXVECTOR3(0.2f, -1, 0), D3DXVECTOR3(-30, -40, 0), false);
        return g_balls.FirstBall();
    }
};

TEST_F(Lives, ALifeGoesHalfASecondAfterTheBeamsTookTheLastBall)
{
    g_game.lives = 2;
    Miss();
    ASSERT_GE(StepsUntil([] { return !g_balls.FirstBall()->inPlay; }, 5), 0);
    ASSERT_GE(StepsUntil([] { return g_balls.count == 0; }, 10), 0);
    EXPECT_EQ(sounds.Count(SOUND_LASER), 2);
    EXPECT_EQ(g_game.lives, 2);
    Steps(0.48f);
    EXPECT_EQ(g_game.lives, 2);
    EXPECT_EQ(g_balls.count, 0);
    Steps(0.08f);
    EXPECT_EQ(g_game.lives, 1);
    EXPECT_STREQ(g_game.livesText, "Lives 1");
    ASSERT_EQ(g_balls.count, 1); // a new ball on the bat
    EXPECT_TRUE(g_balls.FirstBall()->held);
    EXPECT_FALSE(g_game.gameOver);
    EXPECT_EQ(g_laserTowers.lostBall, 0);
}

TEST_F(Lives, NoLifeIsLostWhileTheLevelCompleteCountdownRuns)
{
    Miss();
    g_game.levelCompleteCountdown = 3;
    ASSERT_GE(StepsUntil([] { return g_balls.count == 0; }, 2.5f), 0);
    Steps(0.4f);
    ASSERT_GT(g_game.levelCompleteCountdown, 0);
    EXPECT_EQ(g_game.lives, 3);
    EXPECT_EQ(g_balls.count, 0);
}

TEST_F(Lives, TheLastLifeLostEndsTheGame)
{
    g_game.lives = 0;
    for (int i = 0; i < 3; ++i)
        Block(-40.0f + 12 * i, 40);
    Miss();
    const int score = g_game.score;
    ASSERT_GE(StepsUntil([] { return g_game.gameOver; }, 10), 0);
    EXPECT_EQ(g_game.lives, 0);
    EXPECT_EQ(g_balls.count, 0);                                // no new ball
    EXPECT_EQ(qv::test::MessagesOfGroup(MESSAGE_GAME_OVER), 3); // the game-over texts
    EXPECT_EQ(g_app.players[0].savedLevel, 0);
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY); // waiting for a key
    // The blocks crumble, scoring nothing; no further life is lost.
    Steps(1);
    EXPECT_EQ(g_blockField.blockCount, 0);
    EXPECT_EQ(g_game.score, score);
    EXPECT_EQ(qv::test::MessagesOfGroup(MESSAGE_GAME_OVER), 3);
    EXPECT_TRUE(g_game.gameOver);
}

// A level start sets the turrets down and forgets everything; a lost life keeps the aims; a
// completed level stops the block shots and keeps the lost-ball flag.
TEST_F(Lives, TheLevelFlowResetsTheTowersEachItsOwnWay)
{
    auto arm = []
    {
        g_laserTowers.aims[TOWER_RIGHT] = g_laserTowers.aims[TOWER_LEFT] = D3DXVECTOR3(1, 0, 0);
        g_laserTowers.timeLeft = 7;
        g_laserTowers.active = 1;
        g_laserTowers.lostBall = 1;
        g_laserTowers.targets[TOWER_RIGHT] = Block(0, 30);
        g_laserTowers.targets[TOWER_LEFT] = g_laserTowers.targets[TOWER_RIGHT];
    };

    arm();
    ASSERT_TRUE(g_lasers.Add(g_app.device, 70, 10, -20, 0, 0, 0, nullptr));
    char tmpl[] = "/tmp/qv-towers-flow-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::vector<uint32_t> header = {10, 10, 2, 0, 0};
    std::ofstream(dir + "/level_1.bbl", std::ios::binary)
        .write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size() * 4));
    std::snprintf(g_app.levelSetFolders[0], LEVEL_SET_FOLDER_SIZE, "%s\\", dir.c_str());
    g_app.levelSet = 0;
    g_app.gameState = GAME_STATE_MENU;
    g_game.level = 1;
    StartLevel();
    std::filesystem::remove_all(dir);
    std::memset(g_app.levelSetFolders, 0, sizeof(g_app.levelSetFolders));
    EXPECT_EQ(g_lasers.count, 0);
    EXPECT_EQ(g_lasers.list->head, nullptr);
    for (int side : {TOWER_RIGHT, TOWER_LEFT})
    {
        EXPECT_EQ(g_laserTowers.aims[side], D3DXVECTOR3(0, -1, 0));
        EXPECT_EQ(g_laserTowers.targets[side], nullptr);
    }
    EXPECT_EQ(g_laserTowers.timeLeft, 0);
    EXPECT_EQ(g_laserTowers.active, 0);
    EXPECT_EQ(g_laserTowers.lostBall, 0);

    arm();
    g_game.lives = 2;
    LoseLife();
    EXPECT_EQ(g_laserTowers.aims[TOWER_RIGHT], D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(g_laserTowers.targets[TOWER_LEFT], nullptr);
    EXPECT_EQ(g_laserTowers.timeLeft, 0);
    EXPECT_EQ(g_laserTowers.active, 0);
    EXPECT_EQ(g_laserTowers.lostBall, 0);

    arm();
    CompleteLevel();
    EXPECT_EQ(g_laserTowers.timeLeft, 0);
    EXPECT_EQ(g_laserTowers.active, 0);
    EXPECT_EQ(g_laserTowers.lostBall, 1);
    EXPECT_NE(g_laserTowers.targets[TOWER_RIGHT], nullptr);
}

} // namespace
