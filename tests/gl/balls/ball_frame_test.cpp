// Balls drawn by the program's play frame on the OpenGL device: each look shows where the
// camera projects the ball, and nowhere else. The frames are saved as build/balls_*.png.
#include "game/balls.h"
#include "support/play_frame.h"

#include <cstdlib>

namespace
{

class BallFrame : public qv::test::PlayFrameTest
{
protected:
    void SetUp() override
    {
        qv::test::PlayFrameTest::SetUp();
        g_balls.InitDeviceObjects();
        EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());
        g_balls.RemoveAll();
        g_balls.currentSpeed = 0; // they stay where they are put
        g_balls.modeFlags = 1;
    }

    void TearDown() override
    {
        g_balls.RemoveAll();
        g_balls.crBallTime = g_balls.hexagonTime = 0;
        g_balls.modeFlags = 1;
        qv::test::PlayFrameTest::TearDown();
    }

    std::vector<uint32_t> Frame(const char* name)
    {
        std::vector<uint32_t> f = Frames(1);
        qv::test::SavePng((std::string(QV_BUILD_DIR) + "/balls_" + name + ".png").c_str(), f, w, h);
        return f;
    }

    // Pixels that differ in a square of the given half size around (x, y).
    int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x, int y,
                int half) const
    {
        return Differing(a, b, x - half, y - half, x + half, y + half);
    }
};

TEST_F(BallFrame, EveryLookShowsAtTheBall)
{
    const std::vector<uint32_t> empty = Frame("empty");
    const float xs[] = {-30, 0, 30};
    for (float x : xs)
        g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(x, 20, 0), false);
    g_balls.SetMode(0);

    struct SLook
    {
        const char* name;
        float crBall, hexagon;
        int mode;
    } looks[] = {{"plain", 0, 0, BALL_FIRE_OFF},
                 {"fire_big", 0, 0, BALL_BIG_ON},
                 {"crazy", 5, 0, BALL_BIG_OFF},
                 {"hexagon", 0, 5, BALL_FIRE_ON}};
    for (const SLook& look : looks)
    {
        SCOPED_TRACE(look.name);
        if (look.mode == BALL_BIG_ON)
            g_balls.SetMode(BALL_FIRE_ON);
        g_balls.SetMode(look.mode);
        g_balls.crBallTime = look.crBall;
        g_balls.hexagonTime = look.hexagon;
        const std::vector<uint32_t> frame = Frame(look.name);
        ASSERT_EQ(w, 1024);
        for (float x : xs)
        {
            int sx, sy;
            Project(D3DXVECTOR3(x, 20, 0), sx, sy);
            // A ball of radius 2.8 to 3.6 covers several pixels across at this distance.
            EXPECT_GT(Changed(empty, frame, sx, sy, 4), 20) << x;
        }
        // Far from the balls nothing changed.
        int sx, sy;
        Project(D3DXVECTOR3(0, -30, 0), sx, sy);
        EXPECT_EQ(Changed(empty, frame, sx, sy, 20), 0);
    }
}

} // namespace
