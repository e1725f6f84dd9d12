#include "unit/balls/balls_fixture.h"

namespace
{

using Bat = BallsTest;

constexpr float PI = 3.14159265f;

float DegreesFromVertical(const D3DXVECTOR3& d)
{
    return std::atan2(d.x, d.y) * 180 / PI;
}

TEST_F(Bat, BounceTowardThePointBelowTheBat)
{
    // Bat at (0, -40), half width 15, half height 1.4; the ball touches its top at y = -35.85,
    // so it leaves along the line from (0, -56) through the ball.
    struct SCase
    {
        float x;
        float degrees;
        int* flap;
    } cases[] = {
        {0, 0, nullptr},
        {5, std::atan2(5.0f, 20.15f) * 180 / PI, nullptr},
        {15, std::atan2(15.0f, 20.15f) * 180 / PI, &g_machine.rightFlapDirection},
        {-15, -std::atan2(15.0f, 20.15f) * 180 / PI, &g_machine.leftFlapDirection},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.x);
        g_machine.leftFlapDirection = g_machine.rightFlapDirection = g_machine.dipDirection = 0;
        SBall* b = Ball(c.x, -35.85f, 0.3f, -1);
        b->HitBat();
        EXPECT_NEAR(DegreesFromVertical(b->direction), c.degrees, 0.01f);
        EXPECT_NEAR(Length(b->direction), 1, 1e-6);
        EXPECT_EQ(SphereHitsBoxSide(*b, g_machine), SIDE_NONE);
        EXPECT_FALSE(b->held);
        if (c.flap)
        {
            EXPECT_EQ(*c.flap, -1);
            EXPECT_EQ(g_machine.dipDirection, 0);
        }
        else
        {
            EXPECT_EQ(g_machine.dipDirection, -1);
        }
        g_balls.RemoveAll();
    }
    // The edge's angle is that of the ball touching 15 right of the centre: about 36.6 degrees.
    EXPECT_NEAR(std::atan2(15.0f, 20.15f) * 180 / PI, 36.6f, 0.1f);
}

TEST_F(Bat, SecondHitOnARaisedFlapDips)
{
    SBall* b = Ball(15, -35.85f, 0, -1);
    b->HitBat();
    EXPECT_EQ(g_machine.rightFlapDirection, -1);
    b->x = 15;
    b->y = -35.85f;
    b->HitBat();
    EXPECT_EQ(g_machine.dipDirection, -1);
}

TEST_F(Bat, NoContactAwayFromTheBat)
{
    SBall* b = Ball(17.5f, -35.85f, 0, -1); // beyond the end of the top side
    b->HitBat();
    EXPECT_FLOAT_EQ(b->direction.y, -1);
    b->x = 0;
    b->y = -35.7f; // 2.9 above the top side
    b->HitBat();
    EXPECT_FLOAT_EQ(b->direction.y, -1);
}

TEST_F(Bat, MagnetHoldsTheBallAndCarriesIt)
{
    g_machine.magnet = 1;
    SBall* b = Ball(0, -35.65f, 0, -1);
    Step();
    EXPECT_TRUE(b->held);
    const float x = b->x, y = b->y;
    g_machine.stepDisplacement = 2;
    Step();
    EXPECT_FLOAT_EQ(b->x, x + 2);
    EXPECT_FLOAT_EQ(b->y, y);
    EXPECT_EQ(b->previous, D3DXVECTOR3(b->x, b->y, b->z));
}

TEST_F(Bat, BatSoundAtMostOncePerQuarterSecond)
{
    g_balls.batSoundClock = 1;
    Ball(0, -35.65f, 0, -1);
    Ball(5, -35.65f, 0, -1);
    Step();
    EXPECT_EQ(sounds.Count(1), 1);
}

class NoBall : public BallsTest
{
protected:
    // One step at t seconds of the clock (t grows from test to test's start at 100); a life
    // lost serves a ball, which the test takes away again to go on without balls.
    void At(double t)
    {
        qv::test::AdvanceClock(t - now);
        now = t;
        const int lives = g_game.lives;
        Step();
        if (g_game.lives != lives)
        {
            livesLost++;
            g_balls.RemoveAll();
        }
    }

    double now = 100;
    int livesLost = 0;
};

TEST_F(NoBall, LifeLostHalfASecondAfterTheLastBall)
{
    // The clock counts in doubles from wherever it stood: no step lands exactly on 0.5 s.
    At(100);
    At(100.25);
    At(100.499);
    EXPECT_EQ(livesLost, 0);
    At(100.52);
    EXPECT_EQ(livesLost, 1);
    EXPECT_EQ(g_game.lives, 8);
    At(100.53); // the delay starts again
    At(101.02);
    EXPECT_EQ(livesLost, 1);
    At(101.04);
    EXPECT_EQ(livesLost, 2);
}

TEST_F(NoBall, NoLifeLostWhileTheLevelFlowIsBusy)
{
    auto intro = [](bool on) { g_game.introCamera = on ? INTRO_PATH_2 : INTRO_NONE; };
    auto countdown = [](bool on) { g_game.levelCompleteCountdown = on ? 1.5f : 0; };
    auto breakApart = [](bool on) { g_machine.breakApart = on; };
    auto gameOver = [](bool on) { g_game.gameOver = on; };
    void (*busy[])(bool) = {intro, countdown, breakApart, gameOver};
    for (auto set : busy)
    {
        set(true);
        g_balls.noBallStart = 0;
        const double from = now;
        for (double t = from; t < from + 2; t += 0.1)
            At(t);
        EXPECT_EQ(livesLost, 0);
        set(false);
    }
}

TEST_F(NoBall, DelayStartsAfreshInTheNextGame)
{
    // The list empties during game over: the time is recorded but no life is lost.
    g_game.gameOver = true;
    At(150);
    At(151);
    EXPECT_EQ(livesLost, 0);
    // Next game: a ball comes and goes; the full delay holds again.
    g_game.gameOver = false;
    SBall* b = Ball(0, 0, 0, 1);
    At(180);
    g_balls.RemoveAll();
    (void)b;
    At(180.1);
    At(180.3);
    EXPECT_EQ(livesLost, 0);
    At(180.7);
    EXPECT_EQ(livesLost, 1);
}

TEST_F(NoBall, BallsPresentNeverLoseALife)
{
    Ball(0, 0, 0, 1);
    for (double t = 100; t < 103; t += 0.1)
        At(t);
    EXPECT_EQ(livesLost, 0);
}

} // namespace

namespace
{

TEST_F(Bat, TheMachineIsTheBat)
{
    g_machine.magnet = 1;

    // Served as the level flow serves, then falling onto the machine's middle.
    g_balls.AddBall(D3DXVECTOR3(0, -1, 0), D3DXVECTOR3(0, -35.65f, 0), false);
    EXPECT_TRUE(g_balls.AnyInPlay());
    SBall* b = g_balls.FirstBall();
    b->radius = 2.8f;
    Step();
    EXPECT_NEAR(b->direction.y, 1, 1e-6);
    EXPECT_TRUE(b->held);
    EXPECT_EQ(g_machine.dipDirection, -1);
    g_balls.ApplyToAll(BALL_RELEASE);
    EXPECT_FALSE(b->held);
    b->inPlay = 0;
    EXPECT_FALSE(g_balls.AnyInPlay());
}

} // namespace
