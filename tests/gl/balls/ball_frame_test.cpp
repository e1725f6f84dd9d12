// Balls drawn by the program's play frame on the OpenGL device: each look shows where the
// camera projects the ball, and nowhere else. The frames are saved as build/balls_*.png.
#include "app/frame.h"
#include "app/framecalls.h"
#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "support/pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

class BallFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qv::test::UseNullDevice(false);
        qv::test::RecordMessageBoxes(true);
        qv::test::RecordShellOpens(true);
        qv::test::SetLocalHour(12);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        startDir = cwd;
        ASSERT_EQ(chdir(QV_GAME_DIR), 0);

        g_app.windowed = true;
        ASSERT_EQ(g_app.CreateMainWindow(nullptr, false), S_OK);
        ASSERT_TRUE(g_font.LoadTextures(false));
        InitSceneLight();
        ASSERT_TRUE(g_machine.LoadModels());
        g_balls.InitDeviceObjects();
        EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());

        g_game.level = 1;
        g_game.introCamera = INTRO_NONE;
        g_field.SetLevelSize(10, 10);
        g_field.backgroundIndex = 0;
        g_field.basePlaneIndex = 3;
        g_sceneYaw = g_scenePitch = g_sceneRoll = 0.0f;
        g_cameraDistance = g_zoomDistance = -220.0f;
        g_input.mouseState = {};
        g_app.gameState = GAME_STATE_PLAY;
        g_app.active = true;
        g_app.frameTime = 0.02f;
        ResetFrameCalls();
        g_balls.RemoveAll();
        g_balls.currentSpeed = 0; // they stay where they are put
        g_balls.modeFlags = 1;
    }

    void TearDown() override
    {
        g_balls.RemoveAll();
        g_balls.crBallTime = g_balls.hexagonTime = 0;
        g_balls.modeFlags = 1;
        g_input.mouseState = {};
        DestroyWindow(g_app.mainWindow); // runs the cleanup
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        g_app.ReleaseDevice();
        g_app.active = false;
        qv::test::TakeShellOpens();
        qv::test::RecordShellOpens(false);
        qv::test::TakeMessageBoxes();
        qv::test::RecordMessageBoxes(false);
        qv::test::SetLocalHour(-1);
        ASSERT_EQ(chdir(startDir.c_str()), 0);
    }

    std::vector<uint32_t> Frame(const char* name)
    {
        g_app.Frame();
        std::vector<uint32_t> f;
        EXPECT_TRUE(qv::test::ReadLastFrame(f, w, h));
        qv::test::SavePng((std::string(QV_BUILD_DIR) + "/balls_" + name + ".png").c_str(), f, w, h);
        return f;
    }

    // Pixels that differ by more than 24 in a square of the given half size around (x, y).
    int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x, int y,
                int half) const
    {
        int n = 0;
        for (int j = std::max(0, y - half); j < std::min(h, y + half); j++)
            for (int i = std::max(0, x - half); i < std::min(w, x + half); i++)
                n += qvtest::MaxChannelDiff(a[size_t(j) * w + i], b[size_t(j) * w + i]) > 24;
        return n;
    }

    // Screen position of a point of the playing plane through the last camera.
    void Project(float x, float y, int& sx, int& sy) const
    {
        D3DVIEWPORT9 vp = {0, 0, (DWORD)w, (DWORD)h, 0, 1};
        D3DXMATRIX world;
        SceneRotation(&world);
        D3DXVECTOR3 in(x, y, 0), out;
        D3DXVec3Project(&out, &in, &vp, &g_projectionMatrix, &g_viewMatrix, &world);
        sx = (int)out.x;
        sy = (int)out.y;
    }

    std::string startDir;
    int w = 0, h = 0;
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
            Project(x, 20, sx, sy);
            // A ball of radius 2.8 to 3.6 covers several pixels across at this distance.
            EXPECT_GT(Changed(empty, frame, sx, sy, 4), 20) << x;
        }
        // Far from the balls nothing changed.
        int sx, sy;
        Project(0, -30, sx, sy);
        EXPECT_EQ(Changed(empty, frame, sx, sy, 20), 0);
    }
}

} // namespace
