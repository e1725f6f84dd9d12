// Balls in the game as it is wired: the machine is the bat, blocks score through the current
// game, and a lost ball costs a life.
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "platform/win32/test_api.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

class Play : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qv::test::FreezeClock(true);
        std::memset(&g_game, 0, sizeof(g_game));
        g_game.lives = 3;
        g_field.SetLevelSize(10, 10);
        g_blockField.Clear();
        g_balls.RemoveAll();
        g_balls.currentSpeed = 60;
        g_balls.modeFlags = 1;
        g_balls.noBallStart = 0;
        saved = g_machine;
        g_machine.x = 0;
        g_machine.y = 1.4f - g_field.top + 12.5f;
        g_machine.halfWidth = 15;
        g_machine.halfHeight = 1.4f;
        g_machine.magnet = 0;
        g_machine.shieldTime = 0;
        g_machine.stepDisplacement = 0;
        // Ten blocks in row 2 of the level.
        for (int c = 0; c < 10; c++)
        {
            CBlock* b = g_blockField.AddBlock(12.0f * c - g_field.halfWidth + 8,
                                              g_field.top - 5 - 12.0f, 0);
            b->column = (float)c;
            b->row = 2;
            g_blockField.MarkBlock(*b);
        }
    }
    void TearDown() override
    {
        g_balls.RemoveAll();
        g_blockField.Clear();
        static_cast<SBox&>(g_machine) = saved;
        g_machine.shieldTime = 0;
        g_field = CField();
        qv::test::FreezeClock(false);
    }

    static void Run(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.02f)
        {
            qv::test::AdvanceClock(0.02);
            g_balls.Update(0.02f);
        }
    }

    SBox saved{};
};

TEST_F(Play, ServedBallClearsARowOfBlocks)
{
    g_machine.shieldTime = 1000; // never lost
    g_balls.AddBall(D3DXVECTOR3(-0.05f, 1, 0),
                    D3DXVECTOR3(g_machine.x, g_machine.y + g_machine.halfHeight + 4, 0), true);
    Run(1);
    SBall* b = g_balls.FirstBall();
    EXPECT_TRUE(b->held); // waits on the bat until released
    g_balls.ApplyToAll(BALL_RELEASE);
    Run(120);
    EXPECT_TRUE(b->inPlay);
    EXPECT_EQ(g_blockField.blockCount, 0); // the motion has no chance in it: always all ten
    EXPECT_EQ(g_game.score, 1000);
    EXPECT_NEAR(std::sqrt(b->direction.x * b->direction.x + b->direction.y * b->direction.y), 1,
                1e-5);
    EXPECT_LE(std::fabs(b->x), g_field.halfWidth);
    EXPECT_LE(b->y, g_field.top);
}

TEST_F(Play, MissedBallCostsALife)
{
    // A ball falling past the bat leaves play; once the laser towers removed it and half a
    // second passed, the current game loses a life.
    g_balls.AddBall(D3DXVECTOR3(0, -1, 0), D3DXVECTOR3(40, -30, 0), false);
    g_balls.SetMode(0);
    Run(1);
    ASSERT_FALSE(g_balls.FirstBall()->inPlay);
    EXPECT_FALSE(g_balls.AnyInPlay());
    g_balls.RemoveLostBall();
    Run(0.4f);
    EXPECT_EQ(g_game.lives, 3);
    Run(0.2f);
    EXPECT_EQ(g_game.lives, 2);
}

} // namespace
