#include "unit/balls/balls_fixture.h"

namespace
{

using Walls = BallsTest;

bool TouchesAnyWall(const SSphere& b)
{
    for (const SWall& w : g_field.walls)
        if (SphereTouchesWall(b, w))
            return true;
    return false;
}

TEST_F(Walls, BounceOffEachWall)
{
    // The walls are tested before the move: 63 from the centre, radius 2.8, so a ball 2.7 from
    // a wall bounces and one 2.9 from it does not.
    struct SCase
    {
        const char* name;
        float x, y, dx, dy;
        bool bounces;
        float outX, outY;
    } cases[] = {
        {"top", 0, 60.3f, 0.6f, 0.8f, true, 0.6f, -0.8f},
        {"right", 60.3f, 0, 0.8f, 0.6f, true, -0.8f, 0.6f},
        {"left", -60.3f, 0, -0.8f, 0.6f, true, 0.8f, 0.6f},
        {"short of the top", 0, 60.1f, 0.6f, 0.8f, false, 0.6f, 0.8f},
        {"short of the right", 60.1f, 0, 0.8f, 0.6f, false, 0.8f, 0.6f},
        // Top first; backing out of it also clears the right wall.
        {"top right corner", 60.27f, 60.31f, 0.6f, 0.8f, true, 0.6f, -0.8f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        sounds.Clear();
        SBall* b = Ball(c.x, c.y, c.dx, c.dy);
        Step();
        EXPECT_NEAR(b->direction.x, c.outX, 1e-5);
        EXPECT_NEAR(b->direction.y, c.outY, 1e-5);
        EXPECT_NEAR(Length(b->direction), 1, 1e-6);
        EXPECT_EQ(sounds.Count(2), c.bounces ? 1 : 0);
        if (c.bounces)
        {
            // Where it was backed out to, it touches no wall.
            SSphere out = *b;
            out.x = b->previous.x;
            out.y = b->previous.y;
            EXPECT_FALSE(TouchesAnyWall(out));
        }
        EXPECT_TRUE(b->inPlay);
        g_balls.RemoveAll();
    }
}

TEST_F(Walls, HorizontalBallIsRaisedBeforeTheBounce)
{
    SBall* b = Ball(60.3f, 0, 1, 0);
    Step();
    // d.y + 0.1, normalised, then mirrored on the right wall.
    EXPECT_NEAR(b->direction.x, -1 / std::sqrt(1.01f), 1e-5);
    EXPECT_NEAR(b->direction.y, 0.1f / std::sqrt(1.01f), 1e-5);
}

TEST_F(Walls, KeptInsideTheArena)
{
    SBall* b = Ball(70, 80, 0.6f, 0.8f);
    Step();
    EXPECT_LT(b->x, 63);
    EXPECT_LT(b->y, 63);
    EXPECT_LT(b->direction.x, 0);
    EXPECT_LT(b->direction.y, 0);
}

TEST_F(Walls, BottomLineTakesTheBallOutOfPlay)
{
    // Bottom line at 5.5 - 63 = -57.5.
    SBall* b = Ball(0, -54.8f, 0.6f, -0.8f);
    Step();
    EXPECT_FALSE(b->inPlay);
    EXPECT_FLOAT_EQ(b->speed, 50);
    EXPECT_EQ(g_laserTowers.lostBall, 1); // the towers turn to it
    EXPECT_EQ(sounds.Count(2), 1);
    EXPECT_LT(b->direction.z, 0); // sent toward the viewer
    EXPECT_NEAR(Length(b->direction), 1, 1e-6);

    // Out of play it slows down.
    for (int i = 0; i < 50; i++)
        Step();
    EXPECT_LT(b->speed, 50);
    EXPECT_FALSE(b->inPlay);
    EXPECT_NEAR(Length(b->direction), 1, 1e-6);
}

TEST_F(Walls, ShieldKeepsTheBallInPlay)
{
    g_machine.shieldTime = 5;
    SBall* b = Ball(0, -50, 0.6f, -0.8f);
    b->speed = 100;
    const float lowest = 6 - 63 + 1.03f * 2.8f;
    for (int i = 0; i < 30; i++)
    {
        Step();
        EXPECT_GE(b->y, lowest - 2.0f); // one step of 2 at most below the line, then pushed back
    }
    EXPECT_TRUE(b->inPlay);
    EXPECT_EQ(g_laserTowers.lostBall, 0);
    EXPECT_GT(b->direction.y, 0);
}

TEST_F(Walls, PushOutClampBelowTheBottomLineLosesTheBall)
{
    // A ball stuck in the bat for 200 moves ends below the bottom line: it is lost as at the
    // bottom wall, so the towers know of it.
    SBall* b = Ball(0, -58, 0, 1);
    b->speed = 0;
    const SBox box{0, -58, 0, 15, 1.4f};
    b->PushOut(PUSH_OUT_BOX, &box);
    EXPECT_FALSE(b->inPlay);
    EXPECT_EQ(g_laserTowers.lostBall, 1); // the towers turn to it
    EXPECT_FLOAT_EQ(b->speed, 50);
}

TEST(Reflect, MirrorsHeadOnAndGrazing)
{
    struct SCase
    {
        float dx, dy, nx, ny, outX, outY;
    } cases[] = {
        {0.6f, 0.8f, 0, -1, 0.6f, -0.8f},   // top wall
        {-0.6f, 0.8f, 0, -1, -0.6f, -0.8f}, // top wall, moving left
        {0.8f, -0.6f, -1, 0, -0.8f, -0.6f}, // right wall
        {0, 1, 0, -1, 0, -1},               // head-on
        {1, 0, 1, 0, -1, 0},                // head-on against a normal it runs along
    };
    for (const SCase& c : cases)
    {
        SBall b{};
        b.direction = D3DXVECTOR3(c.dx, c.dy, 0);
        b.Reflect(c.nx, c.ny, 0);
        EXPECT_NEAR(b.direction.x, c.outX, 1e-5) << c.dx << "," << c.dy;
        EXPECT_NEAR(b.direction.y, c.outY, 1e-5) << c.dx << "," << c.dy;
    }

    // Grazing and steep directions a hair longer than unit must not give a NaN.
    const D3DXVECTOR3 near[] = {
        {1.00001f, 1e-4f, 0}, {1.00001f, 0.01f, 0}, {0.004f, 1.0001f, 0}, {0.0045f, 1.00002f, 0}};
    for (const D3DXVECTOR3& d : near)
    {
        SBall b{};
        b.direction = d;
        b.Reflect(0, -1, 0);
        EXPECT_FALSE(std::isnan(b.direction.x) || std::isnan(b.direction.y)) << d.x << "," << d.y;
        EXPECT_LE(b.direction.y, 0);
        EXPECT_NEAR(Length(b.direction), 1, 1e-5);
    }
}

} // namespace

namespace
{

using Effects = BallsTest;

TEST_F(Effects, TimersRunDownToZero)
{
    g_balls.crBallTime = 0.03f;
    g_balls.hexagonTime = 0.01f;
    Step();
    EXPECT_NEAR(g_balls.crBallTime, 0.01f, 1e-6);
    EXPECT_EQ(g_balls.hexagonTime, 0);
    Step();
    EXPECT_EQ(g_balls.crBallTime, 0);
    // The wobble pulse swings between -0.08 and 0.08.
    float lowest = 0, highest = 0;
    for (int i = 0; i < 200; i++)
    {
        Step();
        lowest = std::min(lowest, g_balls.wobblePulse);
        highest = std::max(highest, g_balls.wobblePulse);
    }
    EXPECT_FLOAT_EQ(lowest, -0.08f);
    EXPECT_FLOAT_EQ(highest, 0.08f);
}

TEST_F(Effects, HexagonTurnsThreeTimesEachWay)
{
    SBall* b = Ball(0, 0, 0, 1);
    const int expected[] = {1, 1, -1, -1, -1, 1, 1, 1, -1};
    for (int turn : expected)
    {
        const D3DXVECTOR3 before = b->direction;
        b->HexagonNudge();
        const float cross = before.x * b->direction.y - before.y * b->direction.x;
        EXPECT_EQ(cross > 0 ? 1 : -1, turn) << "counter " << b->bounceCounter;
        EXPECT_NEAR(Length(b->direction), 1, 1e-6);
    }
}

TEST_F(Effects, CrazyBallsWobbleButStayUnit)
{
    g_balls.crBallTime = 5;
    SBall* b = Ball(0, 0, 0, 1);
    float largestX = 0;
    for (int i = 0; i < 50; i++)
    {
        Step();
        largestX = std::max(largestX, std::fabs(b->direction.x));
        EXPECT_NEAR(Length(b->direction), 1, 1e-5);
    }
    EXPECT_GT(largestX, 0.001f);
}

} // namespace
