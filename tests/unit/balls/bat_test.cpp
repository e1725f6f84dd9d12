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
        {15, std::atan2(15.0f, 20.15f) * 180 / PI, &log.rightFlap},
        {-15, -std::atan2(15.0f, 20.15f) * 180 / PI, &log.leftFlap},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.x);
        log.leftFlap = log.rightFlap = log.dipDirection = 0;
        SBall* b = Ball(c.x, -35.85f, 0.3f, -1);
        b->HitBat();
        EXPECT_NEAR(DegreesFromVertical(b->direction), c.degrees, 0.01f);
        EXPECT_NEAR(Length(b->direction), 1, 1e-6);
        EXPECT_EQ(SphereHitsBoxSide(*b, log.batBox), SIDE_NONE);
        EXPECT_FALSE(b->held);
        if (c.flap)
        {
            EXPECT_EQ(*c.flap, -1);
            EXPECT_EQ(log.dipDirection, 0);
        }
        else
        {
            EXPECT_EQ(log.dipDirection, -1);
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
    EXPECT_EQ(log.rightFlap, -1);
    b->x = 15;
    b->y = -35.85f;
    b->HitBat();
    EXPECT_EQ(log.dipDirection, -1);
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
    log.magnet = true;
    SBall* b = Ball(0, -35.65f, 0, -1);
    Step();
    EXPECT_TRUE(b->held);
    const float x = b->x, y = b->y;
    log.stepDx = 2;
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
    EXPECT_EQ(log.Count(1), 1);
}

class NoBall : public BallsTest
{
protected:
    void At(double t)
    {
        log.now = t;
        Step();
    }
};

TEST_F(NoBall, LifeLostHalfASecondAfterTheLastBall)
{
    At(100);
    At(100.25);
    At(100.5);
    EXPECT_EQ(log.livesLost, 0);
    At(100.52);
    EXPECT_EQ(log.livesLost, 1);
    At(100.53); // the delay starts again
    EXPECT_EQ(log.livesLost, 1);
    At(101.04);
    EXPECT_EQ(log.livesLost, 2);
}

TEST_F(NoBall, NoLifeLostWhileTheLevelFlowIsBusy)
{
    bool* flags[] = {&log.intro, &log.countdown, &log.breakingApart, &log.gameOver};
    for (bool* flag : flags)
    {
        *flag = true;
        g_balls.noBallStart = 0;
        for (double t = 200; t < 202; t += 0.1)
            At(t);
        EXPECT_EQ(log.livesLost, 0);
        *flag = false;
    }
}

TEST_F(NoBall, DelayStartsAfreshInTheNextGame)
{
    // The list empties during game over: the time is recorded but no life is lost.
    log.gameOver = true;
    At(50);
    At(51);
    EXPECT_EQ(log.livesLost, 0);
    // Next game: a ball comes and goes; the full delay holds again.
    log.gameOver = false;
    SBall* b = Ball(0, 0, 0, 1);
    At(80);
    g_balls.RemoveAll();
    (void)b;
    At(80.1);
    At(80.3);
    EXPECT_EQ(log.livesLost, 0);
    At(80.7);
    EXPECT_EQ(log.livesLost, 1);
}

TEST_F(NoBall, BallsPresentNeverLoseALife)
{
    Ball(0, 0, 0, 1);
    for (double t = 0; t < 3; t += 0.1)
        At(t);
    EXPECT_EQ(log.livesLost, 0);
}

} // namespace

#include "game/machine.h"

namespace
{

TEST_F(Bat, TheMachineIsTheBat)
{
    ResetBallLinks();
    g_ballLinks.absoluteTime = [] { return g_log->now; };
    const SBox saved = g_machine;
    const int dip = g_machine.dipDirection;
    g_machine.x = 0;
    g_machine.y = -40;
    g_machine.halfWidth = 15;
    g_machine.halfHeight = 1.4f;
    g_machine.dipDirection = 0;
    g_machine.magnet = 1;

    // Added as the level flow adds it, then falling onto the machine's middle.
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

    g_machine.magnet = 0;
    g_machine.dipDirection = dip;
    static_cast<SBox&>(g_machine) = saved;
}

} // namespace
